#pragma once

#include "engine/base/Ref.h"

#include <string>

namespace eng {

// A text that travels as a notification payload.
class RefString : public Ref {
public:
    static RefPtr<RefString> create(std::string text = {});
    bool init(std::string text);

    [[nodiscard]] const std::string& getString() const { return text_; }
    void setString(std::string text) { text_ = std::move(text); }

private:
    std::string text_;
};

} // namespace eng
