/*
 * Checks an assets folder and returns one text line per fault it finds, going on after a fault
 * wherever the rest can still be judged. Each check reads its documents through document() and
 * tests fields, number lists, files and armatures with small helpers, which add the fault
 * themselves and tell the caller by a false or empty result whether to continue. Counts and map
 * names found by early checks are kept in members and serve as the valid ranges of later ones, so
 * the order of calls in run() matters. Maps and layouts are also loaded with the engine's own
 * readers, whose log lines become faults.
 */
#include "game/app/ContentCheck.h"

#include "engine/animdata/ArmatureData.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "engine/ui/LayoutReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <utility>

namespace game {

namespace {

namespace fs = std::filesystem;

// Binary mode hands the bytes to the parsers unchanged. No value means that the file could not be
// opened; an empty file gives an empty text, which then fails in the parser rather than counting
// as missing.
std::optional<std::string> read_whole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Texts the game shows, with the printf conversions their callers pass ("" for a text shown as it is).
const std::pair<int, const char*> kTexts[] = {
    {8, "dds"}, {9, ""},    {10, ""},  {11, ""}, {12, "d"}, {13, ""},   {14, ""}, {16, ""},    {17, ""},
    {18, ""},   {19, "dd"}, {20, "d"}, {22, ""}, {23, ""},  {24, ""},   {25, ""}, {26, "ddd"}, {28, ""},
    {29, ""},   {30, ""},   {31, ""},  {32, ""}, {33, ""},  {34, ""},   {35, ""}, {36, ""},    {37, ""},
    {38, ""},   {39, ""},   {40, ""},  {41, ""}, {42, ""},  {43, ""},   {45, ""}, {51, ""},    {52, "ddd"},
    {53, ""},   {54, "d"},  {55, "d"}, {56, ""}, {57, ""},  {58, ""},   {59, ""}, {60, ""},    {61, ""},
    {62, ""},   {63, ""},   {64, ""},  {65, ""}, {66, ""},  {247, "d"},
};

// The conversion letters of a printf format, in order ("%%" is none).
std::string conversions(const std::string& format)
{
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            continue;
        }
        ++i;
        if (i < format.size() && format[i] == '%') {
            continue;
        }
        // Flags, width, precision and length letters are skipped, so just the final letter counts:
        // "%-3d of %5.1f%%" gives "df" and "%ld" gives "d". A format that ends inside a conversion
        // gives '?', which no entry of kTexts contains and which is therefore reported.
        while (i < format.size() && std::strchr("-+ #0123456789.lhz", format[i]) != nullptr) {
            ++i;
        }
        out += i < format.size() ? format[i] : '?';
    }
    return out;
}

// The soldier picture number of a soldier type: 10..44, + 100 for the player's side.
int soldier_number(int id)
{
    // Both sides fold onto 0..19, then each group of five takes its own ten. Type 7 gives (7 / 5 +
    // 1) * 10 + 2 = 22; its player counterpart 27 gives the same plus 100, 122.
    const int q = id >= 20 ? id - 20 : id;
    return (q / 5 + 1) * 10 + q % 5 + (id >= 20 ? 100 : 0);
}

// The number of the hit effect's armature, shared by both sides: 5 and 25 both give 6. Types 13
// and 17 borrow effect 1 and type 18 borrows effect 2; type 19 takes 14, the number that 13 leaves
// free.
int hit_effect_number(int id)
{
    const int q = id >= 20 ? id - 20 : id;
    if (q == 13 || q == 17) {
        return 1;
    }
    if (q == 18) {
        return 2;
    }
    return q == 19 ? 14 : q + 1;
}

std::string level_name(int chapter, int level)
{
    return std::to_string(chapter) + "-" + std::to_string(level);
}

// Empty parts are kept: "1,,2" gives three parts, a trailing comma adds an empty one, and an empty
// text gives a single empty part. ints() depends on this to refuse such lists instead of silently
// shortening them.
std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            return out;
        }
        start = comma + 1;
    }
}

// The movements that soldiers and buildings must have. Heroes need one more and are checked
// against their own list.
const char* const kUnitMovements[] = {"daiji", "move", "gongji", "dead"};

// The picture and font keys of layout files.
const char* const kPictureKeys[] = {
    "image",         "normal",     "pressed", "disabled",           "backgroundImage", "charMap",
    "font",          "titleFont",  "bar",     "progress",           "thumb",           "thumbPressed",
    "thumbDisabled", "background", "cross",   "backgroundDisabled", "crossDisabled",   "fntFile"};

// Walks the whole tree and gathers the non-empty texts stored under a picture key, at any depth. A
// picture key that holds an object is descended into: {"image": {"normal": "a.png"}} gives
// "a.png". Other values end the recursion, since they are neither object nor array. A picture used
// twice is listed twice.
void collect_pictures(const Json::Value& value, std::vector<std::string>& out)
{
    if (value.isObject()) {
        for (const auto& key : value.getMemberNames()) {
            const Json::Value& v = value[key];
            if (v.isString() && !v.asString().empty() &&
                std::find_if(std::begin(kPictureKeys), std::end(kPictureKeys),
                             [&key](const char* k) { return key == k; }) != std::end(kPictureKeys)) {
                out.push_back(v.asString());
            } else {
                collect_pictures(v, out);
            }
        }
    } else if (value.isArray()) {
        for (const auto& v : value) {
            collect_pictures(v, out);
        }
    }
}

// Engine log lines while a layout or a map loads: each one is a fault of that file.
class LogCapture {
public:
    // The sink holds this object's address, so the object must stay where it is, hence no copies.
    // The field lines is declared before previous and so already exists when the sink is
    // installed; the destructor puts the old sink back before lines goes away.
    LogCapture() : previous(eng::setLogSink([this](const std::string& line) { lines.push_back(line); })) {}
    ~LogCapture() { eng::setLogSink(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines;

private:
    eng::LogSink previous;
};

} // namespace

ContentCheck::ContentCheck(std::string assets_root) : root(std::move(assets_root))
{
}

std::vector<std::string> ContentCheck::run()
{
    // Layouts and maps load through the engine's search paths: the folder under check only, for the run.
    auto& files = eng::Director::getInstance().getFileUtils();
    const std::vector<std::string> search = files.searchPaths();
    // Replacing the list, not adding to it, keeps a file from another folder from hiding one that
    // is missing here. The former list is put back before the faults are returned.
    files.setSearchPaths({root});
    faults.clear();
    read.clear();
    armatures_checked.clear();
    maps_checked.clear();
    check_texts();
    check_settings();
    // Must come before the soldiers and heroes: it counts the effects, passive skills and hero
    // skills that bound the ids used there. In the same way check_settings() above has to fill
    // map_names before check_levels() uses it.
    check_skills();
    check_soldiers();
    check_heroes();
    check_buildings();
    check_walls();
    check_commander();
    check_hints();
    check_levels();
    check_layouts();
    check_animations();
    // Comes last because it parses the JSON files that no earlier check has entered in read. Moved
    // up, it would parse documents that a later check reads again and report their syntax faults
    // twice.
    check_other_documents();
    files.setSearchPaths(search);
    return faults;
}

// Joins the non-empty parts with ": ", so a fault of a whole file passes "" for entry and field. A
// bad hp in the fourth soldier becomes "Sold.json: SoldType[3]: hp: must be a whole number above
// 0", while an absent file gives just "txt.json: missing".
void ContentCheck::fault(const std::string& file, const std::string& entry, const std::string& field,
                         const std::string& what)
{
    std::string line = file;
    for (const std::string* part : {&entry, &field, &what}) {
        if (!part->empty()) {
            line += ": " + *part;
        }
    }
    faults.push_back(line);
}

// Tells whether a path relative to root is a regular file. An empty path and one containing ".."
// count as absent, and so does a folder. With the error code, a failing file system query gives
// false instead of an exception.
bool ContentCheck::exists(const std::string& path) const
{
    std::error_code ec;
    return !path.empty() && path.find("..") == std::string::npos && fs::is_regular_file(fs::path(root) / path, ec);
}

// Parses a document strictly and returns it just when it is a JSON object; otherwise the fault is
// already added and the caller can simply stop. Nothing is cached, so a second call for a path
// parses it again and repeats its faults. The text in who names the entry that refers to the file
// and appears in the missing message alone.
std::optional<Json::Value> ContentCheck::document(const std::string& path, const std::string& who)
{
    // Entered before the file is opened, so a missing or broken document also counts as handled
    // and check_other_documents() does not report it again.
    read.insert(path);
    auto text = read_whole((fs::path(root) / path).string());
    if (!text || !exists(path)) {
        fault(path, "", "", who.empty() ? "missing" : "missing (named by " + who + ")");
        return std::nullopt;
    }
    Json::CharReaderBuilder builder;
    // Stricter than the parser's defaults: text after the closing brace and a key given twice are
    // errors, where a lenient parse would quietly drop one of the two values. Nesting is limited
    // to 200 levels.
    builder["failIfExtra"] = true;
    builder["rejectDupKeys"] = true;
    builder["stackLimit"] = 200;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value doc;
    std::string errors;
    bool ok = false;
    // Nesting beyond stackLimit makes the parser throw rather than return false. Caught here, it
    // becomes a fault of this document and the run goes on with the next.
    try {
        ok = reader->parse(text->data(), text->data() + text->size(), &doc, &errors);
    } catch (const std::exception& e) {
        errors = e.what();
    }
    if (!ok) {
        // The parser's message ends in a line break and can span several lines; trimmed and
        // joined, it keeps each fault on one line.
        while (!errors.empty() && std::isspace(static_cast<unsigned char>(errors.back()))) {
            errors.pop_back();
        }
        std::replace(errors.begin(), errors.end(), '\n', ' ');
        fault(path, "", "", "does not parse: " + errors);
        return std::nullopt;
    }
    // Callers look up fields by name straight away, and the JSON library refuses that on an array
    // or a plain value.
    if (!doc.isObject()) {
        fault(path, "", "", "is not a JSON object");
        return std::nullopt;
    }
    return doc;
}

// Reads a text such as "20,-1" into {20, -1}, all or nothing: one bad part gives a single fault
// and no value. Spaces and plus signs are refused, so "1, 2" fails. An empty text fails as well,
// which is why callers with an optional list test for it first.
std::optional<std::vector<int>> ContentCheck::ints(const Json::Value& value, const std::string& file,
                                                   const std::string& entry, const std::string& field)
{
    if (!value.isString()) {
        fault(file, entry, field, "must be a text of comma-separated whole numbers");
        return std::nullopt;
    }
    std::vector<int> out;
    for (const std::string& part : split(value.asString())) {
        const size_t sign = !part.empty() && part[0] == '-' ? 1 : 0;
        // At most nine digits after an optional minus, so the largest value is 999999999 and
        // std::stoi below cannot overflow. A part that is empty or just "-" has no digits and is
        // refused by the first comparison.
        if (part.size() == sign || part.size() > 9 + sign ||
            !std::all_of(part.begin() + static_cast<long>(sign), part.end(),
                         [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            fault(file, entry, field, "\"" + value.asString() + "\" is not a list of whole numbers");
            return std::nullopt;
        }
        out.push_back(std::stoi(part));
    }
    return out;
}

bool ContentCheck::expect_file(const std::string& path, const std::string& file, const std::string& entry,
                               const std::string& field)
{
    if (exists(path)) {
        return true;
    }
    // The fault is listed under the document that names the file, since that is where a wrong name
    // has to be corrected.
    fault(file, entry, field, "names " + path + ", which does not ship");
    return false;
}

// Checks in stages: the file, then the named armature in it, then its movements. A failure in the
// first two ends the check with one fault, since nothing further can be looked up; missing
// movements are all listed before false is returned.
bool ContentCheck::expect_armature(const std::string& path, const std::string& name,
                                   const std::vector<std::string>& movements, const std::string& file,
                                   const std::string& entry, const std::string& field)
{
    if (!expect_file(path, file, entry, field)) {
        return false;
    }
    armatures_checked.insert(path);
    auto text = read_whole((fs::path(root) / path).string());
    std::string error;
    // An unreadable file gives an empty list, as a failed parse may, and both end in the "holds no
    // armature" fault below, with the parser's error added if there is one.
    const auto armatures =
        text ? eng::ArmatureData::parseFile(*text, error) : std::vector<std::shared_ptr<const eng::ArmatureData>>{};
    const auto found =
        std::find_if(armatures.begin(), armatures.end(), [&name](const auto& a) { return a->name() == name; });
    if (found == armatures.end()) {
        fault(file, entry, field, path + " holds no armature " + name + (error.empty() ? "" : " (" + error + ")"));
        return false;
    }
    bool ok = true;
    for (const std::string& movement : movements) {
        if (!(*found)->findMovement(movement)) {
            fault(file, entry, field, "armature " + name + " in " + path + " has no movement \"" + movement + "\"");
            ok = false;
        }
    }
    // Applies to each armature that has this movement, whether or not the caller asked for it. Hit
    // effects, which are asked for "use" alone, pass if they have no "gongji".
    if (const auto* attack = (*found)->findMovement("gongji")) {
        const bool hurt =
            std::any_of(attack->events.begin(), attack->events.end(), [](const auto& e) { return e.name == "hurt"; });
        if (!hurt) {
            fault(file, entry, field,
                  "armature " + name +
                      ": its \"gongji\" has no \"hurt\" frame event, so it "
                      "never strikes");
            ok = false;
        }
    }
    return ok;
}

// --- texts and settings --------------------------------------------------------------------------

void ContentCheck::check_texts()
{
    const std::string file = "txt.json";
    auto doc = document(file);
    if (!doc) {
        return;
    }
    const Json::Value& texts = (*doc)["Txt"];
    if (!texts.isArray()) {
        fault(file, "", "Txt", "must be an array of {\"txt\": text}");
        return;
    }
    for (const auto& [n, wanted] : kTexts) {
        const std::string entry = "Txt[" + std::to_string(n) + "]";
        // The length is tested before the entry is touched, then the shape, so that asString()
        // below meets a text. Entries not listed in kTexts are left alone, so the document may
        // hold unused or empty ones.
        if (static_cast<int>(texts.size()) <= n || !texts[n].isObject() || !texts[n]["txt"].isString()) {
            fault(file, entry, "txt", "missing: the game shows text " + std::to_string(n));
            continue;
        }
        const std::string text = texts[n]["txt"].asString();
        if (text.empty()) {
            fault(file, entry, "txt", "is empty: the game shows text " + std::to_string(n));
        }
        const std::string got = conversions(text);
        // Order matters as well as number, because a printf-style call reads its arguments by the
        // letters: "%s" in the place of a passed int would take the number for a pointer. An empty
        // text whose entry wants "d" gets this fault in addition to the one above.
        if (got != wanted) {
            fault(file, entry, "txt",
                  "\"" + text + "\" has the conversions \"" + got + "\"; the game passes \"" + wanted + "\"");
        }
    }
}

void ContentCheck::check_settings()
{
    const std::string file = "data/gameinit.json";
    auto doc = document(file);
    if (!doc) {
        return;
    }
    const int levels = kChapters * kLevelsPerChapter;
    const Json::Value& maps = (*doc)["guankaMap"];
    if (!maps.isString()) {
        fault(file, "", "guankaMap", "must be a text of map names, one per level");
    } else {
        // Kept even if the list is too short, so that the levels that do have a name still get
        // their maps checked. Extra names at the end are accepted.
        map_names = split(maps.asString());
        if (static_cast<int>(map_names.size()) < levels) {
            fault(file, "", "guankaMap",
                  std::to_string(map_names.size()) + " map names for " + std::to_string(levels) + " levels");
        }
    }
    if (auto codes = ints((*doc)["guankaTX"], file, "", "guankaTX")) {
        if (static_cast<int>(codes->size()) < levels) {
            fault(file, "", "guankaTX",
                  std::to_string(codes->size()) + " level icons for " + std::to_string(levels) + " levels");
        }
        for (size_t b = 0; b < codes->size(); ++b) {
            const int c = (*codes)[b];
            if (c != 99 && (c < 0 || c > 19)) {
                fault(file, "", "guankaTX",
                      "entry " + std::to_string(b) + " is " + std::to_string(c) + ": a soldier code 0..19 or 99");
            } else if (c != 99) {
                // The same numbering as soldier_number() on the enemy's side: code 7 gives 1 * 10
                // + 2 + 10 = 22, so the files img_XGsold22_1.png to img_XGsold22_3.png must be
                // there. Code 99 needs no picture.
                const int s = (c / 5) * 10 + c % 5 + 10;
                for (int state = 1; state <= 3; ++state) {
                    expect_file("ui/img_XGsold" + std::to_string(s) + "_" + std::to_string(state) + ".png", file,
                                "entry " + std::to_string(b), "guankaTX");
                }
            }
        }
    }
    if (auto offered = ints((*doc)["junduiSold"], file, "", "junduiSold")) {
        for (int id : *offered) {
            if (id < 20 || id > 39) {
                fault(file, "", "junduiSold", std::to_string(id) + " is not a player soldier (20..39)");
            }
        }
    }
    for (const char* key : {"buySoldyb", "rmbPresold", "rmbPreOneGolds", "oneGolds", "rmbPreOneHuoli", "oneHuoli",
                            "heroSkillStartLevelMax"}) {
        // An absent key reads as null and fails isInt(), so it is reported with the same words as
        // a wrong value. The type test has to stay first, because asInt() throws on a text.
        if (!(*doc)[key].isInt() || (*doc)[key].asInt() <= 0) {
            fault(file, "", key, "must be a whole number above 0");
        }
    }
}

// --- catalogue -----------------------------------------------------------------------------------

void ContentCheck::check_skills()
{
    const std::string effect_file = "SkillEffect.json";
    if (auto doc = document(effect_file)) {
        const Json::Value& list = (*doc)["SkillEffect"];
        if (!list.isArray() || list.empty()) {
            fault(effect_file, "", "SkillEffect", "must be a non-empty array");
        } else {
            // Effect ids elsewhere count from 1, so this size is also the highest valid id.
            effects = static_cast<int>(list.size());
            for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
                const std::string entry = "SkillEffect[" + std::to_string(i) + "]";
                const int type = list[i]["type"].asInt();
                if (!list[i]["type"].isInt() || type < 0 || type > 8) {
                    fault(effect_file, entry, "type", "must be an effect kind 0..8");
                }
                for (const char* key : {"SepTimer", "hurt", "hurt2"}) {
                    if (!list[i][key].isString()) {
                        fault(effect_file, entry, key, "must be a text of whole numbers, one per skill level");
                    }
                }
            }
        }
    }
    const std::string passive_file = "BdSkill.json";
    if (auto doc = document(passive_file)) {
        const Json::Value& list = (*doc)["BdSkill"];
        if (!list.isArray()) {
            fault(passive_file, "", "BdSkill", "must be an array");
        } else {
            passive_skills = static_cast<int>(list.size());
            for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
                const std::string entry = "BdSkill[" + std::to_string(i) + "]";
                auto triggers = ints(list[i]["gotype"], passive_file, entry, "gotype");
                auto ids = ints(list[i]["effectid"], passive_file, entry, "effectid");
                if (!triggers || !ids) {
                    continue;
                }
                // The two lists are matched by position. A different length is reported once, and
                // the values of both are still checked below.
                if (triggers->size() != ids->size()) {
                    fault(passive_file, entry, "gotype", "one trigger per effect of \"effectid\"");
                }
                for (int t : *triggers) {
                    if (t < 1 || t > 9) {
                        fault(passive_file, entry, "gotype", "trigger " + std::to_string(t) + " is not 1..9");
                    }
                }
                for (int e : *ids) {
                    // With effects at 0, after a SkillEffect.json that could not be used, the
                    // range test is skipped; otherwise each id here would add a fault that merely
                    // follows from that one. With 30 effects, 0 and 31 are reported and 1 to 30
                    // pass.
                    if (effects > 0 && (e < 1 || e > effects)) {
                        fault(passive_file, entry, "effectid",
                              "effect " + std::to_string(e) + " is not in SkillEffect.json (1.." +
                                  std::to_string(effects) + ")");
                    }
                }
            }
        }
    }
    const std::string hero_file = "HeroSkill.json";
    if (auto doc = document(hero_file)) {
        const Json::Value& list = (*doc)["HeroSkill"];
        if (!list.isArray()) {
            fault(hero_file, "", "HeroSkill", "must be an array");
            return;
        }
        hero_skills = static_cast<int>(list.size());
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const std::string entry = "HeroSkill[" + std::to_string(i) + "]";
            // Each hero skill stores its values once per start level under suffixed keys, "hurt_1"
            // to "hurt_3", and all three sets have to be complete.
            for (int level = 1; level <= 3; ++level) {
                const std::string k = "_" + std::to_string(level);
                for (const std::string key : {"hType", "w", "hurt", "cd"}) {
                    if (!list[i][key + k].isInt()) {
                        fault(hero_file, entry, key + k,
                              "must be a whole number (start level " + std::to_string(level) + ")");
                    }
                }
                const int h = list[i]["hType" + k].asInt();
                if (list[i]["hType" + k].isInt() && (h < 0 || h > 4)) {
                    fault(hero_file, entry, "hType" + k, "lane pattern " + std::to_string(h) + " is not 0..4");
                }
                // The effect list is optional: an absent key or an empty text means no effects and
                // is no fault. Without this test ints() would refuse both.
                if (list[i]["effectid" + k].isString() && !list[i]["effectid" + k].asString().empty()) {
                    if (auto ids = ints(list[i]["effectid" + k], hero_file, entry, "effectid" + k)) {
                        for (int e : *ids) {
                            if (effects > 0 && (e < 1 || e > effects)) {
                                fault(hero_file, entry, "effectid" + k,
                                      "effect " + std::to_string(e) + " is not in SkillEffect.json");
                            }
                        }
                    }
                }
            }
        }
    }
}

void ContentCheck::check_soldiers()
{
    const std::string file = "Sold.json";
    auto doc = document(file);
    if (!doc) {
        return;
    }
    const Json::Value& types = (*doc)["SoldType"];
    // A wrong count is reported but does not end the check: the loop below still covers the types
    // that are there, up to 40. Just a value that is no array leaves nothing to look at.
    if (!types.isArray() || types.size() != 40) {
        fault(file, "", "SoldType", "must list the 40 soldier types 0..39");
        if (!types.isArray()) {
            return;
        }
    }
    for (Json::ArrayIndex id = 0; id < types.size() && id < 40; ++id) {
        const Json::Value& s = types[id];
        const std::string entry = "SoldType[" + std::to_string(id) + "]";
        for (const char* key : {"hp", "act", "range", "speed", "cost"}) {
            if (!s[key].isInt() || s[key].asInt() <= 0) {
                fault(file, entry, key, "must be a whole number above 0");
            }
        }
        for (const char* key : {"actjg", "cd"}) {
            // A cd of 0 is accepted, while actjg has to be above 0; the last condition applies to
            // that key alone.
            if (!s[key].isNumeric() || s[key].asDouble() < 0 ||
                (std::string(key) == "actjg" && s[key].asDouble() <= 0)) {
                fault(file, entry, key, "must be a number of seconds above 0");
            }
        }
        if (s["bdSkillid"].isString() && !s["bdSkillid"].asString().empty()) {
            if (auto skills = ints(s["bdSkillid"], file, entry, "bdSkillid")) {
                for (int v : *skills) {
                    if (v < 1 || v > passive_skills) {
                        fault(file, entry, "bdSkillid",
                              "passive skill " + std::to_string(v) + " is not in BdSkill.json (1.." +
                                  std::to_string(passive_skills) + ")");
                    }
                }
            }
        }
        const int n = soldier_number(static_cast<int>(id));
        const std::string ns = std::to_string(n);
        // only the player's soldiers have cards, list icons and drag pictures
        for (const std::string& picture : {"png/sold" + ns + ".png", "png/sold" + ns + "-1.png",
                                           "png/sold" + ns + "-2.png", "png/SoldOpt" + ns + ".png"}) {
            if (id >= 20) {
                expect_file(picture, file, entry, "picture");
            }
        }
        // Sounds are required for both sides, under each side's own number: type 7 needs 22-1.mp3
        // and 22-2.mp3, type 27 needs 122-1.mp3 and 122-2.mp3.
        for (const std::string& sound : {"music/" + ns + "-1.mp3", "music/" + ns + "-2.mp3"}) {
            expect_file(sound, file, entry, "sound");
        }
        expect_armature("action/sold" + ns + ".ExportJson", "sold" + ns,
                        {std::begin(kUnitMovements), std::end(kUnitMovements)}, file, entry, "armature");
        const int q = static_cast<int>(id) % 20;
        if (s["toolType"].asInt() == 1) {
            // The arrow pictures are shared by both sides, so the number is built from the folded
            // type without the extra 100: types 7 and 27 both need arrow22.png and arrow22_2.png.
            const std::string k = std::to_string((q / 5 + 1) * 10 + q % 5);
            expect_file("png/arrow" + k + ".png", file, entry, "toolType");
            expect_file("png/arrow" + k + "_2.png", file, entry, "toolType");
        }
        const std::string m = std::to_string(hit_effect_number(static_cast<int>(id)));
        expect_armature("ActTx/daji" + m + ".ExportJson", "daji" + m, {"use"}, file, entry, "hit effect");
        // the ways to get the soldier (army screen): levels of the campaign that award it
        auto chapters = ints(s["gotoZhangjie"], file, entry, "gotoZhangjie");
        auto levels = ints(s["gotoGuanka"], file, entry, "gotoGuanka");
        if (!chapters || !levels) {
            continue;
        }
        // Chapter and level are matched by position. After this fault the loop still checks the
        // pairs that are complete, up to the shorter list.
        if (chapters->size() != levels->size() || chapters->size() < 2) {
            fault(file, entry, "gotoGuanka", "two ways to get the soldier: as many levels as chapters, 2 or more");
        }
        for (size_t k = 0; k < std::min(chapters->size(), levels->size()); ++k) {
            const int c = (*chapters)[k];
            const int l = (*levels)[k];
            if (c < 1 || c > kChapters || l < 1 || l > kLevelsPerChapter) {
                fault(file, entry, "gotoZhangjie",
                      "way " + std::to_string(k + 1) + " names level " + level_name(c, l) +
                          ", which the campaign does not have");
                continue;
            }
            if (id < 20) {
                continue; // enemy types mirror their player types
            }
            // For a player soldier the named level has to keep its promise: its reward document is
            // opened and searched for this soldier. The same document is checked in full by
            // check_level_rewards() later.
            const std::string bounce = "guanka/bounce" + level_name(c, l) + ".json";
            auto rewards = document(bounce, file + " " + entry);
            if (!rewards) {
                continue;
            }
            auto rtypes = ints((*rewards)["type"], bounce, "", "type");
            auto rids = ints((*rewards)["id"], bounce, "", "id");
            bool awards = false;
            // A reward of type 5 with this soldier's id is what counts; one match is enough. If
            // either list cannot be read, the loop does not run and awards stays false, so the
            // missing award is reported next to the broken list.
            for (size_t r = 0; rtypes && rids && r < std::min(rtypes->size(), rids->size()); ++r) {
                awards = awards || ((*rtypes)[r] == 5 && (*rids)[r] == static_cast<int>(id));
            }
            if (!awards) {
                fault(file, entry, "gotoGuanka",
                      "level " + level_name(c, l) + " is named as a way to get it, but " + bounce + " does not award " +
                          std::to_string(id));
            }
        }
    }
}

void ContentCheck::check_heroes()
{
    const std::string file = "Hero.json";
    auto doc = document(file);
    if (!doc) {
        return;
    }
    const Json::Value& heroes = (*doc)["HeroType"];
    if (!heroes.isArray() || heroes.empty()) {
        fault(file, "", "HeroType", "must be a non-empty array");
        return;
    }
    for (Json::ArrayIndex i = 0; i < heroes.size(); ++i) {
        const Json::Value& h = heroes[i];
        const std::string entry = "HeroType[" + std::to_string(i) + "]";
        for (const char* key : {"hp", "act", "range", "speed", "cost"}) {
            if (!h[key].isInt() || h[key].asInt() <= 0) {
                fault(file, entry, key, "must be a whole number above 0");
            }
        }
        const int skill = h["Skillid"].asInt();
        // Hero skills are numbered from 1, with the count from check_skills() as the upper end.
        // The button picture is looked for just when the number is valid, so a wrong id gives one
        // fault instead of two.
        if (!h["Skillid"].isInt() || skill < 1 || skill > hero_skills) {
            fault(file, entry, "Skillid",
                  "hero skill " + std::to_string(skill) + " is not in HeroSkill.json (1.." +
                      std::to_string(hero_skills) + ")");
        } else {
            expect_file("hskill/hskillButton" + std::to_string(skill) + ".png", file, entry, "Skillid");
        }
        // Pictures and armatures count heroes from 1 while the array counts from 0: HeroType[0]
        // needs hero1.png and action/hero1.ExportJson.
        const std::string n = std::to_string(i + 1);
        for (const std::string& picture :
             {"png/hero" + n + ".png", "png/hero" + n + "-1.png", "png/hero" + n + "-2.png", "png/hero" + n + "-4.png",
              "png/HeroOpt" + n + ".png"}) {
            expect_file(picture, file, entry, "picture");
        }
        expect_armature("action/hero" + n + ".ExportJson", "hero" + n, {"daiji", "move", "gongji", "dead", "skill"},
                        file, entry, "armature");
    }
}

void ContentCheck::check_buildings()
{
    const std::string file = "Build.json";
    auto doc = document(file);
    if (!doc) {
        return;
    }
    const Json::Value& buildings = (*doc)["BuildType"];
    // Fewer than four entries end the check here. More are accepted, and each of them is then
    // checked like the first four.
    if (!buildings.isArray() || buildings.size() < 4) {
        fault(file, "", "BuildType", "must list the buildings 301..304");
        return;
    }
    for (Json::ArrayIndex i = 0; i < buildings.size(); ++i) {
        const std::string entry = "BuildType[" + std::to_string(i) + "]";
        if (!buildings[i]["hp"].isInt() || buildings[i]["hp"].asInt() <= 0) {
            fault(file, entry, "hp", "must be a whole number above 0");
        }
        const int id = 301 + static_cast<int>(i);
        // The file numbers are not continuous: building 301 uses 1, while 302, 303 and 304 use 7,
        // 8 and 9.
        const std::string n = std::to_string(id == 301 ? 1 : id - 295);
        for (const std::string& picture : {"png/builder" + n + ".png", "png/builder" + n + "-1.png",
                                           "png/builder" + n + "-2.png", "png/BuilderOpt" + n + ".png"}) {
            expect_file(picture, file, entry, "picture");
        }
        expect_armature("action/BuildH" + n + ".ExportJson", "BuildH" + n,
                        {std::begin(kUnitMovements), std::end(kUnitMovements)}, file, entry, "armature");
    }
}

void ContentCheck::check_walls()
{
    for (const char* file : {"data/playerCityData.json", "data/enemyCityData.json"}) {
        if (auto doc = document(file); doc && (!(*doc)["CityData"].isInt() || (*doc)["CityData"].asInt() <= 0)) {
            fault(file, "", "CityData", "the wall's health must be a whole number above 0");
        }
    }
    const std::string file = "data/playerSoldData.json";
    if (auto doc = document(file)) {
        if (auto ids = ints((*doc)["playerSoldData"], file, "", "playerSoldData")) {
            for (int id : *ids) {
                // Three ranges of ids are accepted: 20..39, 301..304 and 401..405. Ids between
                // them are reported, for example an enemy soldier's 7, or 305.
                if (!((id >= 20 && id <= 39) || (id >= 301 && id <= 304) || (id >= 401 && id <= 400 + 5))) {
                    fault(file, "", "playerSoldData", std::to_string(id) + " is not a unit the player can field");
                }
            }
        }
    }
    for (const char* picture :
         {"ui/Wall_left_1.png", "ui/Wall_left_2.png", "ui/Wall_right_1.png", "ui/Wall_right_2.png"}) {
        // No document names these pictures, so "battlefield" stands in the fault line where the
        // file would be.
        expect_file(picture, "battlefield", "", "wall");
    }
}

void ContentCheck::check_commander()
{
    const std::string file = "data/smartConfig.json";
    auto doc = document(file);
    if (!doc) {
        return;
    }
    for (const char* key : {"firstChubingTime", "enemySoldNum"}) {
        if (!(*doc)[key].isInt()) {
            fault(file, "", key, "must be a whole number");
        }
    }
    for (const char* key : {"liangcaoMachineNum", "liaogcaoNum", "fangyutaHP", "playerCityHp", "enemyCityHp",
                            "xLinePlayerSoldNum", "fightTime"}) {
        // Called for its faults alone: each key has to hold a readable list of whole numbers, and
        // the values themselves are not judged here.
        ints((*doc)[key], file, "", key);
    }
    for (const char* key : {"difficultOneJl", "difficultTwoJl", "difficultThreeJl"}) {
        auto weights = ints((*doc)[key], file, "", key);
        if (!weights) {
            continue;
        }
        int sum = 0;
        for (int w : *weights) {
            sum += w;
            if (w < 0) {
                fault(file, "", key, "a weight below 0");
            }
        }
        // The sum must be positive so that at least one lane has a weight: "0,0,0,0" is a fault,
        // "0,0,0,5" is not. A negative weight is reported on its own above, even if the sum comes
        // out positive.
        if (weights->size() != 4 || sum <= 0) {
            fault(file, "", key, "four lane weights, one per lane, with a sum above 0");
        }
    }
    // Both lists are read before either result is tested, so that a run reports the faults of
    // both.
    auto units = ints((*doc)["guankaDuiYingSold"], file, "", "guankaDuiYingSold");
    auto unlock = ints((*doc)["SoldDuiYingGuanka"], file, "", "SoldDuiYingGuanka");
    if (!units || !unlock) {
        return;
    }
    for (int id : *units) {
        if (id < 0 || id > 19) {
            fault(file, "", "guankaDuiYingSold", std::to_string(id) + " is not an enemy soldier (0..19)");
        }
    }
    if (units->size() < unlock.value().size()) {
        fault(file, "", "guankaDuiYingSold", "fewer unit types than SoldDuiYingGuanka has unlock levels");
    }
    // Equal neighbours pass, so several units may unlock at the same level: 1, 1, 4 is fine and 1,
    // 4, 3 is not.
    if (!std::is_sorted(unlock->begin(), unlock->end())) {
        fault(file, "", "SoldDuiYingGuanka", "the unlock levels must not go down");
    }
    // The last unlock level is compared with the campaign's total number of levels, counted
    // through all chapters. Testing for an empty list first keeps back() from being called on one.
    if (unlock->empty() || unlock->back() < kChapters * kLevelsPerChapter) {
        fault(file, "", "SoldDuiYingGuanka",
              "the last unlock level must be at least " + std::to_string(kChapters * kLevelsPerChapter) +
                  ", or the commander has no units in the last levels");
    }
}

void ContentCheck::check_hints()
{
    const std::string file = "fight_tishi.json";
    auto doc = document(file);
    if (!doc) {
        return;
    }
    const Json::Value& hints = (*doc)["Txt"];
    if (!hints.isArray()) {
        fault(file, "", "Txt", "must be an array of hints");
        return;
    }
    std::set<int> ids;
    // Starts far above real level numbers and ends as the lowest guankaid_2 of all hints. If no
    // hint has a valid one it keeps its start value, so the test after the loop also reports an
    // empty list. Values 3 and 5 give 3, a fault; a single 1 or 0 is enough to pass.
    int first = 1 << 30;
    for (Json::ArrayIndex i = 0; i < hints.size(); ++i) {
        const std::string entry = "Txt[" + std::to_string(i) + "]";
        for (const char* key : {"id", "guankaid_1", "guankaid_2", "sort"}) {
            if (!hints[i][key].isInt()) {
                fault(file, entry, key, "must be a whole number");
            }
        }
        if (!hints[i]["txt"].isString() || hints[i]["txt"].asString().empty()) {
            fault(file, entry, "txt", "must be a text");
        }
        // insert() reports false in second if the id was already there. An id that is no whole
        // number has its own fault above and is not compared.
        if (hints[i]["id"].isInt() && !ids.insert(hints[i]["id"].asInt()).second) {
            fault(file, entry, "id", "hint id " + std::to_string(hints[i]["id"].asInt()) + " is used twice");
        }
        if (hints[i]["guankaid_2"].isInt()) {
            first = std::min(first, hints[i]["guankaid_2"].asInt());
        }
    }
    if (first > 1) {
        fault(file, "", "guankaid_2", "no hint can be shown from level 1 on: the battle's hint line needs one");
    }
}

// --- levels --------------------------------------------------------------------------------------

void ContentCheck::check_levels()
{
    for (int chapter = 1; chapter <= kChapters; ++chapter) {
        for (int level = 1; level <= kLevelsPerChapter; ++level) {
            check_level_waves(chapter, level);
            check_level_rewards(chapter, level);
            check_level_maps(chapter, level);
        }
    }
}

void ContentCheck::check_level_waves(int chapter, int level)
{
    const std::string file = "guanka/levelSold" + level_name(chapter, level) + ".json";
    auto doc = document(file);
    if (!doc) {
        return;
    }
    const Json::Value& waves = (*doc)["SoldInfo"];
    if (!(*doc)["TimesCnt"].isInt() || !waves.isArray()) {
        fault(file, "", "TimesCnt", "the level needs \"TimesCnt\" and the array \"SoldInfo\"");
        return;
    }
    const int count = (*doc)["TimesCnt"].asInt();
    // The mismatch is reported and the check goes on over the smaller of the two numbers, so it
    // does not index past the array. A negative count reads nothing and ends in the "no wave
    // survives" fault.
    if (count != static_cast<int>(waves.size())) {
        fault(file, "", "TimesCnt",
              std::to_string(count) + " entries are read, \"SoldInfo\" has " + std::to_string(waves.size()));
    }
    std::set<int> loaded;
    if (auto types = ints((*doc)["LoadTypes"], file, "", "LoadTypes")) {
        for (int t : *types) {
            if (t < 0 || t > 19) {
                fault(file, "", "LoadTypes", std::to_string(t) + " is not an enemy soldier (0..19)");
            }
            // A type outside the range is entered too: it already has its fault here, and the
            // waves that use it need not repeat it. If LoadTypes cannot be read the set stays
            // empty and each unit type in the waves is reported.
            loaded.insert(t);
        }
    }
    // Entry times must rise strictly from 0, so the first wave comes at 1 second or later. These
    // three values carry the last time, the position in a run of close entries, and the number of
    // entries not dropped.
    int previous = 0;
    int cluster = 0;
    int kept = 0;
    const int read_count = std::min(count, static_cast<int>(waves.size()));
    for (int i = 0; i < read_count; ++i) {
        const Json::Value& w = waves[static_cast<Json::ArrayIndex>(i)];
        const std::string entry = "SoldInfo[" + std::to_string(i) + "]";
        if (!w.isObject() || !w["SepTime"].isInt()) {
            fault(file, entry, "SepTime", "must be a whole number of battle seconds");
            continue;
        }
        const int t = w["SepTime"].asInt();
        if (t <= previous) {
            fault(file, entry, "SepTime",
                  std::to_string(t) + " is not later than the entry before (" + std::to_string(previous) +
                      "): this wave and every later one would never come");
        }
        // A gap of more than 3 s starts a new run. Times 10, 12, 14, 16 give cluster 0, 1, 2, 3,
        // and the entry at 16 is dropped.
        if (t - previous > 3) {
            cluster = 0;
        } else {
            ++cluster;
        }
        // Updated before the drop test, so a dropped entry still extends its run: after 10, 12,
        // 14, 16 an entry at 19 is dropped too, while one at 20 is 4 s later and starts afresh.
        previous = t;
        if (cluster > 2) {
            fault(file, entry, "SepTime",
                  "dropped: the fourth entry of a run at most 3 s apart (" + std::to_string(t) + ")");
            // The lanes and units of a dropped entry are not checked, since they have no effect on
            // the battle.
            continue;
        }
        ++kept;
        auto lanes = ints(w["Line"], file, entry, "Line");
        auto types = ints(w["Type"], file, entry, "Type");
        if (!lanes || !types) {
            continue;
        }
        // Each unit needs a lane at its own position. More lanes than units are accepted.
        if (lanes->size() < types->size()) {
            fault(file, entry, "Line",
                  std::to_string(lanes->size()) + " lanes for " + std::to_string(types->size()) + " units");
        }
        for (int lane : *lanes) {
            if (lane < 1 || lane > 4) {
                fault(file, entry, "Line", "lane " + std::to_string(lane) + " is not one of 1..4");
            }
        }
        for (int type : *types) {
            if (!loaded.count(type)) {
                fault(file, entry, "Type",
                      "unit type " + std::to_string(type) + " is not in \"LoadTypes\" and would be skipped");
            }
        }
    }
    if (kept == 0) {
        fault(file, "", "SoldInfo", "no wave survives: the level needs at least one");
    }
}

void ContentCheck::check_level_rewards(int chapter, int level)
{
    const std::string file = "guanka/bounce" + level_name(chapter, level) + ".json";
    auto doc = document(file);
    if (!doc) {
        return;
    }
    auto types = ints((*doc)["type"], file, "", "type");
    auto ids = ints((*doc)["id"], file, "", "id");
    auto nums = ints((*doc)["num"], file, "", "num");
    if (!types || !ids || !nums) {
        return;
    }
    // The three lists describe one reward per position, and the loop below uses one index for all
    // of them, so unequal lengths have to stop the check here.
    if (types->size() != ids->size() || types->size() != nums->size()) {
        fault(file, "", "id", "\"type\", \"id\" and \"num\" must list as many entries");
        return;
    }
    bool credited = false;
    for (size_t i = 0; i < types->size(); ++i) {
        const std::string entry = "reward " + std::to_string(i);
        const int type = (*types)[i];
        const int id = (*ids)[i];
        // Tested first, so the type and id of such an entry may be anything and it does not count
        // as a credit below.
        if ((*nums)[i] == -1) {
            continue; // the game leaves such a reward out
        }
        if ((*nums)[i] <= 0) {
            fault(file, entry, "num", "must be above 0");
        }
        if (type < 0 || type > 5) {
            fault(file, entry, "type", std::to_string(type) + " is not a reward type 0..5");
            continue;
        }
        // An item, type 4, does not count: a level whose only rewards are items ends in the fault
        // after the loop. One reward of another valid type is enough.
        credited = credited || type != 4;
        if (type == 5) {
            if (id < 20 || id > 39) {
                fault(file, entry, "id", std::to_string(id) + " is not a player soldier (20..39)");
                continue;
            }
            // The result equals soldier_number() for a player soldier: id 27 gives 10 + 110 + 2 =
            // 122, so SoldOpt122.png is needed.
            const int n = ((id - 20) / 5) * 10 + 110 + (id - 20) % 5;
            expect_file("png/SoldOpt" + std::to_string(n) + ".png", file, entry, "id");
        } else if (type == 4) {
            // An item leads through a second document: its id names the item file, whose IconPre
            // names the picture. A wrong IconPre is therefore reported under the item file, while
            // a missing item file names this reward as the one that refers to it.
            const std::string item = "item/item_" + std::to_string(id) + ".json";
            auto doc_item = document(item, file + " " + entry);
            if (!doc_item) {
                continue;
            }
            if (!(*doc_item)["IconPre"].isInt()) {
                fault(item, "", "IconPre", "must be the whole number of the item's picture");
            } else {
                expect_file("item/img_" + std::to_string((*doc_item)["IconPre"].asInt()) + ".png", item, "", "IconPre");
            }
        } else {
            expect_file("item/res" + std::to_string(type) + ".png", file, entry, "type");
        }
    }
    if (!credited) {
        fault(file, "", "type", "credits nothing: a win would show the no-progress hint");
    }
}

void ContentCheck::check_level_maps(int chapter, int level)
{
    // The level's number through the whole campaign, from 1; the entry in map_names is one lower.
    // The first level of chapter 2 is number kLevelsPerChapter + 1.
    const int running = (chapter - 1) * kLevelsPerChapter + level;
    if (running == 1 ? false : static_cast<int>(map_names.size()) < running) {
        return; // reported with the settings
    }
    // Level 1 has the fixed map 99, whatever the list says in its first entry. It is therefore
    // also the one level whose maps are checked when the list is missing.
    const std::string name = running == 1 ? "99" : map_names[static_cast<size_t>(running - 1)];
    const std::string who = "data/gameinit.json";
    const std::string entry =
        "guankaMap entry " + std::to_string(running - 1) + " (level " + level_name(chapter, level) + ")";
    for (const std::string& path : {"map/T" + name + ".tmx", "map/T" + name + "_1.tmx"}) {
        // Levels may share a map. It is loaded once, and its faults, a missing file included, name
        // the first level that uses it.
        if (maps_checked.count(path)) {
            continue;
        }
        maps_checked.insert(path);
        read.insert(path);
        if (!expect_file(path, who, entry, "guankaMap")) {
            continue;
        }
        // Lives for one pass of the loop, so the lines belong to this map alone and the former
        // sink is back before the next, also after a continue.
        LogCapture log;
        auto map = eng::TMXTiledMap::create(path);
        for (const auto& line : log.lines) {
            fault(path, "", "", line);
        }
        if (!map) {
            // A failed load that logged nothing still gets a fault; one that logged has been
            // reported by its own lines.
            if (log.lines.empty()) {
                fault(path, "", "", "does not load as a map");
            }
            continue;
        }
        // The map's size is in tiles, so it is multiplied by the tile size to get pixels: 25 rows
        // of 32 px make 800.
        const float height = map->getMapSize().height * map->getTileSize().height;
        const float width = map->getMapSize().width * map->getTileSize().width;
        // The "_1" map is the far background, which has a limit on its height and none on its
        // width. It must not reach the tests below, which demand the exact height and the width of
        // a lane map.
        if (path.ends_with("_1.tmx")) {
            if (height > 800) {
                fault(path, "", "height", "a far background is at most 800 px tall");
            }
            continue;
        }
        if (height != 800) {
            fault(path, "", "height", "the lane map must be 800 px tall (it is " + std::to_string(int(height)) + ")");
        }
        // the enemy's towers stand at x 2200, and its units start 300 px before the map's end
        if (width < 2700 || width > 4000) {
            fault(path, "", "width",
                  std::to_string(int(width)) + " px: a lane map is 2700 to 4000 px wide (towers at 2200)");
        }
    }
}

// --- screens and animations ----------------------------------------------------------------------

void ContentCheck::check_layouts()
{
    std::error_code ec;
    const fs::path dir = fs::path(root) / "ui";
    if (!fs::is_directory(dir, ec)) {
        fault("ui", "", "", "the folder of the screens' layouts is missing");
        return;
    }
    std::vector<std::string> layouts;
    // Looks at the files directly in ui/, not in folders below it; JSON files deeper down are left
    // to check_other_documents().
    for (const auto& f : fs::directory_iterator(dir, ec)) {
        if (f.is_regular_file() && f.path().extension() == ".json") {
            layouts.push_back("ui/" + f.path().filename().string());
        }
    }
    // A folder is listed in no fixed order; sorting gives the same report on each machine and
    // makes two runs comparable.
    std::sort(layouts.begin(), layouts.end());
    for (const std::string& path : layouts) {
        auto doc = document(path);
        if (!doc) {
            continue;
        }
        std::vector<std::string> pictures;
        // The pictures are checked from the raw JSON, before the engine loads the layout, so a
        // missing one is reported with its path even if the loader says nothing about it.
        collect_pictures(*doc, pictures);
        for (const auto& picture : pictures) {
            expect_file(picture, path, "", "picture");
        }
        LogCapture log;
        auto tree = eng::LayoutReader::load(path);
        for (const auto& line : log.lines) {
            fault(path, "", "", line);
        }
        if (!tree && log.lines.empty()) {
            fault(path, "", "", "does not load as a layout");
        }
    }
}

// Parses the JSON files that no check above has read, for syntax alone: the returned document is
// not used, and the faults added by document() are the result.
void ContentCheck::check_other_documents()
{
    std::error_code ec;
    std::vector<std::string> files;
    // With the error code a failing step ends the walk instead of throwing, and the files found so
    // far are still checked.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // Relative and with forward slashes on each platform, the same form in which document()
        // enters paths in read; another form would never match. Paths that start with a dot, so
        // hidden files and folders at the top, are left out.
        const std::string rel = fs::relative(it->path(), root).generic_string();
        if (it->is_regular_file() && it->path().extension() == ".json" && !rel.starts_with(".") && !read.count(rel)) {
            files.push_back(rel);
        }
    }
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        document(path);
    }
}

// Covers each animation file under root, including those that no soldier, hero or building names.
// It tests that the file loads and that its pictures exist; movements are the matter of
// expect_armature().
void ContentCheck::check_animations()
{
    std::error_code ec;
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".ExportJson") {
            files.push_back(fs::relative(it->path(), root).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    for (const std::string& path : files) {
        read.insert(path);
        auto text = read_whole((fs::path(root) / path).string());
        std::string error;
        const auto armatures =
            text ? eng::ArmatureData::parseFile(*text, error) : std::vector<std::shared_ptr<const eng::ArmatureData>>{};
        // Three cases meet here: an unreadable file, a parse error and a file without any
        // armature. In the first and last, error may be empty, and the message then says "no
        // armature".
        if (armatures.empty()) {
            fault(path, "", "", "does not load as an animation: " + (error.empty() ? "no armature" : error));
            continue;
        }
        // A set, because armatures of one file often share pictures: each missing picture is
        // reported once per file, in sorted order.
        std::set<std::string> missing;
        for (const auto& armature : armatures) {
            for (const auto& picture : armature->displays()) {
                if (!picture.empty() && !exists(picture)) {
                    missing.insert(picture);
                }
            }
        }
        for (const auto& picture : missing) {
            fault(path, "", "display", "names " + picture + ", which does not ship");
        }
    }
}

} // namespace game
