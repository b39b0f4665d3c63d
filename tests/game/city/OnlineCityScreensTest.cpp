#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextAtlas.h"
#include "game/city/LayerLiaoTian.h"
#include "game/city/LayerRank.h"
#include "game/net/CampaignProgress.h"
#include "game/net/LayerRegistered.h"
#include "game/net/Msg.h"
#include "tests/game/net/OnlineTestSupport.h"

namespace {

using onlinetest::OnlineTest;

// A chat record as the server pushes it: from, to, text, pictures, name, time.
std::string record(int num, const std::string& from, const std::string& to, const std::string& text,
                   const std::string& name)
{
    return "7," + std::to_string(num) + ",0|" + from + "|" + to + "|" + text + "|1|0|2|0|" + name + "|1700000000";
}

class Chat : public OnlineTest {
protected:
    LayerLiaoTian* openChat(const std::string& my_id)
    {
        auto* parent = root ? root.get() : openScene();
        chat = LayerLiaoTian::create();
        parent->addChild(chat);
        director().getNotificationCenter().postNotification(LayerLiaoTian::kOpenNotification,
                                                            eng::RefString::create(my_id).get());
        return chat.get();
    }
    // The texts of a list's rows, top first.
    static std::vector<std::string> rows(eng::ListView* list)
    {
        std::vector<std::string> out;
        for (const auto& item : list->getItems()) {
            auto* label = dynamic_cast<eng::Label*>(item->getChildByName("lt_text"));
            out.push_back(label ? label->getString() : "?");
        }
        return out;
    }
    static eng::Node* talkButton(eng::ListView* list, size_t row)
    {
        return list->getItems().at(row)->getChildByName("lt_siliao");
    }
    void push(const std::string& text) { socketMsgManger::getIstance()->sendMsg(socketMsgManger::kChat, text); }

    eng::RefPtr<LayerLiaoTian> chat;
};

TEST_F(Chat, StoredRecordsFillTheTabsAndPushesWhileOpenAreDrawnAtOnce)
{
    // Closed: the dispatcher keeps the records.
    push(record(1, "5", "-1", "hello all", "Bob"));
    push(record(2, "5", "9", "psst", "Bob"));
    push(record(3, "9", "-1", "mine", "Me"));
    ASSERT_EQ(socketMsgManger::liaoTian_vector.size(), 3u);

    LayerLiaoTian* screen = openChat("9");
    EXPECT_TRUE(LayerLiaoTian::is_open);
    // Public rows, newest at the top; a private record waits for its tab.
    EXPECT_EQ(rows(screen->get_public_list()), (std::vector<std::string>{"mine", "hello all"}));
    EXPECT_FALSE(talkButton(screen->get_public_list(), 0)->isVisible()) << "no private talk with oneself";
    EXPECT_TRUE(talkButton(screen->get_public_list(), 1)->isVisible());

    // Open: a public push is drawn at once; a private one is stored for its tab.
    push(record(4, "6", "-1", "new here", "Cai"));
    push(record(5, "6", "9", "private news", "Cai"));
    EXPECT_EQ(rows(screen->get_public_list()).front(), "new here");
    EXPECT_EQ(rows(screen->get_public_list()).size(), 3u);
    EXPECT_EQ(socketMsgManger::liaoTian_vector.size(), 5u);
    shot("chat_public");

    ASSERT_TRUE(tapNode("img_LtBq2"));
    EXPECT_EQ(screen->get_lt_type(), 1);
    EXPECT_EQ(rows(screen->get_private_list()), (std::vector<std::string>{"private news", "psst"}));
    EXPECT_FALSE(screen->get_public_list()->isVisible());

    // A malformed push is dropped.
    push("7,6,0|6|-1|short");
    EXPECT_EQ(socketMsgManger::liaoTian_vector.size(), 5u);
    EXPECT_TRUE(logged("LayerLiaoTian: chat record dropped: 7,6,0|6|-1|short"));

    // Touching a sender's picture empties the store; the tabs then show nothing.
    auto* picture =
        dynamic_cast<eng::Button*>(screen->get_private_list()->getItems().front()->getChildByName("lt_touxiang"));
    ASSERT_NE(picture, nullptr);
    stepFrame(0.01f);
    tap(worldCenterOf(*picture));
    EXPECT_TRUE(socketMsgManger::liaoTian_vector.empty());
    EXPECT_TRUE(logged("nimei"));
    ASSERT_TRUE(tapNode("img_LtBq1"));
    EXPECT_TRUE(screen->get_public_list()->getItems().empty());

    ASSERT_TRUE(tapNode("Button_close"));
    EXPECT_FALSE(LayerLiaoTian::is_open);
    push(record(7, "5", "-1", "after close", "Bob"));
    EXPECT_EQ(socketMsgManger::liaoTian_vector.size(), 1u);
}

TEST_F(Chat, MessageLengthsAreCheckedBeforeSending)
{
    const std::pair<std::string, int> cases[] = {{"", 0}, {std::string(60, 'a'), 3}, {std::string(61, 'a'), 2}};
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(LayerLiaoTian::check_lt_s(text), expected) << text.size();
    }
    openChat("1");
    const int before = Msg::get_msgNum();
    type("TextField_LT", std::string(61, 'a'));
    ASSERT_TRUE(tapNode("Button_ltsend"));
    EXPECT_TRUE(hintShown(24));
    type("TextField_LT", "");
    ASSERT_TRUE(tapNode("Button_ltsend"));
    EXPECT_TRUE(hintShown(22));
    EXPECT_EQ(Msg::get_msgNum(), before);
}

// The game and a second player on the reference server talk in public and in
// private; the game's side is played through touches.
TEST_F(Chat, TwoPlayersTalkInPublicAndInPrivateThroughTheServer)
{
    startServer();
    openScene();
    // The game signs up, so it knows its own player id.
    auto dialog = LayerRegistered::create();
    root->addChild(dialog);
    type("TextField_account_in", "gamer");
    type("TextField_pass_in", "pw");
    type("TextField_repass_in", "pw");
    ASSERT_TRUE(tapNode("Button_ok"));
    ASSERT_TRUE(runUntil([] { return !LayerRegistered::stored_player_id().empty(); }));
    const std::string me = LayerRegistered::stored_player_id();

    nettest::RawClient bob(server->port());
    ASSERT_TRUE(bob.send(nettest::request(14, 1, 0, -1, "bob", "pw,pw")));
    const std::string signedIn = bob.receiveAtLeast(10, 5000);
    ASSERT_EQ(signedIn.rfind("14,1,0|bob|", 0), 0u) << signedIn;
    const std::string bobId = signedIn.substr(std::string("14,1,0|bob|").size());

    LayerLiaoTian* screen = openChat(me);
    ASSERT_TRUE(runUntil([] { return ServerConnector::is_online(); }));

    // The game says hello to everyone; bob gets the record, the game draws its own.
    type("TextField_LT", "hello from the game");
    ASSERT_TRUE(tapNode("Button_ltsend"));
    const std::string toBob = bob.receiveAtLeast(20, 5000);
    EXPECT_NE(toBob.find("|" + me + "|-1|hello from the game|"), std::string::npos) << toBob;
    ASSERT_TRUE(runUntil([&] { return !rows(screen->get_public_list()).empty(); }));
    EXPECT_EQ(rows(screen->get_public_list()).front(), "hello from the game");
    EXPECT_TRUE(hintShown(23)) << "sent";

    // Bob answers in public; the open chat draws it at once.
    ASSERT_TRUE(bob.send(nettest::request(7, 2, -1, -1, "hi gamer", "")));
    ASSERT_TRUE(runUntil([&] { return rows(screen->get_public_list()).front() == "hi gamer"; }));
    EXPECT_TRUE(talkButton(screen->get_public_list(), 0)->isVisible());
    bob.receiveAtLeast(10, 300); // bob's own answer and record

    // The game picks bob by his row's talk button and writes to him alone.
    stepFrame(0.01f);
    tap(worldCenterOf(*talkButton(screen->get_public_list(), 0)));
    EXPECT_EQ(screen->get_lt_type(), 1);
    EXPECT_EQ(screen->get_to_who(), std::stoi(bobId));
    EXPECT_NE(labelWithText("bob"), nullptr) << "the partner's name is shown";
    type("TextField_LT_si", "just for you");
    ASSERT_TRUE(tapNode("Button_ltsend"));
    const std::string privateToBob = bob.receiveAtLeast(20, 5000);
    EXPECT_NE(privateToBob.find("|" + me + "|" + bobId + "|just for you|"), std::string::npos) << privateToBob;
    EXPECT_EQ(rows(screen->get_private_list()).front(), "just for you") << "the game keeps its own copy";
    EXPECT_NE(labelWithText(text(25)), nullptr);

    // Bob answers in private; it is drawn on the private tab.
    ASSERT_TRUE(bob.send(nettest::request(7, 3, -1, std::stoi(me), "got it", "")));
    ASSERT_TRUE(runUntil([&] { return rows(screen->get_private_list()).front() == "got it"; }));
    shot("chat_private");
}

TEST_F(Chat, WithoutAServerOpeningTheChatSaysItIsOffline)
{
    openChat("1");
    ASSERT_TRUE(runUntil([&] { return hintShown(ServerConnector::kOfflineText); }));
}

class Rank : public OnlineTest {};

TEST_F(Rank, TitlesRowsAndOwnPlaceComeFromTheServerAndWinsMoveTheCampaignRanking)
{
    startServer();
    // Two other players, one of them far into the campaign.
    nettest::RawClient ann(server->port());
    ASSERT_TRUE(ann.send(nettest::request(14, 1, 0, -1, "ann", "pw,pw")));
    ann.receiveAtLeast(10, 5000);
    ASSERT_TRUE(ann.send(nettest::request(CampaignProgress::kRequestType, 2, 2, 3, "", "")));
    nettest::RawClient ben(server->port());
    ASSERT_TRUE(ben.send(nettest::request(14, 1, 0, -1, "ben", "pw,pw")));
    ben.receiveAtLeast(10, 5000);
    ASSERT_TRUE(runUntil([&] { return server->logged("registered as player 2"); }));

    auto* parent = openScene();
    auto rank = LayerRank::create();
    parent->addChild(rank);
    ASSERT_TRUE(runUntil([&] {
        return rank->row_count() > 0 && findNode("AtlasLabel_myRank") &&
               dynamic_cast<eng::TextAtlas*>(findNode("AtlasLabel_myRank"))->getString() != "0";
    }));
    EXPECT_NE(findNode("Button_rankTitle2"), nullptr) << "three rankings";
    // ann is first with chapter 2, level 3: level 17 overall.
    auto* first = findNode("rank_row_content0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dynamic_cast<eng::Label*>(first->getChildByName("rank_name"))->getString(), "ann");
    EXPECT_EQ(dynamic_cast<eng::TextAtlas*>(first->getChildByName("rank_level"))->getString(), "17");
    const std::string before = dynamic_cast<eng::TextAtlas*>(findNode("AtlasLabel_myRank"))->getString();
    EXPECT_EQ(before, "3") << "the game's guest comes after ann and ben";
    shot("rank");

    // The game wins level 3-1: its report moves it to the top after the next look.
    ASSERT_TRUE(CampaignProgress::report_win(3, 1));
    rank->removeFromParent();
    stepFrame(0.01f);
    auto again = LayerRank::create();
    parent->addChild(again);
    ASSERT_TRUE(runUntil([&] {
        return again->row_count() > 0 &&
               dynamic_cast<eng::TextAtlas*>(findNode("AtlasLabel_myRank"))->getString() == "1";
    }));
    EXPECT_EQ(dynamic_cast<eng::TextAtlas*>(findNode("rank_row_content0")->getChildByName("rank_level"))->getString(),
              "29");

    // The third title asks for ranking 3 (premium balance, all equal: by player number), which replaces the rows.
    ASSERT_TRUE(tapNode("Button_rankTitle2"));
    ASSERT_TRUE(runUntil([&] {
        auto* top = findNode("rank_row_content0");
        auto* name = top ? dynamic_cast<eng::Label*>(top->getChildByName("rank_name")) : nullptr;
        return name && name->getString() == "ann";
    }));
    EXPECT_EQ(again->row_count(), 3);
}

TEST_F(Rank, RowsAreFourFieldsAndTheLevelCountsFourteenToAChapter)
{
    openScene();
    auto rank = LayerRank::create();
    root->addChild(rank);
    rank->create_rank_layer({"Campaign"});
    rank->chuli_ResultFromServer(eng::RefString::create("8,5,1|1|ann|1|1|2|ben|2|3|x").get());
    EXPECT_EQ(rank->row_count(), 2) << "a trailing incomplete group is ignored";
    EXPECT_EQ(dynamic_cast<eng::TextAtlas*>(findNode("rank_row_content1")->getChildByName("rank_level"))->getString(),
              "17");
    EXPECT_EQ(LayerRank::overall_level(2, 3), 17);
    rank->chuli_ResultFromServer(eng::RefString::create("8,6,999|42").get());
    EXPECT_EQ(dynamic_cast<eng::TextAtlas*>(findNode("AtlasLabel_myRank"))->getString(), "42");
    rank->chuli_ResultFromServer(eng::RefString::create("8,7,5|9").get()); // other statuses: nothing
    EXPECT_EQ(rank->row_count(), 2);
}

// Request 24 only ever moves a player's campaign progress forward, and refuses levels that cannot be.
TEST_F(Rank, CampaignProgressOnlyMovesForward)
{
    startServer();
    nettest::RawClient ann(server->port());
    ASSERT_TRUE(ann.send(nettest::request(14, 1, 0, -1, "ann", "pw,pw")));
    ann.receiveAtLeast(10, 5000);
    const std::pair<int, int> reports[] = {{2, 3}, {1, 9}, {2, 1}, {0, 4}, {3, 15}, {100, 1}};
    int num = 2;
    for (const auto& [chapter, level] : reports) {
        ASSERT_TRUE(ann.send(nettest::request(CampaignProgress::kRequestType, num++, chapter, level, "", "")));
    }
    ASSERT_TRUE(ann.send(nettest::request(8, num, -1, 1, "", "")));
    EXPECT_EQ(ann.receiveAtLeast(10, 5000), "8," + std::to_string(num) + ",1|1|ann|2|3");
    EXPECT_TRUE(server->logged("reported an impossible level 3-15"));
}

} // namespace
