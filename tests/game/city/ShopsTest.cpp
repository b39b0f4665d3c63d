/*
 * Plays the city's shops against a scripted server, from the tap on a button to the balance that
 * ends up stored. A test taps a node, takes the message the game sent with nextRequest, and
 * answers it with reply, repeating the number found in asked[1] so that the answer counts for that
 * request. The shop then acts on the answer, and the test reads the result from its widgets, the
 * city's counters, player_sqlite and the database. Cases looped inside one test share one city and
 * one record, so a case must leave no shop or hint behind for the next.
 */
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/city/LayerBuyGold.h"
#include "game/city/LayerBuyHuoli.h"
#include "game/city/LayerBuyRmb.h"
#include "game/data/SqliteData.h"
#include "tests/game/city/CityScreenFixture.h"

namespace {

using citytest::CityScreenTest;

// Adds the steps the shop tests repeat. Openings, lookups and readings go through the city's own
// layer and the database, so no test has to build a shop by hand.
class Shops : public CityScreenTest {
protected:
    // Opens a shop from its city button and answers its type-9 question with `balance`.
    template <typename T> T* openShop(const char* button, const std::string& balance)
    {
        EXPECT_TRUE(tapNode(button));
        std::vector<std::string> asked = nextRequest();
        // This function returns a value, so the fatal ASSERT macros cannot be used in it. A wrong
        // field count is recorded as a failure and ends in nullptr, before asked[3] could be read
        // out of range; callers must assert on the result.
        EXPECT_EQ(asked.size(), 6u);
        if (asked.size() != 6) {
            return nullptr;
        }
        EXPECT_EQ(asked[0], "09");
        EXPECT_EQ(asked[3], "2");
        // The answer repeats the request's type and number, then gives status 2 and the balance.
        // For request number 7 and a balance of 95 it reads "9,7,2|95".
        reply("9," + asked[1] + ",2|" + balance);
        return shop<T>();
    }
    // Finds an open shop by its class among the direct children of the city layer. A closed shop
    // has left that list, so nullptr also serves as the proof of closing.
    template <typename T> T* shop() const
    {
        for (const auto& child : city->get_city_layer()->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child.get())) {
                return found;
            }
        }
        return nullptr;
    }
    // Reads through a fresh SqliteData, so what is compared is the stored row and not the values
    // held in player_sqlite.
    std::string row(const char* column) const { return SqliteData().select_x(column, 1, "user"); }
    std::string line(LayerBuyWithRmb* s) const { return s->get_txt_label()->getString(); }
};

TEST_F(Shops, LotsStopAtWhatTheBalanceBuysAndTheSliderFollows)
{
    auto* gold = openShop<LayerBuyGold>("btn_buyGold", "95");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->get_max_how_many(), 9); // 95 / 10
    EXPECT_EQ(line(gold), "Get 10000 gold for 10 gems (1 lots)");
    // The count starts at one lot, so twelve taps would reach 13 if the limit of 9 did not hold.
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(tapNode("Button_jiaYiWan"));
    }
    EXPECT_EQ(gold->get_how_many(), 9);
    EXPECT_EQ(gold->get_slider()->getPercent(), 100);
    EXPECT_EQ(line(gold), "Get 90000 gold for 90 gems (9 lots)");
    // Seven steps down from 9 leave 2 lots, and the slider shows 2 * 100 / 9 = 22, the fraction
    // dropped. One lot shows 0 and not 11, so that the smallest purchase sits at the left end.
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(tapNode("Button_jianYiWan"));
    }
    EXPECT_EQ(gold->get_how_many(), 2);
    EXPECT_EQ(gold->get_slider()->getPercent(), 22);
    ASSERT_TRUE(tapNode("Button_jianYiWan"));
    EXPECT_EQ(gold->get_how_many(), 1);
    EXPECT_EQ(gold->get_slider()->getPercent(), 0);
    ASSERT_TRUE(tapNode("Button_jianYiWan")); // never below one lot
    EXPECT_EQ(gold->get_how_many(), 1);

    // Dragged far past its right end, the slider stops at 100 and buys the most.
    const eng::Vec2 centre = worldCenterOf(*gold->get_slider());
    // Both drags start from the same point, the middle of the slider, whatever position the
    // previous one left it in.
    drag(centre, centre + eng::Vec2(900, 0));
    EXPECT_EQ(gold->get_slider()->getPercent(), 100);
    EXPECT_EQ(gold->get_how_many(), 9);
    EXPECT_TRUE(logged("now_percent100"));
    drag(centre, centre - eng::Vec2(900, 0));
    // The left end still means one lot: the slider cannot choose an empty purchase.
    EXPECT_EQ(gold->get_how_many(), 1);
}

TEST_F(Shops, WithNothingToSpendThePlusButtonWaitsAndOkStillAsksForOneLot)
{
    auto* huoli = openShop<LayerBuyHuoli>("btn_buyhuoli", "5");
    ASSERT_NE(huoli, nullptr);
    // Five gems pay for no lot at all, so the most is 0 while the count stays at 1. The two values
    // must not be assumed to be ordered.
    EXPECT_EQ(huoli->get_max_how_many(), 0);
    ASSERT_TRUE(tapNode("Button_jia60"));
    EXPECT_EQ(huoli->get_how_many(), 1);
    ASSERT_TRUE(tapNode("Button_ok"));
    ASSERT_TRUE(tapNode("Button_ok")); // a second tap sends nothing more
    // Takes the first request off the connection; the receive further down then waits briefly to
    // show that the second tap left nothing behind it.
    std::vector<std::string> asked = nextRequest();
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[0], "19");
    EXPECT_EQ(asked[3], "1");
    EXPECT_FALSE(peer->receive(200)) << "one request for two taps";
    // Status 0 is the refusal for too few gems. It gives a hint and leaves the shop where it was.
    reply("19," + asked[1] + ",0");
    EXPECT_TRUE(hinted("Not enough gems."));
    EXPECT_EQ(shop<LayerBuyHuoli>(), huoli) << "a refusal keeps the shop open";
}

TEST_F(Shops, EveryPurchaseAnswerHasItsOutcome)
{
    struct Case {
        const char* what;
        // Picks the shop to open and with it the request type expected from the OK button: 10 for
        // gold, 19 for stamina.
        bool gold;
        std::string answer; // after "<type>,<number>"
        const char* hint;   // "" for none
        bool closes;
    };
    // The two purchases come last because they change the record, and the checks after the loop
    // read what both left there. In a successful answer, status 1 is followed by the new amount of
    // the goods and then the gems left.
    const Case cases[] = {
        {"gold, not enough", true, ",0", "Not enough gems.", false},
        {"gold, over the limit", true, ",2", "You cannot buy more gold today.", false},
        {"gold, server trouble", true, ",3", "The shop is not available right now. Please try again later.", false},
        {"gold, no balances", true, ",1", "The server's answer could not be read. Nothing was changed.", false},
        {"gold, balances not numbers", true, ",1|lots|20",
         "The server's answer could not be read. Nothing was changed.", false},
        {"stamina, over the limit", false, ",2", "You cannot buy more stamina today.", false},
        {"stamina, bought", false, ",1|300|31", "", true},
        {"gold, bought", true, ",1|5000|20", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept, to see it leave the city.
        eng::RefPtr<LayerBuyWithRmb> opened(
            c.gold ? static_cast<LayerBuyWithRmb*>(openShop<LayerBuyGold>("btn_buyGold", "51"))
                   : openShop<LayerBuyHuoli>("btn_buyhuoli", "51"));
        ASSERT_NE(opened, nullptr);
        ASSERT_TRUE(tapNode("Button_ok"));
        std::vector<std::string> asked = nextRequest();
        ASSERT_EQ(asked.size(), 6u);
        const std::string type = c.gold ? "10" : "19";
        ASSERT_EQ(asked[0], type);
        // A reply for another request changes nothing; the overlay waits on.
        reply(type + "," + std::to_string(std::stoi(asked[1]) + 1) + ",1|1|1");
        // The answer with the wrong number would have set the gems to 1. The counter reads 51
        // until the stamina purchase brings it to 31, and the gold case that follows still finds
        // 31: the 51 sent when its shop opened does not refresh the counter.
        EXPECT_EQ(counter("nub_yangb"), c.gold && std::string(c.what) == "gold, bought" ? "31" : "51");
        reply(type + "," + asked[1] + c.answer);
        if (*c.hint) {
            EXPECT_TRUE(hinted(c.hint));
        }
        // The reference held in `opened` keeps the object valid after it leaves the city, so its
        // parent can still be asked for.
        EXPECT_EQ(opened->getParent() == nullptr, c.closes);
        if (!c.closes) {
            opened->close_ui();
        }
        // Neighbouring cases can expect the same text, as the two with unreadable balances do. A
        // hint left on screen would let the second pass without showing its own.
        stepSeconds(2.5); // the hints drift away
    }
    // The two purchases are in the record, on the city and in the row.
    ASSERT_TRUE(player_sqlite);
    // The amounts in an answer are stored as they come: gold becomes 5000, and the 20 gems of the
    // last purchase replace the 31 of the one before.
    EXPECT_EQ(player_sqlite->get_gold(), 5000);
    EXPECT_EQ(player_sqlite->get_huoli(), 300);
    EXPECT_EQ(player_sqlite->get_rmb(), 20);
    EXPECT_EQ(row("gold"), "5000");
    EXPECT_EQ(row("huoli"), "300");
    EXPECT_EQ(row("rmb"), "20");
    EXPECT_EQ(counter("nub_huol"), "300");
    EXPECT_EQ(counter("nub_yangb"), "20");
    EXPECT_EQ(counter("nub_jinb"), "999999") << "gold fell: the counter is not refreshed";
}

TEST_F(Shops, AShopThatCannotOpenSaysWhyAndCloses)
{
    struct Case {
        const char* what;
        std::string answer; // after "9,<number>"; empty: no peer at all
        const char* hint;
    };
    // "server down" has to be last. It points the game at a closed port and nothing points it
    // back, which the gem shop check after the loop also relies on.
    const Case cases[] = {
        {"refused", ",1", "The shop is not available right now. Please try again later."},
        {"no balance", ",2", "The server's answer could not be read. Nothing was changed."},
        {"balance not a number", ",2|x", "The server's answer could not be read. Nothing was changed."},
        {"server down", "", "The game server cannot be reached. Please try again later."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.answer.empty()) {
            nettest::ClosedPort closed;
            pointAt(closed.port());
            ASSERT_TRUE(tapNode("btn_buyGold"));
            // No request arrives here that the test could wait for, so a couple of frames are run
            // to let the failed connection be noticed.
            stepFrames(2);
        } else {
            ASSERT_TRUE(tapNode("btn_buyGold"));
            std::vector<std::string> asked = nextRequest();
            ASSERT_EQ(asked.size(), 6u);
            reply("9," + asked[1] + c.answer);
        }
        EXPECT_EQ(shop<LayerBuyGold>(), nullptr);
        EXPECT_TRUE(hinted(c.hint));
        stepSeconds(2.5);
    }
    // None of the failed openings touched the stored balance.
    EXPECT_EQ(row("rmb"), "51");
    // The gem shop opens all the same, empty, says why, and closes with its button.
    ASSERT_TRUE(tapNode("btn_BuyYB"));
    stepFrames(2);
    ASSERT_NE(shop<LayerBuyRmb>(), nullptr);
    EXPECT_TRUE(shop<LayerBuyRmb>()->get_buy_list().empty());
    EXPECT_TRUE(hinted("The game server cannot be reached. Please try again later."));
    ASSERT_TRUE(tapNode("button_close"));
    EXPECT_EQ(shop<LayerBuyRmb>(), nullptr);
}

TEST_F(Shops, TheCitysCountersOpenTheShopOfWhatTheyCount)
{
    // Gold and stamina counters both lead to a shop that first asks for the balance, type 09. The
    // gem counter leads to the list of offers, type 12.
    const struct {
        const char* counter;
        const char* request;
    } cases[] = {{"nub_jinb", "09"}, {"nub_huol", "09"}, {"nub_yangb", "12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        ASSERT_TRUE(tapNode(c.counter));
        std::vector<std::string> asked = nextRequest();
        ASSERT_EQ(asked.size(), 6u);
        EXPECT_EQ(asked[0], c.request);
        // The request is left unanswered and the shop is closed while it waits. The loop must stop
        // right after close_ui, because closing changes the list of children being walked.
        for (const auto& child : city->get_city_layer()->getChildren()) {
            if (auto* gold = dynamic_cast<LayerBuyWithRmb*>(child.get())) {
                gold->close_ui();
                break;
            }
            if (auto* gems = dynamic_cast<LayerBuyRmb*>(child.get())) {
                gems->close_ui();
                break;
            }
        }
        stepFrames(2);
    }
    // With no more gems than one lot costs, the gold shop does not open (text 17).
    player_sqlite->set_rmb(10);
    ASSERT_TRUE(tapNode("nub_jinb"));
    EXPECT_TRUE(hinted("Not enough gems."));
    EXPECT_EQ(shop<LayerBuyGold>(), nullptr);
}

TEST_F(Shops, TheGemShopListsOffersInFoursAndCreditsTopUps)
{
    ASSERT_TRUE(tapNode("btn_BuyYB"));
    std::vector<std::string> asked = nextRequest();
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[0], "12");
    // Ten fields: two offers, the last two fields dropped; a picture that is not a plain name is refused.
    reply("12," + asked[1] + ",0|0|1|60|6|1|2|300|30|9|../x");
    auto* gems = shop<LayerBuyRmb>();
    ASSERT_NE(gems, nullptr);
    // After the status 0 come the fields 0,1,60,6 and 1,2,300,30, which make two offers; 9 and
    // ../x do not fill a third. The picture suffix is the second field of an offer and the label
    // tail the fourth, hence "2" and "30".
    ASSERT_EQ(gems->get_buy_list().size(), 2u);
    EXPECT_EQ(gems->get_buy_list()[1].pic_suffix, "2");
    EXPECT_EQ(gems->get_buy_list()[1].label_tail, "30");
    // The number of offers is the field count divided by four, rounded down: 10 / 4 = 2 and 3 / 4
    // = 0.
    EXPECT_EQ(LayerBuyRmb::offers_from({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}).size(), 2u);
    EXPECT_EQ(LayerBuyRmb::offers_from({"a", "b", "c"}).size(), 0u);

    ASSERT_TRUE(tapNode("buy_button_1"));
    EXPECT_TRUE(logged("button2"));
    asked = nextRequest();
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[0], "13");
    EXPECT_EQ(asked[2], "3");
    EXPECT_EQ(asked[3], "1");
    ASSERT_NE(gems->getChildByName(LayerBuyRmb::kWaitingMask), nullptr) << "the shop waits for the push";
    ASSERT_TRUE(tapNode("buy_button_0")); // blocked while it waits
    EXPECT_FALSE(peer->receive(200));

    // Another request's push is credited but does not end this wait.
    reply("16," + std::to_string(std::stoi(asked[1]) + 5) + ",30");
    // Pushes add to the balance, unlike purchase answers, which replace it: 51 + 30 = 81 here,
    // then 81 + 300 = 381 below.
    EXPECT_EQ(player_sqlite->get_rmb(), 81);
    EXPECT_EQ(counter("nub_yangb"), "81");
    EXPECT_NE(gems->getChildByName(LayerBuyRmb::kWaitingMask), nullptr);
    reply("16," + asked[1] + ",300");
    EXPECT_EQ(gems->getChildByName(LayerBuyRmb::kWaitingMask), nullptr);
    // The counter is scaled while it pulses, so time must pass before its resting scale can be
    // compared.
    stepSeconds(2.5);
    EXPECT_NEAR(findNode("nub_yangb")->getScaleX(), 0.5833f, 1e-4) << "the pulse gives the layout's scale back";
    EXPECT_NEAR(findNode("nub_yangb")->getScaleY(), 0.625f, 1e-4);
    EXPECT_EQ(player_sqlite->get_rmb(), 381);
    EXPECT_EQ(SqliteData().select_x("rmb", 1, "user"), "381");

    // Refused payments: the hint of each, nothing credited.
    for (const auto& [status, hint] : {std::pair{"-2", "The payment failed."}, {"-3", "The payment was cancelled."}}) {
        ASSERT_TRUE(tapNode("buy_button_0"));
        asked = nextRequest();
        ASSERT_EQ(asked.size(), 6u);
        reply("16," + asked[1] + "," + status);
        EXPECT_TRUE(hinted(hint));
        EXPECT_EQ(gems->getChildByName(LayerBuyRmb::kWaitingMask), nullptr);
    }
    EXPECT_EQ(player_sqlite->get_rmb(), 381);

    // An answer of another kind carrying the top-up's number ends the wait all the
    // same (the overlay closes on it); the next top-up can be asked for.
    ASSERT_TRUE(tapNode("buy_button_0"));
    asked = nextRequest();
    ASSERT_EQ(asked.size(), 6u);
    reply("13," + asked[1] + ",0");
    EXPECT_EQ(gems->getChildByName(LayerBuyRmb::kWaitingMask), nullptr);
    ASSERT_TRUE(tapNode("buy_button_0"));
    asked = nextRequest();
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[0], "13");
    reply("16," + asked[1] + ",60");
    // Only the push adds gems: 381 + 60 = 441, with nothing from the type 13 answer.
    EXPECT_EQ(player_sqlite->get_rmb(), 441);

    // Closed, the shop hears no more pushes: nothing else listens for them.
    ASSERT_TRUE(tapNode("button_close"));
    EXPECT_EQ(shop<LayerBuyRmb>(), nullptr);
    reply("16,99,50");
    EXPECT_EQ(player_sqlite->get_rmb(), 441);
    EXPECT_EQ(SqliteData().select_x("rmb", 1, "user"), "441");
}

TEST_F(Shops, ATopUpWithoutAnswerEndsInTheTimeOut)
{
    ASSERT_TRUE(tapNode("btn_BuyYB"));
    std::vector<std::string> asked = nextRequest();
    ASSERT_EQ(asked.size(), 6u);
    reply("12," + asked[1] + ",0|0|1|60|6");
    ASSERT_TRUE(tapNode("buy_button_0"));
    ASSERT_EQ(nextRequest().size(), 6u);
    // Long enough to run past the waiting layer's time-out. The mask is then still a child of the
    // shop, but reports that it timed out.
    stepSeconds(18.5);
    auto* mask = dynamic_cast<LayerResultFromServer*>(shop<LayerBuyRmb>()->getChildByName(LayerBuyRmb::kWaitingMask));
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->is_timed_out());
    EXPECT_EQ(SqliteData().select_x("rmb", 1, "user"), "51");
}

} // namespace
