#pragma once

#include <json/json.h>

#include <string>

// Reads a tutorial document through the JSON store (the writable copy first).
class TeachJson {
public:
    // False, with what went wrong, when the document is missing, does not
    // parse or is not an object; the parser's own exceptions are caught.
    static bool load(const std::string& path, Json::Value& root, std::string& error);
};
