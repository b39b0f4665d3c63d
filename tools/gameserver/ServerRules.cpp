/*
 * Builds the rules from JSON text by starting with the built-in values and replacing those whose
 * keys are present. load reads a file and passes its text to fromJson, which checks the numbers
 * first and then each list. The first bad value ends the work: the caller gets nothing but an
 * error text, so a partly applied set of rules cannot leave here. Keys that the code does not look
 * up are ignored, which lets the file carry other settings.
 */
#include "tools/gameserver/ServerRules.h"

#include "engine/base/JsonReader.h"

#include <fstream>
#include <json/json.h>
#include <sstream>

namespace lbserver {

namespace {

// Refuses empty text and the characters "\|" and ",", so that a value cannot be mistaken for
// several fields once it is put into a message. "$4.99" passes, "4,99" does not.
bool protocolSafe(const std::string& text)
{
    return text.find_first_of("|,") == std::string::npos && !text.empty();
}

// A missing key counts as success and leaves out at its built-in value. The upper limit of
// 1000000000 fits an int, so the cast after the check loses nothing.
bool readInt(const Json::Value& root, const char* key, int min, int& out, std::string& error)
{
    if (!root.isMember(key)) {
        return true;
    }
    const Json::Value& v = root[key];
    const auto n = eng::JsonReader::integer(v, min, 1000000000);
    if (!n) {
        error = std::string(key) + " must be a whole number from " + std::to_string(min) + " to 1000000000";
        return false;
    }
    out = static_cast<int>(*n);
    return true;
}

} // namespace

std::optional<ServerRules> ServerRules::fromJson(const std::string& text, std::string& error)
{
    ServerRules rules;
    Json::Value root;
    if (!eng::JsonReader::parse(text, root, error)) {
        // The right side is built before the assignment, so the parser's own message survives
        // inside the parentheses.
        error = "rules: does not parse (" + error + ")";
        return std::nullopt;
    }
    if (!root.isObject()) {
        error = "rules: not a JSON object";
        return std::nullopt;
    }
    struct Key {
        const char* name;
        int min;
        int* field;
    };
    // Each entry ties a key to its least value and to the field in the local rules object.
    // Divisors of a purchase such as prices and unit sizes start at 1, while renameRmb and the
    // starting balances may be 0: {"renameRmb": 0} is accepted, {"oneGolds": 0} is refused.
    for (const Key& key : {Key{"rmbPreOneGolds", 1, &rules.rmbPreOneGolds}, Key{"oneGolds", 1, &rules.oneGolds},
                           Key{"rmbPreOneHuoli", 1, &rules.rmbPreOneHuoli}, Key{"oneHuoli", 1, &rules.oneHuoli},
                           Key{"maxHuoli", 1, &rules.maxHuoli}, Key{"goldsPreday", 1, &rules.goldsPreday},
                           Key{"rmbPreday", 1, &rules.rmbPreday}, Key{"renameRmb", 0, &rules.renameRmb},
                           Key{"maxPurchaseUnits", 1, &rules.maxPurchaseUnits}, Key{"startGold", 0, &rules.startGold},
                           Key{"startRmb", 0, &rules.startRmb}, Key{"startHuoli", 0, &rules.startHuoli}}) {
        if (!readInt(root, key.name, key.min, *key.field, error)) {
            return std::nullopt;
        }
    }
    if (root.isMember("rankingTitles")) {
        const Json::Value& list = root["rankingTitles"];
        if (!list.isArray() || list.empty()) {
            error = "rankingTitles must be a non-empty array of texts";
            return std::nullopt;
        }
        // The list in the file replaces the built-in one instead of extending it, so the old
        // entries go first. The other lists below work the same way.
        rules.rankingTitles.clear();
        for (const Json::Value& title : list) {
            if (!title.isString() || !protocolSafe(title.asString())) {
                error = "rankingTitles must be non-empty texts without \"|\" or \",\"";
                return std::nullopt;
            }
            rules.rankingTitles.push_back(title.asString());
        }
    }
    if (root.isMember("startHeroDays")) {
        const Json::Value& list = root["startHeroDays"];
        // Unlike the titles, this list may be empty; new players then start without contract days.
        if (!list.isArray() || list.size() > 100) {
            error = "startHeroDays must be an array of at most 100 whole numbers from 0 to 3650";
            return std::nullopt;
        }
        rules.startHeroDays.clear();
        for (const Json::Value& days : list) {
            if (!days.isIntegral() || days.asInt64() < 0 || days.asInt64() > 3650) {
                error = "startHeroDays must be an array of at most 100 whole numbers from 0 to 3650";
                return std::nullopt;
            }
            rules.startHeroDays.push_back(days.asInt());
        }
    }
    if (root.isMember("bannedNameWords")) {
        const Json::Value& list = root["bannedNameWords"];
        // An empty array is accepted and leaves no banned words, but an empty word is refused
        // below because every name contains the empty text.
        if (!list.isArray()) {
            error = "bannedNameWords must be an array of texts";
            return std::nullopt;
        }
        rules.bannedNameWords.clear();
        for (const Json::Value& word : list) {
            if (!word.isString() || word.asString().empty()) {
                error = "bannedNameWords must be non-empty texts";
                return std::nullopt;
            }
            rules.bannedNameWords.push_back(word.asString());
        }
    }
    if (root.isMember("rmbOffers")) {
        const Json::Value& list = root["rmbOffers"];
        if (!list.isArray() || list.empty()) {
            error = "rmbOffers must be a non-empty array";
            return std::nullopt;
        }
        rules.offers.clear();
        for (const Json::Value& entry : list) {
            Offer offer;
            // The object test must come first, since looking up a member by name is only valid on
            // an object. A missing member reads as null and so fails its type test.
            if (!entry.isObject() || !entry["key"].isString() || !entry["picture"].isString() ||
                !eng::JsonReader::integer(entry["amount"], 1, 1000000000) || !entry["price"].isString()) {
                error = "every rmbOffers entry needs key, picture, price (texts) and amount (a positive number)";
                return std::nullopt;
            }
            offer.key = entry["key"].asString();
            offer.picture = entry["picture"].asString();
            offer.amount = entry["amount"].asInt();
            offer.price = entry["price"].asString();
            // All three texts are checked before the offer is stored, as the list goes out in the
            // "\|" and "," format.
            if (!protocolSafe(offer.key) || !protocolSafe(offer.picture) || !protocolSafe(offer.price)) {
                error = "rmbOffers texts must be non-empty and hold no \"|\" or \",\"";
                return std::nullopt;
            }
            rules.offers.push_back(std::move(offer));
        }
    }
    return rules;
}

std::optional<ServerRules> ServerRules::load(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "rules: cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto rules = fromJson(text.str(), error);
    if (!rules) {
        // Puts the path in front, giving for instance "rules.json: rules: not a JSON object".
        error = path + ": " + error;
    }
    return rules;
}

} // namespace lbserver
