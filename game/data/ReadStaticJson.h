#pragma once

#include <json/json.h>

#include <string>

// One JSON document of the game, read and changed one value at a time. The
// copy in the writable directory wins over the shipped one; changes are always
// written to the writable directory. Nothing is cached between calls.
class ReadStaticJson {
public:
    explicit ReadStaticJson(std::string json_path);

    // The document's text (writable copy first, then the assets); "" when neither exists.
    std::string readJson();

    // type: 0 integer (as decimal text), 1 text. level: 0 a member of the root,
    // 1 member key of element index of the root's array array_key.
    // A missing member reads as "0" (integer) or "" (text); so does an unparsable document.
    std::string select_x_from_Json(const std::string& key, int type, int level = 0, const std::string& array_key = "",
                                   int index = 0);

    // Stores value (converted to an integer for type 0) at the same place and
    // writes the whole document, on one line, to the writable directory.
    // A document that does not parse is left as it is.
    void update_x_to_Json(const std::string& key, int type, const std::string& value, int level = 0,
                          const std::string& array_key = "", int index = 0);

    [[nodiscard]] const std::string& get_json_path() const { return json_path; }

private:
    // The writable copy's text, or the shipped copy's when that is empty or
    // does not parse; root holds it parsed. "" when no copy parses.
    std::string locate_text(bool for_update, Json::Value& root, std::string& errors) const;

    std::string json_path;
};
