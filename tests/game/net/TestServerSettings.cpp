#include "game/net/ServerSettings.h"

#include <gtest/gtest.h>

namespace {

// Tests that start the whole game find no server unless they start one: a
// developer's own server on the default port must never answer them.
class NoServerByDefault : public ::testing::Environment {
public:
    void SetUp() override
    {
        ServerSettings settings;
        settings.server_port = 1; // nothing listens there: refused at once
        ServerSettings::set_current(settings);
    }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new NoServerByDefault);

} // namespace
