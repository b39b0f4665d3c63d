// The server's storage on both backends: the same cases against a SQLite file
// and against the throw-away PostgreSQL that scripts/test starts.
#include "tools/gameserver/ServerStore.h"
#include "tests/game/net/NetTestPeers.h"
#include "tests/game/net/TestPostgres.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using lbserver::Balance;
using lbserver::Outcome;
using lbserver::ServerStore;

using Backend = nettest::StoreBackend;

// Runs a test once per backend, with storage of its own: a file in a temporary directory or a
// fresh PostgreSQL schema. The expected balances in the tests start from the rules set here, 1000
// gold, 100 rmb and 10 huoli, unless a test changes them before it creates its player.
class StoreOnBothBackends : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        // The schema has to exist before where() is asked for an address. Without a database the
        // skip in SetUp also keeps the test body from running, so no store is opened on an empty
        // address.
        if (GetParam() == Backend::Postgres) {
            pg = std::make_unique<nettest::PostgresSchema>();
            if (pg->address().empty()) {
                GTEST_SKIP() << pg->skipReason();
            }
        }
        rules.startGold = 1000;
        rules.startRmb = 100;
        rules.startHuoli = 10;
    }

    // A non-null pg is the mark of the PostgreSQL run; raw() branches on the same pointer.
    [[nodiscard]] std::string where() const { return pg ? pg->address() : dir.path("server.db"); }

    // Another connection to the same database, as another server would hold.
    std::unique_ptr<ServerStore> openStore()
    {
        // A function that returns a value cannot use ASSERT_TRUE, so a failed open is reported
        // here and comes back as null. Callers must check the pointer themselves before using it.
        std::string error;
        auto store = ServerStore::open(where(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    // Fixed SQL straight into the database, beside the store.
    bool raw(const std::string& sql)
    {
        if (pg) {
            return pg->run(sql);
        }
        sqlite3* db = nullptr;
        bool ok = sqlite3_open(where().c_str(), &db) == SQLITE_OK &&
                  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        // SQLite can hand back a handle even when opening failed, so the close runs on both
        // outcomes; closing a null handle does nothing.
        sqlite3_close(db);
        return ok;
    }

    nettest::TempDir dir;
    // Stores opened by a test are locals of its body, so they are closed before the fixture goes
    // and drops the schema.
    std::unique_ptr<nettest::PostgresSchema> pg;
    lbserver::ServerRules rules;
};

TEST_P(StoreOnBothBackends, ExchangesPayOnlyWhatTheBalanceHolds)
{
    auto store = openStore();
    ASSERT_TRUE(store);
    const int id = store->createPlayer(rules).value_or(0);
    ASSERT_GT(id, 0);

    struct Case {
        const char* what;
        std::int64_t cost, amount, cap;
        Outcome outcome;
        std::int64_t rmbAfter, huoliAfter;
    };
    // The rows run in order on one player, each starting from the balances the row before left.
    // From 100 rmb and 10 huoli, the first pays 30 for 5 and leaves 70 and 15; the second lands
    // exactly on its cap of 20, which is allowed. A cap of -1 means no cap, which is how the
    // fourth row gets to 21.
    const Case cases[] = {
        {"affordable", 30, 5, -1, Outcome::Done, 70, 15},      {"up to the cap", 20, 5, 20, Outcome::Done, 50, 20},
        {"over the cap", 1, 1, 20, Outcome::OverCap, 50, 20},  {"the whole balance", 50, 1, -1, Outcome::Done, 0, 21},
        {"nothing left", 1, 1, -1, Outcome::NotEnough, 0, 21},
    };
    for (const Case& c : cases) {
        auto result = store->exchange(id, Balance::Rmb, c.cost, Balance::Huoli, c.amount, c.cap);
        EXPECT_EQ(result.outcome, c.outcome) << c.what;
        // Read back after refusals too: an exchange that is not Done must leave both balances as
        // they were.
        auto row = store->player(id);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->rmb, c.rmbAfter) << c.what;
        EXPECT_EQ(row->huoli, c.huoliAfter) << c.what;
        if (c.outcome == Outcome::Done) {
            EXPECT_EQ(result.paid_balance, c.rmbAfter) << c.what;
            EXPECT_EQ(result.gained_balance, c.huoliAfter) << c.what;
        }
    }
    // An id no player has gives Failed, which keeps it apart from a player who is merely short of
    // money.
    EXPECT_EQ(store->exchange(id + 1000, Balance::Rmb, 1, Balance::Gold, 1, -1).outcome, Outcome::Failed);

    // A hero never hired starts from its given days; paying again adds to them.
    auto first = store->heroContract(id, Balance::Gold, 400, 3, 2, 5);
    // The first contract gives 5 + 2 = 7 days and the second adds 2 more to make 9. Gold falls
    // from 1000 to 600 to 200, so the third call cannot pay its 400 and must take nothing.
    EXPECT_EQ(first.outcome, Outcome::Done);
    EXPECT_EQ(first.days, 7);
    EXPECT_EQ(first.balance, 600);
    auto again = store->heroContract(id, Balance::Gold, 400, 3, 2, 5);
    EXPECT_EQ(again.days, 9);
    EXPECT_EQ(store->heroContract(id, Balance::Gold, 400, 3, 2, 5).outcome, Outcome::NotEnough);
    EXPECT_EQ(store->player(id)->gold, 200);

    // topUp answers with the new balance. The exchanges above emptied rmb, so 60 is the whole of
    // it.
    EXPECT_EQ(store->topUp(id, "offer1", 60, 1700000000), 60);
    EXPECT_EQ(store->topUp(id + 1000, "offer1", 60, 1700000000), std::nullopt);
}

TEST_P(StoreOnBothBackends, AccountsAndNamesBelongToOnePlayer)
{
    auto store = openStore();
    ASSERT_TRUE(store);
    const int first = store->createPlayer(rules).value_or(0);
    const int second = store->createPlayer(rules).value_or(0);
    const int third = store->createPlayer(rules).value_or(0);
    ASSERT_GT(third, 0);

    auto registered = store->registerAccount(first, "anna", "hash1");
    EXPECT_EQ(registered.outcome, Outcome::Done);
    EXPECT_EQ(registered.name, "anna");
    EXPECT_EQ(store->registerAccount(second, "anna", "hash2").outcome, Outcome::Taken);
    // The refused second registration must not have replaced the owner or the password hash of the
    // first.
    auto credentials = store->findAccount("anna");
    ASSERT_TRUE(credentials);
    EXPECT_EQ(credentials->player_id, first);
    EXPECT_EQ(credentials->password_hash, "hash1");

    // A name another player holds is not handed out twice.
    EXPECT_EQ(store->rename(second, "bert", 30).outcome, Outcome::Done);
    // The third player still has the full 100 rmb, so it is the name and not the price that stops
    // this rename. The same holds for "anna", a name that was given out by registration.
    EXPECT_EQ(store->rename(third, "bert", 30).outcome, Outcome::Taken);
    EXPECT_EQ(store->rename(third, "anna", 30).outcome, Outcome::Taken);
    // After paying 30 for "bert" the player holds 70, too little for 500. The two checks that
    // follow show that neither the name nor the balance moved.
    EXPECT_EQ(store->rename(second, "carl", 500).outcome, Outcome::NotEnough);
    EXPECT_EQ(store->player(second)->name, "bert");
    EXPECT_EQ(store->player(second)->rmb, 70);
    // Nobody has registered the account "bert", but a player already goes by that name.
    // Registration therefore succeeds and puts the player id behind the name to keep it unique.
    auto bert = store->registerAccount(third, "bert", "hash3");
    EXPECT_EQ(bert.outcome, Outcome::Done);
    EXPECT_EQ(bert.name, "bert_" + std::to_string(third));
}

TEST_P(StoreOnBothBackends, RankingsAndPrivateMessagesWaitingForTheirPlayer)
{
    auto store = openStore();
    ASSERT_TRUE(store);
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(store->createPlayer(rules).value_or(0));
    }
    EXPECT_TRUE(store->raiseProgress(ids[1], 2, 3));
    // Chapter 1 level 9 lies behind 2-3. The call still reports success, and the ranking below
    // shows that the record stayed at 2-3.
    EXPECT_TRUE(store->raiseProgress(ids[1], 1, 9)); // never back
    EXPECT_TRUE(store->raiseProgress(ids[2], 2, 1));
    auto top = store->ranking(1, 2);
    ASSERT_EQ(top.size(), 2U);
    EXPECT_EQ(top[0].name, "user" + std::to_string(ids[1]));
    EXPECT_EQ(top[0].chapter, 2);
    EXPECT_EQ(top[0].level, 3);
    EXPECT_EQ(top[1].rank, 2);
    // The player without progress comes after 2-3 and 2-1 and is third, although the list above
    // stopped at two rows.
    EXPECT_EQ(store->rankOf(1, ids[0]), 3);
    EXPECT_EQ(store->rankOf(7, ids[0]), std::nullopt);

    // Both messages carry the same time, so their order when claimed cannot come from the
    // timestamp. The last argument tells whether the message was already delivered; with false it
    // waits for its player.
    for (const char* text : {"one", "two"}) {
        EXPECT_TRUE(store->addChat({0, ids[0], ids[1], text, 1700000000}, false));
    }
    EXPECT_TRUE(store->addChat({0, ids[0], ids[1], "seen", 1700000000}, true));
    // Claiming through a second connection shows that the waiting messages and their claimed state
    // live in the database, not in one store object.
    auto other = openStore();
    ASSERT_TRUE(other);
    auto waiting = other->claimUndelivered(ids[1]);
    ASSERT_EQ(waiting.size(), 2U);
    EXPECT_EQ(waiting[0].text, "one");
    EXPECT_EQ(waiting[1].text, "two");
    EXPECT_TRUE(store->claimUndelivered(ids[1]).empty()); // claimed once, by one connection
}

TEST_P(StoreOnBothBackends, TwoConnectionsSpendingOneBalanceAtOnceNeverOverspend)
{
    auto a = openStore();
    auto b = openStore();
    ASSERT_TRUE(a && b);
    // Has to come before createPlayer, which takes the opening balance from the rules.
    rules.startRmb = 1000;
    const int id = a->createPlayer(rules).value_or(0);
    ASSERT_GT(id, 0);

    // Each side tries to spend the whole balance in steps of 7, and to top up now and then.
    constexpr int kTries = 200;
    // Both threads count into these, hence atomics. Each side tries a top-up at i = 0, 50, 100 and
    // 150. If all eight succeed, 1000 + 24 rmb pay for 146 purchases of 7 and leave 2, far fewer
    // than the 400 attempts, so the balance does run out.
    std::atomic<int> spent{0};
    std::atomic<int> failed{0};
    std::atomic<std::int64_t> toppedUp{0};
    auto spend = [&](ServerStore& store) {
        for (int i = 0; i < kTries; ++i) {
            auto result = store.exchange(id, Balance::Rmb, 7, Balance::Gold, 1, -1);
            if (result.outcome == Outcome::Done) {
                ++spent;
                EXPECT_GE(result.paid_balance, 0);
            } else if (result.outcome != Outcome::NotEnough) {
                // Running out of money is expected. Any other outcome would mean that contention
                // between the two connections reached the caller.
                ++failed;
            }
            if (i % 50 == 0 && store.topUp(id, "offer", 3, 1700000000)) {
                toppedUp += 3;
            }
        }
    };
    // std::thread copies its arguments, so std::ref is needed to give each thread its own open
    // store by reference.
    std::thread one(spend, std::ref(*a));
    std::thread two(spend, std::ref(*b));
    one.join();
    two.join();

    auto row = a->player(id);
    ASSERT_TRUE(row);
    EXPECT_GE(row->rmb, 0);
    EXPECT_EQ(row->rmb, 1000 + toppedUp.load() - 7 * spent.load()) << "a purchase was lost or counted twice";
    // One gold per purchase gives a second count of the sales, independent of the rmb total.
    EXPECT_EQ(row->gold, 1000 + spent.load());
    EXPECT_LT(row->rmb, 7); // the balance was spent down, not left by failures
    EXPECT_EQ(failed.load(), 0);
}

TEST_P(StoreOnBothBackends, SchemaIsMigratedOnceAndANewerOneIsRefused)
{
    {
        // The inner block closes this store before the next one opens the same database.
        auto store = openStore();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->schemaVersion(), 2);
        ASSERT_TRUE(store->createPlayer(rules));
    }
    {
        auto reopened = openStore();
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->schemaVersion(), 2);
        // The first player of a fresh database has id 1; finding it again shows that reopening did
        // not rebuild the tables.
        EXPECT_TRUE(reopened->playerExists(1)); // kept, not created again
    }
    // 99 is above the version 2 this store writes, so opening must fail and say why rather than
    // work on an unknown layout.
    ASSERT_TRUE(raw("UPDATE schema_version SET version = 99"));
    std::string error;
    EXPECT_FALSE(ServerStore::open(where(), error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

// The name function supplies the suffix of each test's name, which GoogleTest requires to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, StoreOnBothBackends, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         nettest::backendName);

// A file from before the schema was versioned keeps its players.
TEST(SqliteStore, AnUnversionedFileIsTakenOverWithItsRows)
{
    nettest::TempDir dir;
    const std::string path = dir.path("old.db");
    sqlite3* db = nullptr;
    // Built by hand with a players table and no schema_version table, so the store has to
    // recognise the layout without a version number.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE players (id INTEGER PRIMARY KEY AUTOINCREMENT, account TEXT UNIQUE, "
                           "password_hash TEXT, name TEXT NOT NULL, picture INTEGER NOT NULL DEFAULT 0, "
                           "frame INTEGER NOT NULL DEFAULT 0, gold INTEGER NOT NULL DEFAULT 0, "
                           "rmb INTEGER NOT NULL DEFAULT 0, huoli INTEGER NOT NULL DEFAULT 0, "
                           "chapter INTEGER NOT NULL DEFAULT 1, level INTEGER NOT NULL DEFAULT 1);"
                           "INSERT INTO players (name, rmb) VALUES ('old', 42);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    std::string error;
    auto store = ServerStore::open(path, error);
    ASSERT_TRUE(store) << error;
    EXPECT_EQ(store->schemaVersion(), 2);
    ASSERT_TRUE(store->player(1));
    EXPECT_EQ(store->player(1)->rmb, 42);
    EXPECT_TRUE(store->addChat({0, 1, -1, "hello", 1}, true)); // the tables it lacked are there now
}

TEST(PostgresStore, AnUnreachableDatabaseIsReportedNotEntered)
{
    std::string error;
    // libpq takes a host that begins with a slash as a directory of Unix sockets, so the attempt
    // fails locally without a name lookup or network wait.
    EXPECT_FALSE(ServerStore::open("postgresql://nobody@/none?host=/nonexistent-lanebattle", error));
    EXPECT_NE(error.find("cannot connect to PostgreSQL"), std::string::npos) << error;
}

} // namespace
