#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/actions/CallFunc.h"
#include "engine/core/actions/FadeIn.h"
#include "engine/core/actions/FadeOut.h"
#include "engine/core/actions/Sequence.h"
#include "engine/ui/Text.h"
#include "game/battle/FightScene.h"
#include "game/battle/FightTishi.h"
#include "game/battle/LayerPause.h"
#include "game/widgets/MusicManger.h"

int FightScene::int_times = 0;

namespace {

constexpr const char* kTishiLabel = "Label_fight_tishi";
constexpr const char* kPauseLayer = "LayerPause";
// Above the result layers, which are at 8.
constexpr int kPauseZOrder = 10;

} // namespace

void FightScene::read_fight_tishi()
{
    FightTishi hints;
    hints.init(zhangjie, guanka);
    hints.create();
    tishi_list = hints.texts();
}

void FightScene::FightTishi_jishiqi(float)
{
    update_fight_tishi();
}

void FightScene::update_fight_tishi()
{
    // No hint opens at this level: the line stays as it is.
    if (tishi_list.empty()) {
        return;
    }
    auto* label = hud<eng::Text>(kTishiLabel);
    if (!label) {
        return;
    }
    auto show = eng::CallFunc::create([this] {
        auto* line = hud<eng::Text>(kTishiLabel);
        if (!line || int_times < 0 || static_cast<size_t>(int_times) >= tishi_list.size()) {
            return;
        }
        eng::log("int_times:%d", int_times);
        line->setString(tishi_list[static_cast<size_t>(int_times)]);
    });
    label->runAction(eng::Sequence::create(eng::FadeOut::create(1.0f), show, eng::FadeIn::create(1.0f)));
    // The index carries over from a battle that may have had more hints than
    // this one: anything past the end starts over at the first hint.
    int_times += 1;
    if (int_times < 0 || static_cast<size_t>(int_times) >= tishi_list.size()) {
        int_times = 0;
    }
}

void FightScene::pause_game(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    // A decided battle has nothing left to pause; a second touch finds the dialog open.
    if (is_win_lose || leaving || getChildByName(kPauseLayer)) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    auto dialog = LayerPause::create();
    if (!dialog) {
        return; // without its dialog the battle would stay frozen
    }
    eng::Director::getInstance().pause();
    dialog->setName(kPauseLayer);
    addChild(dialog, kPauseZOrder);
}
