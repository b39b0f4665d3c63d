#pragma once

#include <json/json.h>

#include <functional>
#include <string>

// Documents that are parsed once per game and then only looked up (the text table,
// the unit catalogue). A new Director (a test's reset) starts afresh; so does forget(),
// for an update that has replaced files under a running game.
class DocumentCache {
public:
    // The parsed document at path; `read` parses it the first time this game asks
    // (a null value for a missing or damaged file, which stays so until forgotten).
    static const Json::Value& get(const std::string& path, const std::function<Json::Value(const std::string&)>& read);
    static void forget();
};
