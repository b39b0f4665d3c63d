/*
 * Exercises ReadStaticJson on documents that exist as a writable copy, a shipped copy, both or
 * neither. The fixture adds a temporary shipped folder to the search path; ship() and
 * putWritable() plant the copies and writable() reads back what an update left on disk. A read
 * takes a usable writable copy first and falls back to the shipped one, while an update starts
 * from that same choice and writes the whole document to the writable folder. Many checks read the
 * log, so it is cleared where lines from earlier steps would spoil a count.
 */
#include "game/data/ReadStaticJson.h"
#include "engine/core/Director.h"
#include "tests/support/HeadlessTest.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <json/json.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Returns nullopt for a file that cannot be opened and an empty string for an empty one, so a test
// can tell a document that was not written from one written empty.
std::optional<std::string> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

Json::Value parse(const std::string& text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    return root;
}

// Documents "shipped" with the game for one test: a folder on the search path
// in front of the real assets.
class ReadStaticJsonTest : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        // Drops the trailing slash and adds a suffix, so "/tmp/x/" gives "/tmp/x-shipped/". The
        // folder lies beside the writable one, not in it, and a shipped document is therefore not
        // found as a writable copy.
        shipped_ = writableDir().substr(0, writableDir().size() - 1) + "-shipped/";
        fs::create_directories(shipped_);
        eng::Director::getInstance().getFileUtils().addSearchPath(shipped_, true);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(shipped_, ec);
        HeadlessTest::TearDown();
    }
    void ship(const std::string& path, const std::string& text) { writeFile(shipped_ + path, text); }
    void putWritable(const std::string& path, const std::string& text) { writeFile(writableDir() + path, text); }
    [[nodiscard]] std::optional<std::string> writable(const std::string& path) const
    {
        return readFile(writableDir() + path);
    }

    std::string shipped_;
};

TEST_F(ReadStaticJsonTest, TheWritableCopyComesFirstThenTheShippedOne)
{
    struct Case {
        const char* name;
        std::optional<std::string> writable;
        std::optional<std::string> shipped;
        std::string read;
        bool fallback_logged;
    };
    // An empty writable copy counts as missing: the shipped text is read and the fallback is
    // logged. The line is also logged when neither copy exists, and the read then gives an empty
    // string.
    const std::vector<Case> cases = {
        {"only shipped", std::nullopt, R"({"a":1})", R"({"a":1})", true},
        {"both", R"({"a":2})", R"({"a":1})", R"({"a":2})", false},
        {"empty writable copy", "", R"({"a":1})", R"({"a":1})", true},
        {"only writable", R"({"a":3})", std::nullopt, R"({"a":3})", false},
        {"neither", std::nullopt, std::nullopt, "", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "data/doc" + std::to_string(n++) + ".json";
        if (c.writable) {
            putWritable(path, *c.writable);
        }
        if (c.shipped) {
            ship(path, *c.shipped);
        }
        clearLog();
        EXPECT_EQ(ReadStaticJson(path).readJson(), c.read);
        EXPECT_EQ(logged("no select all_path:" + writableDir() + path), c.fallback_logged);
    }
}

TEST_F(ReadStaticJsonTest, SelectsTopLevelAndArrayMembers)
{
    ship("sel.json", R"({"n": 7, "s": "abc", "f": 2.9, "b": true, "big": 1e12, "o": {"x": 1},
        "Txt": [{"txt": "zero", "v": 5}, {"txt": "one"}, 3]})");
    struct Case {
        std::string key;
        int type;
        int level;
        std::string array_key;
        int index;
        std::string value;
    };
    // Type 0 asks for an integer as text and type 1 for a string. With type 0, 2.9 is cut to "2",
    // true gives "1", and text, a missing key or 1e12, which does not fit an int, gives "0"; type
    // 1 gives an empty string for an object or a missing key. Level 0 ignores the array key and
    // index. Level 1 takes the member from one array entry, and an entry that is no object, an
    // index out of range or a key that is no array counts as missing.
    const std::vector<Case> cases = {
        {"n", 0, 0, "", 0, "7"},       {"n", 1, 0, "", 0, "7"},        {"s", 1, 0, "", 0, "abc"},
        {"s", 0, 0, "", 0, "0"},       {"f", 0, 0, "", 0, "2"},        {"b", 0, 0, "", 0, "1"},
        {"big", 0, 0, "", 0, "0"},     {"o", 1, 0, "", 0, ""},         {"missing", 0, 0, "", 0, "0"},
        {"missing", 1, 0, "", 0, ""},  {"n", 0, 0, "ignored", 9, "7"}, {"txt", 1, 1, "Txt", 1, "one"},
        {"v", 0, 1, "Txt", 0, "5"},    {"v", 0, 1, "Txt", 1, "0"},     {"txt", 1, 1, "Txt", 2, ""},
        {"txt", 1, 1, "Txt", 3, ""},   {"txt", 1, 1, "Txt", -1, ""},   {"txt", 1, 1, "s", 0, ""},
        {"txt", 0, 1, "Nope", 0, "0"},
    };
    ReadStaticJson doc("sel.json");
    for (const auto& c : cases) {
        EXPECT_EQ(doc.select_x_from_Json(c.key, c.type, c.level, c.array_key, c.index), c.value)
            << "key " << c.key << " type " << c.type << " level " << c.level << " " << c.array_key << "[" << c.index
            << "]";
    }
}

TEST_F(ReadStaticJsonTest, AReaderReadsItsDocumentOnce)
{
    const std::string shipped = R"({"n": 7, "s": "abc", "Txt": [{"txt": "zero"}]})";
    struct Case {
        const char* name;
        std::optional<std::string> writable;
        std::string line; // logged at every read of the document
    };
    const std::vector<Case> cases = {
        {"no changed copy", std::nullopt, "no select all_path:"},
        {"damaged changed copy", "{\"n\": ", ": damaged ("},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "data/once" + std::to_string(n++) + ".json";
        ship(path, shipped);
        if (c.writable) {
            putWritable(path, *c.writable);
        }
        clearLog();
        ReadStaticJson doc(path);
        EXPECT_EQ(doc.select_x_from_Json("n", 0), "7");
        EXPECT_EQ(doc.select_x_from_Json("s", 1), "abc");
        EXPECT_EQ(doc.select_x_from_Json("txt", 1, 1, "Txt", 0), "zero");
        EXPECT_EQ(doc.readJson(), shipped);
        // Three selects and one readJson() came before this, so a count of one shows that the
        // reader keeps the document after loading it.
        EXPECT_EQ(countLogged(c.line), 1);

        // A change made behind the reader's back reaches the next reader, not this one.
        putWritable(path, R"({"n": 8})");
        EXPECT_EQ(doc.select_x_from_Json("n", 0), "7");
        EXPECT_EQ(ReadStaticJson(path).select_x_from_Json("n", 0), "8");
    }
}

TEST_F(ReadStaticJsonTest, AnUpdateBuildsOnTheDocumentAsItIsNow)
{
    ship("data/both.json", R"({"a":1,"b":1})");
    ReadStaticJson first("data/both.json");
    EXPECT_EQ(first.select_x_from_Json("a", 0), "1");
    ReadStaticJson("data/both.json").update_x_to_Json("b", 0, "2");
    // This reader loaded the document while b was still 1, yet the file ends with b at 2, so an
    // update reads the document again before changing it. Writing back the copy it held would undo
    // the other reader's change.
    first.update_x_to_Json("a", 0, "3");
    EXPECT_EQ(writable("data/both.json"), "{\"a\":3,\"b\":2}\n");
    EXPECT_EQ(first.select_x_from_Json("b", 0), "2");
}

TEST_F(ReadStaticJsonTest, ADocumentThatDoesNotParseSelectsEmpty)
{
    // Both places get the same unusable text, so there is nothing to fall back to. Type 0 then
    // gives an empty string, whereas a missing key in a sound document gives "0".
    for (const std::string& text : {std::string(R"({"n": 7,)"), std::string("not json"), std::string()}) {
        putWritable("broken.json", text);
        ship("broken.json", text);
        EXPECT_EQ(ReadStaticJson("broken.json").select_x_from_Json("n", 0, 0, "", 0), "") << text;
        EXPECT_EQ(ReadStaticJson("broken.json").select_x_from_Json("n", 1, 0, "", 0), "") << text;
    }
}

TEST_F(ReadStaticJsonTest, AnUpdateWritesTheWholeDocumentOnOneLine)
{
    ship("data/one.json", "// shipped settings\n{\n  \"b\": \"x y\",\n  \"a\": 1,  /* first */\n  \"list\": [1, 2],\n"
                          "  \"nested\": {\"k\": [true, null, 0.5]}\n}\n");
    ReadStaticJson doc("data/one.json");
    doc.update_x_to_Json("a", 0, "12ab", 0, "", 0);
    // The written form has its keys in sorted order and drops comments and layout. "12ab" is
    // stored as the number 12, because type 0 takes the leading integer.
    EXPECT_EQ(writable("data/one.json"), R"({"a":12,"b":"x y","list":[1,2],"nested":{"k":[true,null,0.5]}})"
                                         "\n");
    EXPECT_EQ(doc.select_x_from_Json("a", 0, 0, "", 0), "12");

    // Type 1 stores a string, so a changes from the number 12 to "5"; the type of the update
    // decides, not the type already there.
    doc.update_x_to_Json("a", 1, "5", 0, "", 0);
    doc.update_x_to_Json("c", 1, "new \"quoted\"", 0, "", 0);
    EXPECT_EQ(writable("data/one.json"),
              R"({"a":"5","b":"x y","c":"new \"quoted\"","list":[1,2],"nested":{"k":[true,null,0.5]}})"
              "\n");
    EXPECT_EQ(ReadStaticJson("data/one.json").select_x_from_Json("c", 1, 0, "", 0), "new \"quoted\"");
    EXPECT_EQ(readFile(shipped_ + "data/one.json")->substr(0, 20), "// shipped settings\n");
}

TEST_F(ReadStaticJsonTest, ALevelOneUpdateCreatesWhatIsMissing)
{
    struct Case {
        std::string shipped;
        std::string key;
        std::string value;
        std::string array_key;
        int index;
        std::string written;
    };
    // Writing index 3 of a one-entry array pads positions 1 and 2 with null. A missing array is
    // created, and an existing entry has its member replaced in place.
    const std::vector<Case> cases = {
        {R"({"Txt":[{"txt":"a"}]})", "txt", "c", "Txt", 3, R"({"Txt":[{"txt":"a"},null,null,{"txt":"c"}]})"},
        {R"({"Txt":[{"txt":"a"},{"txt":"b"}]})", "txt", "B", "Txt", 1, R"({"Txt":[{"txt":"a"},{"txt":"B"}]})"},
        {R"({"x":1})", "txt", "z", "arr", 0, R"({"arr":[{"txt":"z"}],"x":1})"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = "lvl" + std::to_string(n++) + ".json";
        ship(path, c.shipped);
        ReadStaticJson(path).update_x_to_Json(c.key, 1, c.value, 1, c.array_key, c.index);
        EXPECT_EQ(writable(path), c.written + "\n") << c.shipped;
    }
}

TEST_F(ReadStaticJsonTest, MakesTheDocumentsFolderOnceAndLogsTheWrite)
{
    ship("teacher/teach.json", R"({"is_use":"0,0"})");
    ReadStaticJson doc("teacher/teach.json");
    doc.update_x_to_Json("is_use", 1, "1,0", 0, "", 0);
    EXPECT_TRUE(logged("update:teacher/teach.json"));
    EXPECT_TRUE(logged("no update all_path:" + writableDir() + "teacher/teach.json"));
    EXPECT_EQ(countLogged("is_ok true"), 1);
    for (const char* line : {"file = fopen(json_path.c_str()", "json_file.c_str(),json_file.size()", "fclose(file);"}) {
        EXPECT_EQ(countLogged(line), 1) << line;
    }
    clearLog();
    doc.update_x_to_Json("is_use", 1, "1,1", 0, "", 0);
    EXPECT_FALSE(logged("is_ok"));
    EXPECT_FALSE(logged("no update all_path"));
    EXPECT_EQ(doc.select_x_from_Json("is_use", 1, 0, "", 0), "1,1");
}

TEST_F(ReadStaticJsonTest, ABrokenChangedCopyGivesWayToTheShippedOne)
{
    const std::string broken = "{\"music1\": 0,\n \"music2\": ";
    putWritable("data/settings.json", broken);
    ship("data/settings.json", R"({"music1":0,"music2":5})");
    EXPECT_EQ(ReadStaticJson("data/settings.json").select_x_from_Json("music2", 0), "5");
    EXPECT_TRUE(logged(writableDir() + "data/settings.json: damaged"));
    ReadStaticJson("data/settings.json").update_x_to_Json("music1", 0, "1", 0, "", 0);
    // The update starts from the shipped values because the writable copy is damaged, then
    // replaces that copy: music2 is back at 5 and music1 is 1.
    EXPECT_EQ(writable("data/settings.json"), "{\"music1\":1,\"music2\":5}\n");

    // Broken in both places: nothing is written.
    putWritable("data/settings.json", broken);
    ship("data/settings.json", broken);
    clearLog();
    ReadStaticJson("data/settings.json").update_x_to_Json("music1", 0, "0", 0, "", 0);
    EXPECT_EQ(writable("data/settings.json"), broken);
    EXPECT_TRUE(logged("update_x_to_Json: data/settings.json does not parse, nothing changed"));
    EXPECT_FALSE(logged("file = fopen"));

    // A document found nowhere is not made up either.
    ReadStaticJson("data/nowhere.json").update_x_to_Json("k", 1, "v", 0, "", 0);
    EXPECT_FALSE(fs::exists(writableDir() + "data/nowhere.json"));
    EXPECT_TRUE(logged("update_x_to_Json: data/nowhere.json does not parse, nothing changed"));

    // A root that is not an object cannot take a member.
    ship("list.json", "[1,2]");
    ReadStaticJson("list.json").update_x_to_Json("k", 1, "v", 0, "", 0);
    EXPECT_FALSE(fs::exists(writableDir() + "list.json"));
}

// Files may grow to `bytes` only while it lives, as on a nearly full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Exceeding the limit raises SIGXFSZ, which ends the process by default; once ignored, the
        // write itself fails with an error that the code under test can handle.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        // Only the soft limit is lowered; it can be raised again up to the untouched hard limit
        // without special rights.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        // The limit goes back first, so no write can meet the old handler while the low limit
        // still holds.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(ReadStaticJsonTest, AWriteThatRunsOutOfSpaceKeepsThePreviousDocument)
{
    const std::string before = R"({"music1":0,"name":"short"})"
                               "\n";
    putWritable("data/gameinit.json", before);
    {
        // The old document has 28 bytes, so files may reach 36, while the new one would need 223.
        // The inner block ends the limit before the results are checked.
        FileSizeLimit limit(before.size() + 8);
        ReadStaticJson("data/gameinit.json").update_x_to_Json("name", 1, std::string(200, 'n'), 0, "", 0);
    }
    EXPECT_EQ(writable("data/gameinit.json"), before);
    EXPECT_TRUE(logged("open  fail"));
    EXPECT_FALSE(logged("file = fopen"));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(writableDir() + "data")) {
        ++files;
        // A leftover partial or temporary file beside the document would fail here.
        EXPECT_EQ(entry.path().filename(), "gameinit.json");
    }
    EXPECT_EQ(files, 1);
    EXPECT_EQ(ReadStaticJson("data/gameinit.json").select_x_from_Json("name", 1, 0, "", 0), "short");
}

TEST_F(ReadStaticJsonTest, AnUnwritableFolderLeavesTheShippedCopyInCharge)
{
    ship("data/locked.json", R"({"a":1})");
    // A plain file with the folder's name makes creating the folder fail.
    writeFile(writableDir() + "data", "a file where the folder should be");
    ReadStaticJson doc("data/locked.json");
    doc.update_x_to_Json("a", 0, "2", 0, "", 0);
    EXPECT_TRUE(logged("is_ok false"));
    EXPECT_TRUE(logged("open  fail"));
    // The failed change is not kept in memory either; the reader still reports the stored value.
    EXPECT_EQ(doc.select_x_from_Json("a", 0, 0, "", 0), "1");
}

TEST_F(ReadStaticJsonTest, TheSettingsSwitchIsWrittenBackOverTheShippedCopy)
{
    ReadStaticJson settings("data/gameinit.json");
    EXPECT_EQ(settings.select_x_from_Json("music1", 0, 0, "", 0), "0");
    EXPECT_TRUE(logged("no select all_path:" + writableDir() + "data/gameinit.json"));

    // No document is shipped by this test, so these are the game's own settings; they are parsed
    // before the update to show afterwards that the asset did not change.
    const Json::Value shipped = parse(*readFile(assetsDir() + "/data/gameinit.json"));
    settings.update_x_to_Json("music1", 0, "1", 0, "", 0);

    const auto text = writable("data/gameinit.json");
    ASSERT_TRUE(text);
    ASSERT_FALSE(text->empty());
    EXPECT_EQ(text->find('\n'), text->size() - 1) << "one line, then a newline";
    Json::Value expected = shipped;
    expected["music1"] = 1;
    const Json::Value written = parse(*text);
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(written["music1"].isInt());
    EXPECT_EQ(ReadStaticJson("data/gameinit.json").select_x_from_Json("music1", 0, 0, "", 0), "1");
    EXPECT_EQ(parse(*readFile(assetsDir() + "/data/gameinit.json")), shipped);
}

} // namespace
