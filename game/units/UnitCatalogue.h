#pragma once

#include <json/json.h>

#include <string>

// The unit catalogue and the skill tables ("Sold.json", "Hero.json", "Build.json",
// the city data and the three skill files), each parsed once per game: definitions
// copy out of the parsed documents instead of reading their file at every call.
class UnitCatalogue {
public:
    // The parsed document; a null value when it is missing or damaged (said once).
    static const Json::Value& document(const std::string& path);
};
