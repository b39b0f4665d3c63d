/*
 * Follows server texts through the dispatcher: pushMsg queues a text, a timed drain takes it out
 * as game time advances, and the part before the first comma chooses its route. Most kinds are
 * posted as a notification with the text as payload. Chat records are posted while the chat is
 * open and otherwise parsed and kept in liaoTian_vector. That list and the check for an open chat
 * are static, shared by all dispatchers in the process, so the fixture sets them up and clears
 * them around each test. Tests must step time after a push before they look for a result.
 */
#include "game/net/socketMsgManger.h"

#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "tests/support/HeadlessTest.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Posted = std::vector<std::pair<std::string, std::string>>;

// Records every notification the dispatcher can post.
class Dispatch : public eng::testing::HeadlessTest {
protected:
    void SetUp() override
    {
        HeadlessTest::SetUp();
        socketMsgManger::liaoTian_vector.clear();
        socketMsgManger::set_liaoTian_open_check([this] { return chatOpen; });
        auto& center = eng::Director::getInstance().getNotificationCenter();
        for (const char* name : {"to_LayerResultFromServer", "to_LayerLiaoTian", "to_LayerBuyRmb"}) {
            // A payload that is not a RefString is recorded as "<no text>", so a wrong type fails
            // a comparison instead of crashing the test.
            center.addObserver(this, name, [this, name](eng::Ref* payload) {
                auto* text = dynamic_cast<eng::RefString*>(payload);
                posted.emplace_back(name, text ? text->getString() : "<no text>");
            });
        }
        manager = socketMsgManger::create();
        ASSERT_TRUE(manager);
    }
    void TearDown() override
    {
        manager.reset();
        // The check captured this fixture. Being static it would outlive the fixture and read
        // chatOpen from a destroyed object.
        socketMsgManger::set_liaoTian_open_check({});
        socketMsgManger::liaoTian_vector.clear();
        HeadlessTest::TearDown();
    }

    eng::RefPtr<socketMsgManger> manager;
    // Read through the captured pointer whenever the dispatcher asks, so a test can open or close
    // the chat between messages.
    bool chatOpen = false;
    Posted posted;
};

// A header of three comma fields, then nine fields split by bars. Among them are the sender 12,
// the receiver -1, the text, the picture number 3, the name and, last, the server time.
const char* const kChat = "7,3,0|12|-1|hello|3|1|0|2|Rin|1700000123";

TEST_F(Dispatch, FirstFieldChoosesTheRoute)
{
    struct Case {
        const char* text;
        bool chatOpen;
        const char* notification; // nullptr: stored as a chat record
    };
    // The kind is compared as a whole: "160" does not go where "16" goes, and a text without a
    // comma is its own kind. kChat appears twice because its route depends on whether the chat is
    // open.
    const Case cases[] = {
        {"70,5,1", false, "to_LayerResultFromServer"},
        {"9,4,2|95", false, "to_LayerResultFromServer"},
        {"ok,8,0", false, "to_LayerResultFromServer"},
        {"ok", false, "to_LayerResultFromServer"},
        {"16,0,50", false, "to_LayerBuyRmb"},
        {"160,1,0", false, "to_LayerResultFromServer"},
        {kChat, true, "to_LayerLiaoTian"},
        {kChat, false, nullptr},
        {"7|x", false, "to_LayerResultFromServer"}, // "7|x" is not "7": the kind ends at a comma only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The rows share one dispatcher, so what an earlier row posted or stored would spoil the
        // counts below.
        posted.clear();
        socketMsgManger::liaoTian_vector.clear();
        chatOpen = c.chatOpen;
        manager->pushMsg(c.text);
        stepSeconds(0.1);
        if (c.notification) {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0].first, c.notification);
            // Posted texts get ",server" appended, which tells observers where the text came from.
            EXPECT_EQ(posted[0].second, std::string(c.text) + ",server");
            EXPECT_TRUE(socketMsgManger::liaoTian_vector.empty());
        } else {
            EXPECT_TRUE(posted.empty());
            ASSERT_EQ(socketMsgManger::liaoTian_vector.size(), 1u);
        }
        EXPECT_TRUE(logged(std::string("msg:") + c.text));
    }
}

TEST_F(Dispatch, ChatRecordWhileTheChatIsClosedBecomesOneStoredRecord)
{
    manager->pushMsg(kChat);
    stepSeconds(0.1);
    ASSERT_EQ(socketMsgManger::liaoTian_vector.size(), 1u);
    const LiaoTian& record = socketMsgManger::liaoTian_vector[0];
    EXPECT_EQ(record.get_from_who_id(), "12");
    EXPECT_EQ(record.get_to_who_id(), "-1");
    EXPECT_EQ(record.get_conten_s(), "hello");
    // The record keeps a file path built from the picture number, not the number itself.
    EXPECT_EQ(record.get_sender_touxiang_path(), "TouXiang/touXiang3.png");
    EXPECT_EQ(record.get_from_who_name(), "Rin");
    EXPECT_EQ(record.get_in_server_time(), 1700000123);
}

TEST_F(Dispatch, AFloodOfChatRecordsKeepsOnlyTheNewest)
{
    const size_t cap = socketMsgManger::kMaxStoredChatRecords;
    for (size_t n = 0; n < cap + 50; ++n) {
        manager->pushMsg("7,0,0|12|-1|line " + std::to_string(n) + "|3|1|0|0|Rin|1700000123");
    }
    stepSeconds(0.1);
    ASSERT_EQ(socketMsgManger::liaoTian_vector.size(), cap);
    EXPECT_EQ(socketMsgManger::liaoTian_vector.front().get_conten_s(), "line 50");
    EXPECT_EQ(socketMsgManger::liaoTian_vector.back().get_conten_s(), "line " + std::to_string(cap + 49));
}

TEST_F(Dispatch, MalformedChatRecordsAreDroppedAndLogged)
{
    struct Case {
        const char* text;
        const char* line;
    };
    // The header is checked before the payload: "7" is of the chat kind but has one header field
    // of three. In the last row the picture field is no number, and since a path is built from it,
    // the record is refused whole.
    const Case cases[] = {
        {"7,3|12|-1|hello|3|1|0|2|Rin|1", "header has 2 fields"},
        {"7", "header has 1 fields"},
        {"7,3,0|12|-1|hello|3|1|0|2|Rin", "8 payload fields, 9 needed"},
        {"7,3,0", "0 payload fields, 9 needed"},
        {"7,3,0|12|-1|hi|../../../../etc/hosts|1|0|2|Rin|1", "not a picture number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clearLog();
        manager->pushMsg(c.text);
        stepSeconds(0.1);
        EXPECT_TRUE(socketMsgManger::liaoTian_vector.empty());
        EXPECT_TRUE(posted.empty());
        EXPECT_TRUE(logged(c.line));
        EXPECT_TRUE(logged("chat record dropped"));
    }
}

TEST_F(Dispatch, QueueIsDrainedEveryTwentiethOfASecondInArrivalOrder)
{
    manager->pushMsg("9,1,2|5");
    // Goes to another notification than its neighbours, so the test covers the order across routes
    // as well as within one.
    manager->pushMsg("16,2,30");
    manager->pushMsg("10,3,1|1|2");
    stepFrames(1);
    stepFrames(1); // about 0.033 s of game time: not yet
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(manager->queued_count(), 3u);
    // Brings game time from about 0.033 s to about 0.063 s, past the first drain at 0.05 s. That
    // single drain delivers all three texts.
    stepSeconds(0.03);
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0].second, "9,1,2|5,server");
    EXPECT_EQ(posted[1].second, "16,2,30,server");
    EXPECT_EQ(posted[2].second, "10,3,1|1|2,server");
    EXPECT_EQ(manager->queued_count(), 0u);
}

TEST_F(Dispatch, HandlerThatQueuesMoreDoesNotDeadlockAndTheTextWaitsForTheNextDrain)
{
    auto& center = eng::Director::getInstance().getNotificationCenter();
    int seen = 0;
    // The address of seen serves as the observer's key, so this one can be removed without
    // touching the fixture's own observers.
    center.addObserver(&seen, "to_LayerResultFromServer", [&](eng::Ref*) {
        // Queues one text on the first call alone; without the condition each delivery would bring
        // about another.
        if (++seen == 1) {
            manager->pushMsg("9,2,2|1");
        }
    });
    manager->pushMsg("9,1,2|1");
    // Long enough for the drain at 0.05 s but not for the one at 0.10 s, so a second call here
    // would mean the new text was handled in the same drain.
    stepSeconds(0.06);
    EXPECT_EQ(seen, 1);
    stepSeconds(0.06);
    EXPECT_EQ(seen, 2);
    // The handler refers to locals of this test, so it must be gone before they are.
    center.removeAllObservers(&seen);
}

TEST_F(Dispatch, ProcessWideDispatcherDrainsAgainAfterTheEngineWasReset)
{
    socketMsgManger* shared = socketMsgManger::getIstance();
    EXPECT_EQ(shared, socketMsgManger::getIstance());
    shared->pushMsg("11,1,0");
    stepSeconds(0.1);
    ASSERT_EQ(posted.size(), 1u);

    // A fresh engine has a fresh scheduler; the next use of the dispatcher joins it.
    eng::Director::resetInstance();
    eng::Director::getInstance();
    posted.clear();
    // The notification center belongs to the Director, so the observers added in SetUp went with
    // the old one and have to be added again.
    auto& center = eng::Director::getInstance().getNotificationCenter();
    center.addObserver(this, "to_LayerResultFromServer", [this](eng::Ref* payload) {
        posted.emplace_back("to_LayerResultFromServer", dynamic_cast<eng::RefString*>(payload)->getString());
    });
    // The dispatcher outlives the reset, so a pointer taken earlier still leads to the same
    // object.
    EXPECT_EQ(socketMsgManger::getIstance(), shared);
    shared->pushMsg("11,2,0");
    stepSeconds(0.1);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].second, "11,2,0,server");
}

} // namespace
