/*
 * Covers the save database from first start through updates, selects, refusals, damage, loading
 * and parallel writers. SqliteData works on the file in the writable folder, and rows() reads the
 * table through a handle of its own, so stored values can be checked without select_x(). Tests
 * that need the table call check_db() first, which creates it with one starting row that many
 * expected numbers build on. loadPlayer() passes rows to result_palyer_db, which leaves a new
 * record in the global player_sqlite.
 */
#include "game/data/SqliteData.h"
#include "game/data/MySelfFunction.h"
#include "game/data/Player.h"
#include "game/data/ReadStaticJson.h"
#include "tests/support/HeadlessTest.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SqliteDataTest : public eng::testing::HeadlessTest {
protected:
    void TearDown() override
    {
        // player_sqlite is global, so a record left in it would still be there for the next test.
        player_sqlite.reset();
        HeadlessTest::TearDown();
    }

    [[nodiscard]] std::string dbPath() const { return writableDir() + "game_db.db"; }

    // Every column of every row, read past SqliteData.
    std::vector<std::map<std::string, std::string>> rows()
    {
        std::vector<std::map<std::string, std::string>> out;
        sqlite3* db = nullptr;
        EXPECT_EQ(SqliteData::open_db(dbPath(), &db), SQLITE_OK);
        sqlite3_exec(
            db, "select * from user order by id",
            [](void* into, int n, char** values, char** names) {
                auto& list = *static_cast<std::vector<std::map<std::string, std::string>>*>(into);
                auto& row = list.emplace_back();
                for (int i = 0; i < n; ++i) {
                    // SQL NULL arrives as a null pointer, from which a std::string must not be
                    // built; the marker also keeps NULL apart from empty text.
                    row[names[i]] = values[i] ? values[i] : "<null>";
                }
                return 0;
            },
            &out, nullptr);
        sqlite3_close(db);
        return out;
    }

    void freshDatabase()
    {
        // check_db() leaves an existing row alone, so the file has to go for the starting values
        // to come back.
        fs::remove(dbPath());
        SqliteData().check_db();
    }

    void loadPlayer(const char* sql = "select * from user where id=1")
    {
        sqlite3* db = nullptr;
        // A failed ASSERT leaves this helper but not the calling test, so a caller has to test
        // player_sqlite itself before using it.
        ASSERT_EQ(SqliteData::open_db(dbPath(), &db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, result_palyer_db, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }
};

std::vector<float> floats(const eng::ValueVector& values)
{
    std::vector<float> out;
    for (const auto& v : values) {
        out.push_back(v.asFloat());
    }
    return out;
}

TEST_F(SqliteDataTest, FirstStartCreatesTheTableAndThePlayersRow)
{
    SqliteData data;
    EXPECT_EQ(data.get_db_path(), writableDir() + "game_db.db");
    data.check_db();
    EXPECT_TRUE(fs::exists(dbPath()));
    EXPECT_TRUE(logged("create_table sucess"));
    EXPECT_TRUE(logged("insert_data sucess"));

    const std::map<std::string, std::string> expected = {
        {"id", "1"},
        {"account", "guest"},
        {"passwords", "<null>"},
        {"name", "user"},
        {"online", "0"},
        {"lev", "1"},
        {"exp", "1"},
        {"huoli", "120"},
        {"gold", "999999"},
        {"rmb", "51"},
        {"stone", "0"},
        {"vip", "0"},
        {"tfwnum", "5"},
        {"zhangjie", "1"},
        {"guanka", "1"},
        {"havedSold", "301,25"},
        {"haveHero", "401,402,405"},
        {"ishavehero", "1,1,1"},
        {"heroDay", "7,7,7"},
        {"herostoptime", "1463147706,1463147706,1463147706"},
        {"heroSkillid", "1,2,5"},
        {"heroSkillLevel", "1,1,1"},
        {"currentEnergy", "8000,8000,8000"},
        {"lastSelected", "301,25,401"},
        {"touXiangid", "1"},
        {"touXiangKuangid", "1"},
    };
    const auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], expected);

    // Integer columns hold integers, so arithmetic on them stays exact.
    sqlite3* db = nullptr;
    ASSERT_EQ(SqliteData::open_db(dbPath(), &db), SQLITE_OK);
    char** table = nullptr;
    int nrow = 0;
    int ncol = 0;
    ASSERT_EQ(sqlite3_get_table(db, "select typeof(gold), typeof(tfwnum), typeof(havedSold) from user", &table, &nrow,
                                &ncol, nullptr),
              SQLITE_OK);
    ASSERT_EQ(nrow, 1);
    // The table comes back as one flat array with the three column names first, so the values of
    // the only row are at 3, 4 and 5.
    EXPECT_STREQ(table[3], "integer");
    EXPECT_STREQ(table[4], "integer");
    EXPECT_STREQ(table[5], "text");
    sqlite3_free_table(table);
    sqlite3_close(db);
}

TEST_F(SqliteDataTest, SecondStartKeepsTheOneRow)
{
    SqliteData().check_db();
    ASSERT_EQ(SqliteData().update_x("gold", "777", 0, 2, 1, "user"), 0);
    clearLog();

    SqliteData().check_db();
    // Creating the table again fails on a later start, and no starting row is inserted after that,
    // so the saved gold of 777 stays.
    EXPECT_TRUE(logged("create_table faile SqliteData 35.msgerror:table user already exists"));
    EXPECT_FALSE(logged("create_table sucess"));
    EXPECT_FALSE(logged("insert_data sucess"));
    const auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].at("gold"), "777");
}

TEST_F(SqliteDataTest, TheDefaultAccountComesFromTheSettingsAndThePasswordIsNeitherStoredNorLogged)
{
    const std::string secret = "Qx7-Secret-Pw";
    ReadStaticJson settings("data/gameinit.json");
    // The settings must be saved before check_db(), which takes the account for the new row from
    // them.
    settings.update_x_to_Json("defaultAccount", 1, "tester01", 0, "", 0);
    settings.update_x_to_Json("defaultPassword", 1, secret, 0, "", 0);
    // Cleared after the settings are written, so the search at the end covers lines logged by the
    // database code.
    clearLog();

    SqliteData data;
    data.check_db();
    const auto all = rows();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].at("account"), "tester01");
    EXPECT_EQ(all[0].at("passwords"), "<null>");
    EXPECT_EQ(data.select_x("passwords", 1, "user"), "");
    // The raw bytes are searched because a value could lie in the file without being returned by a
    // query.
    std::ifstream file(data.get_db_path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find(secret), std::string::npos) << "the save file holds the password";
    data.update_x("gold", "1", 0, 0, 1, "user");
    for (const auto& line : logLines()) {
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(SqliteDataTest, ASaveThatIsNoDatabaseIsKeptAsideAndANewOneBegins)
{
    SqliteData data;
    // Has no SQLite header, so the file exists but is not accepted as a database. It has to be
    // moved aside byte for byte, not overwritten.
    const std::string garbage(4096, '\x5a');
    std::ofstream(data.get_db_path(), std::ios::binary) << garbage;
    data.check_db();
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_TRUE(logged("is damaged; kept as " + data.get_db_path() + ".damaged"));
    std::ifstream kept(data.get_db_path() + ".damaged", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), garbage);
    // A sound save is left as it is.
    clearLog();
    data.update_x("gold", "5", 0, 2, 1, "user");
    data.check_db();
    EXPECT_EQ(data.select_x("gold", 1, "user"), "5");
    EXPECT_FALSE(logged("is damaged"));
}

TEST_F(SqliteDataTest, UpdatesChangeOneColumnOfOneRow)
{
    struct Case {
        std::string column;
        std::string value;
        int kind;
        int operation;
        std::string after;
    };
    // Kind 0 is a number and kind 1 is text; operation 0 adds, 1 subtracts and 2 sets. From the
    // starting rmb of 51, subtracting 30 gives 21 and adding -5 gives 46. Column names match in
    // either case and spaces around a number are dropped, so " 7 " is stored as 7.
    const std::vector<Case> cases = {
        {"tfwnum", "1", 0, 0, "6"},
        {"rmb", "30", 0, 1, "21"},
        {"rmb", "-5", 0, 0, "46"},
        {"gold", "12345", 0, 2, "12345"},
        {"gold", " 7 ", 0, 2, "7"},
        {"GOLD", "1", 0, 1, "999998"},
        {"stone", "2.5", 0, 0, "2.5"},
        {"havedSold", "301,25,27", 1, 2, "301,25,27"},
        {"heroDay", "7,30,7", 1, 2, "7,30,7"},
        {"name", "", 1, 2, ""},
        {"havedSold", ",27", 1, 0, "havedSold + ,27"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column + " " + c.value);
        // Each expected value is worked out from the starting row, so changes must not add up
        // across cases.
        freshDatabase();
        SqliteData data;
        EXPECT_EQ(data.update_x(c.column, c.value, c.kind, c.operation, 1, "user"), 0);
        EXPECT_EQ(data.select_x(c.column, 1, "user"), c.after);
        EXPECT_EQ(rows().size(), 1u);
    }
    EXPECT_FALSE(logged("what the fuck:sqliteDataa update_x()"));
}

TEST_F(SqliteDataTest, RefusesUnknownColumnsTablesAndNonNumbers)
{
    struct Case {
        std::string column;
        std::string value;
        int kind;
        int operation;
        std::string table;
    };
    // Column and table must be known names, so an expression or a second statement in their place
    // is refused, and so is sqlite_master although SQLite has it. A numeric value must be a plain
    // decimal number: "0x10", "nan" and empty text fail. The last three rows give a kind or an
    // operation outside the known ones.
    const std::vector<Case> cases = {
        {"nosuch", "1", 0, 2, "user"},
        {"gold = 0, rmb", "1", 0, 2, "user"},
        {"gold=gold", "1", 0, 0, "user"},
        {"gold; drop table user; --", "1", 0, 2, "user"},
        {"", "1", 0, 2, "user"},
        {"*", "1", 0, 2, "user"},
        {"gold", "1", 0, 2, "user; drop table user"},
        {"gold", "1", 0, 2, "sqlite_master"},
        {"gold", "1", 0, 2, ""},
        {"gold", "1; drop table user", 0, 2, "user"},
        {"gold", "1 where 0=1", 0, 0, "user"},
        {"gold", "gold * 2", 0, 2, "user"},
        {"gold", "abc", 0, 2, "user"},
        {"gold", "", 0, 2, "user"},
        {"gold", "0x10", 0, 2, "user"},
        {"gold", "nan", 0, 2, "user"},
        {"gold", "1", 2, 2, "user"},
        {"gold", "1", 0, 3, "user"},
        {"gold", "1", 0, -1, "user"},
    };
    SqliteData().check_db();
    const auto before = rows();
    SqliteData data;
    for (const auto& c : cases) {
        // Without this the refusal logged for an earlier row would satisfy the check.
        clearLog();
        EXPECT_EQ(data.update_x(c.column, c.value, c.kind, c.operation, 1, c.table), 1)
            << c.column << " | " << c.value << " | " << c.table;
        EXPECT_TRUE(logged("SqliteData update_x refused")) << c.column << " | " << c.value << " | " << c.table;
    }
    EXPECT_EQ(rows(), before);
}

TEST_F(SqliteDataTest, SelectsReadOneCellAndExplainRefusals)
{
    SqliteData().check_db();
    SqliteData data;
    MySelfFunction f;
    const std::vector<std::pair<std::string, std::string>> cells = {
        {"gold", "999999"}, {"havedSold", "301,25"}, {"passwords", ""}, {"touXiangid", "1"}, {"Rmb", "51"}};
    for (const auto& [column, value] : cells) {
        EXPECT_EQ(data.select_x(column, 1, "user"), value) << column;
    }
    // No row has id 2, and that gives an empty string rather than an error text.
    EXPECT_EQ(data.select_x("gold", 2, "user"), "");

    // A refused select returns its message as the result. Callers that read the result with
    // stringToNum() get 0, because the message does not start with a number.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"nosuch", "no such column: nosuch"},
        {"gold from user; drop table user; --", "no such column: gold from user; drop table user; --"},
        {"count(*)", "no such column: count(*)"},
    };
    for (const auto& [column, message] : refused) {
        const std::string result = data.select_x(column, 1, "user");
        EXPECT_EQ(result, message);
        EXPECT_EQ(f.stringToNum(result), 0);
    }
    EXPECT_EQ(data.select_x("gold", 1, "sqlite_master"), "no such table: sqlite_master");
    EXPECT_TRUE(logged("SqliteData select_x refused column:nosuch"));
    EXPECT_EQ(rows().size(), 1u);
}

TEST_F(SqliteDataTest, HostileTextIsStoredVerbatim)
{
    // The value must reach the database as data. "gold" is in the list because SQLite takes a
    // double-quoted word as a column name where one matches, so a value pasted between double
    // quotes would store 999999 instead.
    const std::vector<std::string> values = {
        "O'Brien",
        "say \"hi\"",
        "x\"; drop table user; --",
        "'); delete from user; --",
        "\" where id =2 or \"1\"=\"1",
        "gold",
        "%s%n%d",
        "301,25;27",
        "\xe4\xb8\xad\xe6\x96\x87",
    };
    SqliteData().check_db();
    SqliteData data;
    for (const auto& value : values) {
        ASSERT_EQ(data.update_x("name", value, 1, 2, 1, "user"), 0) << value;
        EXPECT_EQ(data.select_x("name", 1, "user"), value);
        const auto all = rows();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].at("name"), value);
        EXPECT_EQ(all[0].at("gold"), "999999");
    }
}

TEST_F(SqliteDataTest, ADatabaseThatCannotBeOpenedIsLoggedAndRefused)
{
    // A folder at the path of the database file makes opening it fail.
    fs::create_directories(dbPath());
    SqliteData data;
    data.check_db();
    EXPECT_TRUE(logged("sqliteData 11 faile"));
    EXPECT_FALSE(logged("create_table sucess"));
    EXPECT_EQ(data.select_x("gold", 1, "user"), "");
    EXPECT_EQ(data.update_x("gold", "1", 0, 0, 1, "user"), 1);
}

TEST_F(SqliteDataTest, LoadingTheRowReplacesTheCurrentRecord)
{
    SqliteData().check_db();
    SqliteData data;
    ASSERT_EQ(data.update_x("gold", "500", 0, 2, 1, "user"), 0);
    ASSERT_EQ(data.update_x("havedSold", "301,25,27", 1, 2, 1, "user"), 0);
    ASSERT_EQ(data.update_x("name", "hero", 1, 2, 1, "user"), 0);
    ASSERT_EQ(data.update_x("heroDay", "0,12,7", 1, 2, 1, "user"), 0);

    loadPlayer();
    ASSERT_TRUE(player_sqlite);
    const Player& p = *player_sqlite;
    EXPECT_EQ(p.get_id(), 1);
    EXPECT_EQ(p.get_name(), "hero");
    EXPECT_EQ(p.get_lev(), 1);
    EXPECT_EQ(p.get_exp(), 1);
    EXPECT_EQ(p.get_gold(), 500);
    EXPECT_EQ(p.get_rmb(), 51);
    EXPECT_EQ(p.get_stone(), 0);
    EXPECT_EQ(p.get_tfwnum(), 5);
    EXPECT_EQ(p.get_vip(), 0);
    EXPECT_EQ(p.get_zhangjie_num(), 1);
    EXPECT_EQ(p.get_guanka_num(), 1);
    EXPECT_EQ(p.get_huoli(), 120);
    EXPECT_EQ(p.get_touxiang_id(), 1);
    EXPECT_EQ(floats(p.get_haved_sold()), (std::vector<float>{301, 25, 27}));
    EXPECT_EQ(floats(p.get_haved_hero()), (std::vector<float>{401, 402, 405}));
    EXPECT_EQ(floats(p.get_ishave_hero()), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(floats(p.get_heroday()), (std::vector<float>{0, 12, 7}));
    EXPECT_EQ(floats(p.get_hero_skill_id()), (std::vector<float>{1, 2, 5}));
    EXPECT_EQ(floats(p.get_hero_skill_start_level()), (std::vector<float>{1, 1, 1}));
    EXPECT_EQ(floats(p.get_currentEnergy()), (std::vector<float>{8000, 8000, 8000}));
    // Only the count is compared; as a float a time such as 1463147706 is rounded, since floats of
    // that size are 128 apart.
    EXPECT_EQ(p.get_hero_stop_time().size(), 3u);

    // Screens keep the record they were given; the next load makes a new one.
    eng::RefPtr<Player> given = player_sqlite;
    given->set_gold(1);
    loadPlayer();
    EXPECT_NE(player_sqlite.get(), given.get());
    EXPECT_EQ(player_sqlite->get_gold(), 500);
    EXPECT_EQ(given->get_gold(), 1);
}

TEST_F(SqliteDataTest, TheRowCallbackTakesOnlyColumnsInTableOrder)
{
    SqliteData().check_db();
    // Four columns come back, so only the table's first four names are looked
    // for: id and name are found in order, gold (ninth in the table) is not.
    loadPlayer("select id, name, gold, rmb from user where id=1");
    ASSERT_TRUE(player_sqlite);
    EXPECT_EQ(player_sqlite->get_id(), 1);
    EXPECT_EQ(player_sqlite->get_name(), "user");
    EXPECT_EQ(player_sqlite->get_gold(), 0);
    EXPECT_EQ(player_sqlite->get_rmb(), 0);
    // A list column that was not filled holds one 0, not nothing, the same as
    // string_to_valueVector() gives for empty text.
    EXPECT_EQ(floats(player_sqlite->get_haved_sold()), (std::vector<float>{0}));
}

TEST_F(SqliteDataTest, ConcurrentGoldWritersLoseNothing)
{
    SqliteData().check_db();
    constexpr int kWrites = 150;
    std::vector<SqliteData> writers(2);
    std::vector<int> failures(writers.size(), 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < writers.size(); ++t) {
        // t is captured by value because the loop changes it while the thread may already run;
        // each thread then uses its own writer and its own failure counter, so these need no lock.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kWrites; ++i) {
                failures[t] += writers[t].update_x("gold", "1", 0, 0, 1, "user");
            }
        });
    }
    // The main thread keeps reading meanwhile, as the battle screens do.
    SqliteData reader;
    MySelfFunction f;
    int last = 0;
    for (int i = 0; i < 50; ++i) {
        const int gold = f.stringToNum(reader.select_x("gold", 1, "user"));
        // Gold only grows here, so a lower reading means a lost update or a failed read; an error
        // text would count as 0. ASSERT would leave the test with threads still running, and
        // destroying a joinable std::thread ends the program.
        EXPECT_GE(gold, last);
        last = gold;
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, (std::vector<int>{0, 0}));
    // Two writers adding 1 for 150 times each bring 999999 to 1000299.
    EXPECT_EQ(reader.select_x("gold", 1, "user"), std::to_string(999999 + 2 * kWrites));
    EXPECT_FALSE(logged("database is locked"));
}

} // namespace
