/*
 * Settles a won battle and shows its win screen. init subscribes to the "fs" notification, whose
 * text nime splits into the time, start_numes, chapter and level before it calls over. over writes
 * progress and rewards in one transaction, adds the outcome up into a status and chooses the
 * screen from it. createWinLayer then reads fight_time, start_numes and bounce, so these must be
 * set before it runs, and tishi lays a message over the result.
 */
#include "game/battle/WinLoseLayer.h"

#include "game/net/CampaignProgress.h"

#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ActionPlayer.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/data/GameText.h"
#include "game/data/MySelfFunction.h"
#include "game/data/ReadStaticJson.h"
#include "game/data/SqliteData.h"
#include "game/data/SqliteTransaction.h"
#include "game/units/Sold.h"
#include "game/widgets/MusicManger.h"
#include "game/widgets/TextTishi.h"

eng::RefPtr<WinLoseLayer> WinLoseLayer::create()
{
    return eng::makeInitialized<WinLoseLayer>();
}

WinLoseLayer::~WinLoseLayer()
{
    // The observer's callback holds this layer's plain pointer, so it must not outlive the layer.
    // At shutdown the director may already be gone, and then there is nothing to unregister from.
    if (eng::Director::hasInstance()) {
        eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    }
}

bool WinLoseLayer::init()
{
    if (!Layer::init()) {
        return false;
    }
    eng::log("init");
    get_data_from();
    MusicManger::getinstance()->playMusic(1, "music/win.mp3");
    return true;
}

void WinLoseLayer::get_data_from()
{
    // A payload that is not a RefString is passed on as an empty text rather than dereferenced.
    eng::Director::getInstance().getNotificationCenter().addObserver(this, "fs", [this](eng::Ref* payload) {
        auto* text = dynamic_cast<eng::RefString*>(payload);
        nime(text ? text->getString() : std::string());
    });
}

void WinLoseLayer::nime(const std::string& text)
{
    const eng::ValueVector values = MySelfFunction().string_to_valueVector(text);
    // A text that is too short returns before the observer is removed, so a later, complete result
    // can still be settled.
    if (values.size() < 4) {
        eng::log("WinLoseLayer: the battle result \"%s\" has fewer than four fields", text.c_str());
        return;
    }
    fight_time = values[0].asInt();
    start_numes = values[1].asInt();
    zhangjie = values[2].asInt();
    guanka = values[3].asInt();
    // One settlement per win, however often the result is posted.
    eng::Director::getInstance().getNotificationCenter().removeObserver(this, "fs");
    over(zhangjie, guanka);
    CampaignProgress::report_win(zhangjie, guanka);
}

// The status starts with the progress part: 1 when progress advanced, 2 when this level is not the
// stored one, 0 when an update failed. The rewards then add 4 when something was written without a
// failure, or 7 when a write failed. A first win with rewards gives 1 + 4 = 5, a replay with
// rewards 2 + 4 = 6.
int WinLoseLayer::over(int chapter, int level)
{
    SqliteData data;
    // Progress and every reward together; joins the battle's own settlement when it runs inside one.
    SqliteTransaction settlement(data.get_db_path());
    MySelfFunction helper;
    const int stored_chapter = helper.stringToNum(data.select_x("zhangjie", 1, "user"));
    const int stored_level = helper.stringToNum(data.select_x("guanka", 1, "user"));
    int s = 0;
    // Only a win on the stored chapter and level moves progress; replaying an earlier level leaves
    // both columns as they are.
    if (stored_chapter != chapter || stored_level != level) {
        s = 2;
    } else if (level <= 13) {
        s = data.update_x("guanka", "1", 0, 0, 1, "user") == 0 ? 1 : 0;
    } else if (level == 14) {
        // Level 14 closes a chapter, so the chapter column is updated first and the level column
        // only if that succeeded.
        if (data.update_x("zhangjie", "1", 0, 0, 1, "user") == 0) {
            s = data.update_x("guanka", "1", 0, 2, 1, "user") == 0 ? 1 : 0;
        }
    } else {
        eng::log("chuli_4 error chuan client guanka >14");
    }

    bounce = Bounce::create(chapter, level);
    bounce->create_Bounce();
    // Indexed by reward type 0 to 3, so the order of the names must match the type codes.
    static const char* const columns[] = {"gold", "rmb", "huoli", "stone"};
    bool wrote = false;
    bool failed = false;
    for (const Bounce::Reward& reward : bounce->get_reward_vector()) {
        int result = 0;
        if (reward.type >= 0 && reward.type <= 3) {
            result = data.update_x(columns[reward.type], std::to_string(reward.num), 0, 0, 1, "user");
            wrote = true;
        } else if (reward.type == 5) {
            const std::string owned = data.select_x("havedSold", 1, "user");
            // The commas around both the list and the id make the search match whole ids: with
            // "1,12" owned, ",2," is not found although 12 contains a 2. A unit already owned is
            // not added again.
            if (("," + owned + ",").find("," + std::to_string(reward.id) + ",") == std::string::npos) {
                result = data.update_x("havedSold", owned + "," + std::to_string(reward.id), 1, 2, 1, "user");
                wrote = true;
            }
        }
        if (result != 0) {
            s += 7;
            failed = true;
            break;
        }
    }
    if (!failed && wrote) {
        s += 4;
    }
    // Stored before the commit, so status tells how the steps went, not whether they were saved.
    status = s;
    if (!settlement.commit()) {
        eng::log("WinLoseLayer: the settlement of %d-%d was not saved", chapter, level);
        createWinLayer(0);
        tishi(18);
    } else if (s == 5 || s == 8) {
        createWinLayer(1);
    } else if (s == 6) {
        createWinLayer(0);
    } else {
        createWinLayer(0);
        tishi(18);
    }
    return s;
}

// Builds the screen from its layout file. Widgets are looked up by name and a missing one is
// skipped, so a changed layout loses that part but still shows the rest.
void WinLoseLayer::createWinLayer(int show_units)
{
    auto root = eng::LayoutReader::load("ui/winLayer.json");
    if (!root) {
        eng::log("WinLoseLayer: ui/winLayer.json cannot be loaded; the win is shown without its screen");
        return;
    }
    auto hide = [&root](const char* name) {
        if (eng::Widget* w = eng::Widget::seekWidgetByName(root.get(), name)) {
            w->setVisible(false);
        }
    };
    // One picture is hidden at 2 and both at 1 or less; from 3 on both stay visible.
    if (start_numes <= 1) {
        hide("ImageView_121_1_0");
        hide("ImageView_121_1");
    } else if (start_numes == 2) {
        hide("ImageView_121_1");
    }
    // The time widget may be a digit atlas or a plain text, and each type has its own setString.
    if (eng::Widget* time = eng::Widget::seekWidgetByName(root.get(), "Num_Time")) {
        if (auto* atlas = dynamic_cast<eng::TextAtlas*>(time)) {
            atlas->setString(std::to_string(fight_time));
        } else if (auto* text = dynamic_cast<eng::Text*>(time)) {
            text->setString(std::to_string(fight_time));
        }
    }
    if (auto* list = eng::findWidget<eng::ListView>(root.get(), "ListView_43")) {
        list->setItemsMargin(150);
        list->setGravity(eng::ListView::Gravity::CenterVertical);
        // The gap shrinks as the view widens: 12800 / 1280 gives 10, 12800 / 640 gives 20.
        const int gap = static_cast<int>(12800 / eng::Director::getInstance().getVisibleSize().width);
        for (const Bounce::Reward& reward : bounce ? bounce->get_reward_vector() : std::vector<Bounce::Reward>{}) {
            // Unit rewards are listed only when the caller asks for them; the other types appear
            // either way.
            if (reward.type == 5 && show_units == 0) {
                continue;
            }
            auto item = eng::Layout::create();
            item->setAnchorPoint({0, 0});
            item->setPosition({0, 0});
            float width = 0;
            if (auto picture = eng::Sprite::create(reward.picture)) {
                picture->setAnchorPoint({0, 0});
                picture->setPosition(0, 0);
                if (reward.type == 5) {
                    picture->setScale(0.4f);
                }
                width = picture->getContentSize().width;
                item->addChild(picture);
            }
            // The atlas has cells of 20 by 30 starting at '0', so the text may hold digits only.
            if (auto digits = eng::TextAtlas::create(std::to_string(reward.num), "img_Number30.png", 20, 30, '0')) {
                digits->setName("reward_num");
                digits->setAnchorPoint({0, 0});
                digits->setPosition({width + static_cast<float>(gap), 0});
                item->addChild(digits);
            }
            // The reward's name over its number, so the player knows what was won.
            auto name = eng::Text::create(reward_name(reward), "ui/fonts/msyh.ttf", 16);
            name->setName("reward_name");
            name->setTextColor({74, 46, 28, 255});
            name->setAnchorPoint({0, 0});
            name->setPosition({width + static_cast<float>(gap), 34});
            item->addChild(name);
            // The list lays out by item size, so the item needs one of its own: picture, gap and
            // 60 for the number and name.
            item->setContentSize({width + static_cast<float>(gap) + 60, 60});
            list->pushBackCustomItem(item);
        }
    }
    addChild(root);
    eng::ActionPlayer::play("winLayer.json", "move0");
}

std::string WinLoseLayer::reward_name(const Bounce::Reward& reward)
{
    constexpr int kFirstResourceName = 273; // gold, gems, stamina, stone
    if (reward.type >= 0 && reward.type <= 3) {
        // The texts lie in type order from 273, so type 2 reads text 275.
        return GameText::get(kFirstResourceName + reward.type);
    }
    if (reward.type == 4) {
        return ReadStaticJson("item/item_" + std::to_string(reward.id) + ".json").select_x_from_Json("name", 1);
    }
    if (reward.type == 5) {
        // A temporary unit is filled from the reward's id just to read its name.
        auto unit = Sold::create(0, 1);
        unit->create_sold(reward.id);
        return unit->get_name();
    }
    return "";
}

void WinLoseLayer::tishi(int text)
{
    const std::string line = GameText::get(text);
    TextTishi hint;
    auto label = hint.createTextTishi(line, 50, {240, 42, 16});
    if (!label) {
        return;
    }
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    addChild(label);
    // The offset above the centre shrinks with the view's height: at 640 it is 100, which puts the
    // hint at 420.
    hint.tishi_move(label.get(), {visible.width / 2, visible.height / 2 + 64000.0f / visible.height}, 2.0f);
}
