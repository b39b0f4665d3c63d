#pragma once

#include <json/json.h>

#include <optional>
#include <string>

// One JSON document of the game, read and changed one value at a time. The
// copy in the writable directory wins over the shipped one; changes are always
// written to the writable directory. A reader is a short-lived value: it reads
// and parses its document at its first read and answers every later read from
// that, so a caller asking for several keys pays one read (and a damaged copy
// says so once). Its own updates are seen by its next read; another reader's
// by readers made after them.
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
    struct Document {
        std::string text; // "" when no copy parses
        Json::Value root;
    };

    // The writable copy's text, or the shipped copy's when that is empty or
    // does not parse; root holds it parsed. "" when no copy parses.
    std::string locate_text(bool for_update, Json::Value& root, std::string& errors) const;
    // The document as this reader first read it.
    const Document& document();

    std::string json_path;
    std::optional<Document> read_document;
};
