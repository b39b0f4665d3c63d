/*
 * Adds a row of buttons to the result layer and carries out what they start. init moves the
 * design's leave line, replaces the time digits of a victory with clock text, works out which
 * buttons apply and gives add_button a member function for each. The listener made there runs that
 * function while acted is still false. Retry, Next and Map set acted and then leave the battle;
 * saving a replay does not, so the player can still move on. Retry and Next hand the battle a
 * callback that opens what follows, while Map uses the battle's own way to the city.
 */
#include "game/battle/ResultButtons.h"

#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/battle/BattleHud.h"
#include "game/battle/BattleLauncher.h"
#include "game/battle/FightScene.h"
#include "game/battle/ReplayRecorder.h"
#include "game/data/GameText.h"
#include "game/data/MySelfFunction.h"
#include "game/data/SqliteData.h"
#include "game/widgets/MusicManger.h"
#include "game/widgets/TextTishi.h"

#include <vector>

namespace {
constexpr const char* kFont = "ui/fonts/msyh.ttf";
constexpr int kRetryText = 264;
constexpr int kNextText = 265;
constexpr int kMapText = 266;
constexpr int kTimeText = 272;
constexpr int kReplayText = 267;
constexpr int kSavedText = 268;
constexpr int kNotSavedText = 269;
constexpr float kButtonsY = 150;

} // namespace

eng::RefPtr<ResultButtons> ResultButtons::create(FightScene* battle, eng::Node* layout, bool won)
{
    eng::RefPtr<ResultButtons> buttons(new ResultButtons());
    // init reads these fields, so they are set before it runs. battle is a plain pointer that is
    // used again at a button press, so the battle must outlive the buttons.
    buttons->battle = battle;
    buttons->layout = layout;
    buttons->won = won;
    // A null battle is refused here because init and the button actions use it without a check of
    // their own.
    if (!battle || !buttons->init()) {
        return {};
    }
    return buttons;
}

bool ResultButtons::init()
{
    if (!Node::init()) {
        return false;
    }
    setName("result_buttons");
    // The design's "touch to continue" line moves below the buttons.
    for (const char* leave : {"txt_win_leave", "txt_lose_leave"}) {
        if (auto* line = layout ? eng::findWidget<eng::Widget>(layout, leave) : nullptr) {
            line->setPositionY(kButtonsY - 70);
        }
    }
    if (auto* digits = layout ? eng::findWidget<eng::Widget>(layout, "Num_Time") : nullptr; digits && won) {
        if (auto* caption = eng::findWidget<eng::Widget>(layout, "txt_win_time")) {
            caption->setVisible(false);
        }
        digits->setVisible(false);
        auto time = eng::Text::create(GameText::filled(kTimeText, {BattleHud::clock_text(battle->get_fight_second())}),
                                      kFont, 24);
        time->setName("txt_win_clock");
        time->setTextColor({74, 46, 28, 255});
        // The digits' height is given in their parent's coordinates, so it is converted to world
        // space, with 320 as x within that parent. The result is used as a position in this node,
        // which fits as long as the node itself is not moved or scaled.
        time->setPosition(digits->getParent()->convertToWorldSpace({320, digits->getPositionY()}));
        addChild(time);
    }
    int next_chapter = 0;
    int next_level = 0;
    // won is tested first, so a defeat does not look for a next level at all. The two numbers
    // serve only this question; next() asks again for its own.
    const bool next_open =
        won && BattleLauncher::next_open_level(FightScene::zhangjie, FightScene::guanka, next_chapter, next_level);
    // One row, centred: Retry, Next when it is open, Map, and saving the replay when there is one.
    struct Entry {
        const char* name;
        const char* picture;
        int text;
        void (ResultButtons::*act)();
    };
    std::vector<Entry> row{{"btn_result_retry", "ui/result/btn_retry", kRetryText, &ResultButtons::retry}};
    if (next_open) {
        row.push_back({"btn_result_next", "ui/result/btn_next", kNextText, &ResultButtons::next});
    }
    row.push_back({"btn_result_map", "ui/result/btn_map", kMapText, &ResultButtons::map});
    if (ReplayRecorder::last()) {
        row.push_back({"btn_result_replay", "ui/result/btn_replay", kReplayText, &ResultButtons::save_replay});
    }
    // Buttons stand 200 apart with the row's middle at x 640. Two buttons start at 540 and take
    // 540 and 740; four start at 340 and take 340, 540, 740 and 940.
    const float first = 640 - 100 * static_cast<float>(row.size() - 1);
    for (size_t i = 0; i < row.size(); ++i) {
        add_button(row[i].name, row[i].picture, row[i].text, first + 200 * static_cast<float>(i), row[i].act);
    }
    return true;
}

void ResultButtons::add_button(const std::string& name, const std::string& picture, int text, float x,
                               void (ResultButtons::*act)())
{
    auto button = eng::Button::create(picture + "_n.png", picture + "_p.png");
    button->setName(name);
    button->setTitleFontName(kFont);
    button->setTitleFontSize(24);
    button->setTitleText(GameText::get(text));
    button->setPosition({x, kButtonsY});
    button->addTouchEventListener([this, act](eng::Ref*, eng::Widget::TouchEventType type) {
        // acted is shared by the whole row, so once one way on has been taken, a press on another
        // button does nothing, not even the click sound.
        if (type == eng::Widget::TouchEventType::Ended && !acted) {
            MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
            (this->*act)();
        }
    });
    addChild(button);
}

void ResultButtons::retry()
{
    acted = true;
    // Units, skill levels and hero come from the battle just fought, but the gold is read from the
    // player row, so the retry starts with the amount stored now.
    BattleLauncher::Loadout loadout{MySelfFunction().valueVector_to_string(battle->get_playerSold()),
                                    MySelfFunction().valueVector_to_string(battle->get_start_skill_level()),
                                    SqliteData().select_x("gold", 1, "user"),
                                    std::to_string(battle->get_hero_which_selected())};
    const int chapter = FightScene::zhangjie;
    const int level = FightScene::guanka;
    // The callback holds copies and captures neither this nor the battle, because both may be gone
    // by the time it runs.
    battle->leave_for([loadout, chapter, level] {
        BattleLauncher::choose_level(chapter, level);
        BattleLauncher::start_with(loadout);
    });
}

void ResultButtons::next()
{
    int chapter = 0;
    int level = 0;
    // The next level is looked up again at the press. If none is open, the return comes before
    // acted is set, so the other buttons keep working.
    if (!BattleLauncher::next_open_level(FightScene::zhangjie, FightScene::guanka, chapter, level)) {
        return;
    }
    acted = true;
    battle->leave_for([chapter, level] {
        BattleLauncher::choose_level(chapter, level);
        BattleLauncher::open_loadout();
    });
}

void ResultButtons::save_replay()
{
    // Saving keeps the player on the result: only the button goes, one file per battle.
    if (eng::Node* button = getChildByName("btn_result_replay")) {
        // Hidden before the outcome is known, so the button stays away after a failed save too.
        button->setVisible(false);
    }
    TextTishi hint;
    const auto path = ReplayRecorder::save_last();
    // A successful save shows the file's path within the text; a failed one shows a fixed text.
    const std::string line = path ? GameText::filled(kSavedText, {*path}) : GameText::get(kNotSavedText);
    // Without a label only the message is missing; the saving is already done. Otherwise the label
    // rises from y 220 to 260.
    if (auto label = hint.createTextTishi(line, 24, {255, 246, 220})) {
        addChild(label, 5);
        label->setPosition(640, 220);
        hint.tishi_move(label.get(), {640, 260}, 3.0f);
    }
}

void ResultButtons::map()
{
    acted = true;
    battle->leave_to_city();
}
