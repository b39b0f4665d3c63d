#pragma once

#include <json/json.h>

#include <string>

// Reads the battle's JSON documents through the JSON store (the writable copy
// first, then the shipped one). Missing members read as 0 or empty text, as
// the catalogue files expect.
class BattleJson {
public:
    // False (root left null) when the document is missing or does not parse.
    static bool load(const std::string& path, Json::Value& root);

    static int intOf(const Json::Value& object, const char* key);
    static float floatOf(const Json::Value& object, const char* key);
    static std::string textOf(const Json::Value& object, const char* key);
    // Element index of the array at object[key]; a null value when there is none.
    static const Json::Value& elementOf(const Json::Value& object, const char* key, int index);
};
