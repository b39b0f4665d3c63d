/*
 * Drives the player's profile page in the city screen by tapping its buttons, with the test acting
 * as the game server. A tap sends a comma-separated request, nextRequest() hands it over as
 * fields, and reply() answers with the request's second field repeated. The tests then compare
 * what the page shows with the player object in memory and the row in the user table. The page has
 * to be open before a name is typed or a picture chosen, and a request is taken before it is
 * answered.
 */
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "game/app/LayerTouXiang.h"
#include "game/data/ReadStaticJson.h"
#include "game/data/SqliteData.h"
#include "tests/game/city/CityScreenFixture.h"

#include <algorithm>

namespace {

using citytest::CityScreenTest;

class Profile : public CityScreenTest {
protected:
    LayerTouXiang* openProfile()
    {
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. If the tap fails the result can be null, so callers check it.
        EXPECT_TRUE(tapNode("Button_zhugongk"));
        return profile();
    }
    LayerTouXiang* profile() const
    {
        // Looks through the direct children of the city layer by type. Null means that no profile
        // page is open, which the tests use to see that it has closed.
        for (const auto& child : city->get_city_layer()->getChildren()) {
            if (auto* found = dynamic_cast<LayerTouXiang*>(child.get())) {
                return found;
            }
        }
        return nullptr;
    }
    void typeName(const std::string& name)
    {
        // A failed ASSERT leaves this helper but not the calling test. The text also passes
        // through the field's own filter, so the name sent can be shorter than the one given.
        ASSERT_TRUE(tapNode("Button_modifyName"));
        find<eng::TextField>("TextField_18")->setString(name);
        ASSERT_TRUE(tapNode("Button_ok_name"));
    }
    static std::string setting(const char* key)
    {
        return ReadStaticJson("data/gameinit.json").select_x_from_Json(key, 0);
    }
};

TEST_F(Profile, ShowsTheDefaultUserAndLaysThePicturesOutInRowsOfEight)
{
    LayerTouXiang* page = openProfile();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->get_shown_name(), "user1");
    EXPECT_EQ(find<eng::Text>("Label_name")->getString(), "user1");
    EXPECT_EQ(page->get_picture_paths().size(), 10u);
    EXPECT_EQ(page->get_picture_paths()[9], "TouXiang/touXiang9.png");
    // 120 x 120 pictures, gaps 12 and 7: row one at the top, row two below it.
    auto* first = find<eng::Button>("touXiang_0");
    auto* eighth = find<eng::Button>("touXiang_7");
    auto* ninth = find<eng::Button>("touXiang_8");
    ASSERT_TRUE(first && eighth && ninth);
    // Ten pictures in rows of eight make two rows of 127 (120 plus gap 7), or 254, which is less
    // than the minimum height of 270. So grid is 270, row one sits at y = 143 and row two at y =
    // 16. Columns are 132 apart (120 plus gap 12), which puts the eighth picture at x = 924.
    const float grid = std::max(2 * 127.0f, 270.0f);
    EXPECT_EQ(first->getPosition(), eng::Vec2(0, grid - 127));
    EXPECT_EQ(eighth->getPosition(), eng::Vec2(7 * 132, grid - 127));
    EXPECT_EQ(ninth->getPosition(), eng::Vec2(0, grid - 2 * 127));
    EXPECT_FALSE(findNode("Button_bgMusic_on")->isVisible()) << "music is on: only the off switch shows";
    EXPECT_TRUE(findNode("Button_bgMusic_off")->isVisible());
}

TEST_F(Profile, EveryNameChangeAnswerHasItsHint)
{
    const struct {
        const char* status;
        const char* hint;
    } cases[] = {{"1", "That name is already taken."},
                 {"2", "That name is not valid."},
                 {"3", "That name is not valid."},
                 {"4", "Not enough gems."},
                 {"5", "That name contains words that are not allowed."}};
    LayerTouXiang* page = openProfile();
    ASSERT_NE(page, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        typeName("Rin");
        std::vector<std::string> asked = nextRequest();
        ASSERT_EQ(asked.size(), 6u);
        EXPECT_EQ(asked[0], "21");
        EXPECT_EQ(asked[4], "Rin");
        reply(std::string("21,") + asked[1] + "," + c.status);
        EXPECT_TRUE(hinted(c.hint));
        EXPECT_EQ(profile(), page) << "a refusal keeps the profile open";
        // Statuses 2 and 3 expect the same hint, so one still on screen from the first could
        // satisfy the check for the second. Game time moves on between the cases.
        stepSeconds(2.5);
    }
    // A reply without the balance changes nothing either.
    typeName("Rin");
    std::vector<std::string> asked = nextRequest();
    ASSERT_EQ(asked.size(), 6u);
    reply("21," + asked[1] + ",0");
    EXPECT_TRUE(hinted("The server's answer could not be read. Nothing was changed."));
    // The table still holds "user", although the page shows this default player as "user1".
    EXPECT_EQ(SqliteData().select_x("name", 1, "user"), "user");
    stepSeconds(2.5);

    typeName("Rin");
    asked = nextRequest();
    ASSERT_EQ(asked.size(), 6u);
    // Status 0 is success and the number after the bar is the new gem balance. Both name and
    // balance must reach the player object, the user table and the city screen, and the page
    // closes by itself.
    reply("21," + asked[1] + ",0|41");
    EXPECT_EQ(profile(), nullptr);
    EXPECT_EQ(player_sqlite->get_name(), "Rin");
    EXPECT_EQ(player_sqlite->get_rmb(), 41);
    EXPECT_EQ(SqliteData().select_x("name", 1, "user"), "Rin");
    EXPECT_EQ(SqliteData().select_x("rmb", 1, "user"), "41");
    EXPECT_EQ(find<eng::Text>("lbl_name")->getString(), "Rin");
    EXPECT_EQ(counter("nub_yangb"), "41");
}

TEST_F(Profile, ANameThatCannotBeSentIsRefusedHereWithAClearHint)
{
    // What the check refuses, wherever the name comes from.
    const struct {
        const char* what;
        std::string name;
        // Id of the hint text, or 0 when the name may be sent. The limit counts bytes, not
        // characters: 24 pass and 25 do not. A comma is refused because it separates the fields of
        // a request.
        int text;
    } cases[] = {
        {"empty", "", LayerTouXiang::kEmptyNameText},
        {"200 characters", std::string(200, 'a'), LayerTouXiang::kLongNameText},
        {"25 bytes", std::string(25, 'b'), LayerTouXiang::kLongNameText},
        {"control character", "Ri\tn", 61},
        {"invalid UTF-8", "Ri\xC3", 61},
        {"overlong UTF-8", "\xC0\xAF", 61},
        {"separator", "a,b", 61},
        {"accented letters", "Ren\xC3\xA9", 0},
        {"24 bytes", std::string(24, 'c'), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LayerTouXiang::name_problem(c.name), c.text) << c.what;
    }

    ASSERT_NE(openProfile(), nullptr);
    typeName("");
    EXPECT_TRUE(hinted("Please enter a name."));
    // Twelve three-byte characters fit the field (24 characters) but not the 24 bytes.
    std::string wide;
    for (int i = 0; i < 12; ++i) {
        wide += "\xE5\x90\x8D";
    }
    typeName(wide);
    EXPECT_TRUE(hinted("That name is too long."));
    EXPECT_EQ(peer->connections(), 0) << "nothing was sent";

    // The field itself drops control characters and bytes that are not UTF-8
    // and stops at 24 characters: 200 typed letters go out as 24.
    typeName("Ri\tn\xC3");
    std::vector<std::string> asked = nextRequest();
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[4], "Rin");
    // Status 1 is a refusal that leaves the page open, so the next name can be typed without
    // opening it again.
    reply("21," + asked[1] + ",1");
    typeName(std::string(200, 'a'));
    asked = nextRequest();
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[4], std::string(24, 'a'));
}

TEST_F(Profile, RandomNamesAreAskedForOnceTheProposalsAreUsedUp)
{
    ASSERT_NE(openProfile(), nullptr);
    ASSERT_TRUE(tapNode("Button_modifyName"));
    auto* field = find<eng::TextField>("TextField_18");
    // The counter is static and may have moved before this test, so the expected values are
    // relative to where it stands now.
    const int first_counter = LayerTouXiang::random_name_requests;
    std::vector<std::string> shown;
    int requests = 0;
    for (int press = 1; press <= 7; ++press) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(tapNode("Button_radom_name"));
        // Each answer leaves three usable names. Press 1 asks and shows Ka1, presses 2 and 3 use
        // up Lu1 and Mo1, and press 4 has to ask again; the same happens at press 7.
        const bool asks = press == 1 || press == 4 || press == 7;
        // A connection is accepted only while there is none yet; later presses go straight to
        // receive. Presses that should stay silent get a short wait, since there the expected
        // result is that nothing arrives.
        std::optional<std::string> text = peer->connections() == 0 && !peer->accept(asks ? 2000 : 100)
                                              ? std::nullopt
                                              : peer->receive(asks ? 2000 : 100);
        ASSERT_EQ(text.has_value(), asks);
        if (asks) {
            std::vector<std::string> parts;
            // Splits at commas. For the last field find() gives npos, which substr() takes as "up
            // to the end", and the loop condition then stops. "a,b" gives "a" from position 0 and
            // "b" from position 2.
            for (size_t at = 0, next = 0; next != std::string::npos; at = next + 1) {
                next = text->find(',', at);
                parts.push_back(text->substr(at, next == std::string::npos ? next : next - at));
            }
            ASSERT_EQ(parts.size(), 6u);
            EXPECT_EQ(parts[0].substr(0, 2), "23");
            EXPECT_EQ(parts[3], std::to_string(first_counter + requests));
            ++requests;
            // one proposal with a bar-free but bad byte is dropped, so three remain
            reply("23," + parts[1] + ",0|Ka" + std::to_string(press) + "|Lu" + std::to_string(press) + "|Mo" +
                  std::to_string(press) + "|Bad\x01");
        }
        // Read after the reply, so on a press that asks, the first new proposal must already be in
        // the field.
        shown.push_back(field->getString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Ka1", "Lu1", "Mo1", "Ka4", "Lu4", "Mo4", "Ka7"}));
}

TEST_F(Profile, ThePictureIsKeptAndTheSwitchesWorkAtOnce)
{
    LayerTouXiang* page = openProfile();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(tapNode("Button_modifyTouxiang"));
    EXPECT_TRUE(findNode("Panel_modify_TouXiang")->isVisible());
    ASSERT_TRUE(tapNode("touXiang_5"));
    auto* avatar = eng::findWidget<eng::ImageView>(page->get_layout_root(), "Image_touxiang");
    EXPECT_EQ(avatar->getFile(), "TouXiang/touXiang5.png");
    ASSERT_TRUE(tapNode("Button_ok_touXiang"));
    std::vector<std::string> asked = nextRequest();
    ASSERT_EQ(asked.size(), 6u);
    EXPECT_EQ(asked[0], "22");
    EXPECT_EQ(asked[3], "5");
    // No reply is given in this test: the picture id must be in memory and in the table once the
    // request has gone out.
    EXPECT_EQ(player_sqlite->get_touxiang_id(), 5);
    EXPECT_EQ(SqliteData().select_x("touXiangid", 1, "user"), "5");

    // Music off: stopped at once and written; effects off: the next press is silent.
    audio().clear();
    ASSERT_TRUE(tapNode("Button_bgMusic_off"));
    EXPECT_EQ(audio().calls().back(), "stopBackgroundMusic");
    // The stored values are inverted: "1" means switched off and "0" means switched on, for music1
    // and music2 alike.
    EXPECT_EQ(setting("music1"), "1");
    EXPECT_TRUE(findNode("Button_bgMusic_on")->isVisible());
    EXPECT_FALSE(findNode("Button_bgMusic_off")->isVisible());
    ASSERT_TRUE(tapNode("Button_efMucis_off"));
    EXPECT_EQ(setting("music2"), "1");
    // Drops the calls recorded so far, so that the empty list below speaks for the next tap alone.
    audio().clear();
    ASSERT_TRUE(tapNode("Button_modifyName"));
    EXPECT_TRUE(audio().calls().empty()) << "no click with effects off";
    ASSERT_TRUE(tapNode("Button_efMucis_on"));
    EXPECT_EQ(setting("music2"), "0");
    ASSERT_TRUE(tapNode("Button_bgMusic_on"));
    EXPECT_EQ(setting("music1"), "0");
    EXPECT_EQ(audio().calls().back(), "playBackgroundMusic music/city.mp3 loop=0");
    ASSERT_TRUE(tapNode("Button_close"));
    EXPECT_EQ(profile(), nullptr);
}

TEST_F(Profile, APictureThatCannotBeSentChangesNothing)
{
    nettest::ClosedPort closed;
    // Has to come before the OK tap, so that the request goes to a port where nobody listens.
    pointAt(closed.port());
    ASSERT_NE(openProfile(), nullptr);
    ASSERT_TRUE(tapNode("Button_modifyTouxiang"));
    ASSERT_TRUE(tapNode("touXiang_3"));
    ASSERT_TRUE(tapNode("Button_ok_touXiang"));
    EXPECT_TRUE(hinted("The game server cannot be reached. Please try again later."));
    // Picture 3 was tapped, but the id stays 1 in memory and in the table. Unlike a name, a
    // picture needs no answer to be stored, yet it does need a request that could be sent.
    EXPECT_EQ(player_sqlite->get_touxiang_id(), 1);
    EXPECT_EQ(SqliteData().select_x("touXiangid", 1, "user"), "1");
}

} // namespace
