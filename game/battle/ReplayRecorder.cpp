/*
 * Records one battle at a time through three hooks: one counts the steps, one stamps each input
 * with that count, and one notes the seed of each draw. begin clears the current replay and
 * installs the hooks; end and abandon take them out, but only for the battle that was begun. end
 * also copies the finished recording to last, which save_last writes to a file. All of this shares
 * one static State.
 */
#include "game/battle/ReplayRecorder.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "game/battle/FightScene.h"
#include "game/data/MySelfFunction.h"
#include "game/tutorial/Teach.h"

namespace {

// battle is the address of the battle being recorded, or null when there is none; it is compared
// but not dereferenced. last is kept apart from current, so a new or abandoned battle leaves the
// last decided replay in place.
struct State {
    bool enabled = true;
    const FightScene* battle = nullptr;
    BattleReplay current;
    std::optional<BattleReplay> last;
    long long seed = -1;
};
State& state()
{
    static State s;
    return s;
}

// An empty function removes a hook. All three go together, so nothing more is added to current
// once its battle is over.
void unhook()
{
    auto& director = eng::Director::getInstance();
    director.setStepHook({});
    director.getEventDispatcher().setInputTap({});
    MySelfFunction::set_draw_hook({});
}

} // namespace

void ReplayRecorder::set_enabled(bool enabled)
{
    state().enabled = enabled;
}

void ReplayRecorder::set_seed(long long seed)
{
    state().seed = seed;
}

void ReplayRecorder::begin(const FightScene& battle)
{
    State& s = state();
    // With recording switched off no hook is set and battle keeps its value, so the later end or
    // abandon of this battle finds no match and does nothing.
    if (!s.enabled) {
        return;
    }
    s.battle = &battle;
    BattleReplay& r = s.current;
    r = BattleReplay{};
    r.chapter = FightScene::zhangjie;
    r.level = FightScene::guanka;
    r.content = BattleReplay::content_version(r.chapter, r.level);
    // Taken when recording begins, so the replay holds the gold the battle started with and not
    // what is left at its end.
    r.loadout = {MySelfFunction().valueVector_to_string(battle.get_playerSold()),
                 MySelfFunction().valueVector_to_string(battle.get_start_skill_level()),
                 std::to_string(battle.get_player_golds()), std::to_string(battle.get_hero_which_selected())};
    r.seed = s.seed;
    Teach* lessons = Teach::getIstance();
    // Stores the indexes of the completed lessons: with lessons 0 and 2 done the list is [0, 2].
    for (size_t i = 0; i < lessons->entry_count(); ++i) {
        if (lessons->is_completed(static_cast<int>(i))) {
            r.lessons_done.push_back(static_cast<int>(i));
        }
    }
    auto& director = eng::Director::getInstance();
    director.setStepHook([](bool paused) {
        // Paused steps are left out, so time spent in the pause dialog does not move the count
        // that the inputs are stamped with.
        if (!paused) {
            ++state().current.steps;
        }
    });
    director.getEventDispatcher().setInputTap([](eng::EventDispatcher::Input input, int id, eng::Vec2 p) {
        using Input = eng::EventDispatcher::Input;
        BattleReplay::Kind kind = BattleReplay::Kind::Back;
        switch (input) {
        case Input::TouchBegan: kind = BattleReplay::Kind::Down; break;
        case Input::TouchMoved: kind = BattleReplay::Kind::Move; break;
        case Input::TouchEnded: kind = BattleReplay::Kind::Up; break;
        case Input::TouchCancelled: kind = BattleReplay::Kind::Cancel; break;
        case Input::BackReleased: kind = BattleReplay::Kind::Back; break;
        }
        BattleReplay& r = state().current;
        // The stamp is the number of unpaused steps counted so far: a touch after three of them is
        // stored with 3, and so is each further input until the count moves on.
        r.events.push_back({r.steps, kind, id, p.x, p.y});
    });
    MySelfFunction::set_draw_hook([](long long seed) {
        // The seed is noted and handed back unchanged, so recording does not alter the draw.
        state().current.draws.push_back(seed);
        return seed;
    });
}

void ReplayRecorder::end(const FightScene& battle)
{
    State& s = state();
    // Ignores a battle that is not the one being recorded. Since battle is cleared below, a second
    // end, or an abandon after end, does nothing either.
    if (s.battle != &battle) {
        return;
    }
    unhook();
    s.battle = nullptr;
    s.current.decided = true;
    s.current.won = battle.get_is_lose() == 0;
    s.current.fight_second = battle.get_fight_second();
    s.last = s.current;
    eng::log("%s", s.current.result_line().c_str());
}

void ReplayRecorder::abandon(const FightScene& battle)
{
    State& s = state();
    if (s.battle != &battle) {
        return;
    }
    unhook();
    s.battle = nullptr;
}

const BattleReplay* ReplayRecorder::last()
{
    // Null until a battle has been decided. The pointer leads into the shared state, so what it
    // shows changes when the next battle ends.
    return state().last ? &*state().last : nullptr;
}

std::optional<std::string> ReplayRecorder::save_last()
{
    const BattleReplay* replay = last();
    if (!replay) {
        return std::nullopt;
    }
    const std::string dir = eng::Director::getInstance().getFileUtils().writablePath() + "replays";
    if (!eng::FileUtils::isDirectoryExist(dir) && !eng::FileUtils::createDirectory(dir)) {
        eng::warn("replay: cannot make the folder %s", dir.c_str());
        return std::nullopt;
    }
    // Takes the first free number so that earlier files stay: if replay-2-5-1.json exists for
    // chapter 2, level 5, the new one is replay-2-5-2.json. With 1 to 9999 all taken, nothing is
    // written and the result is empty.
    for (int n = 1; n < 10000; ++n) {
        const std::string path = dir + "/replay-" + std::to_string(replay->chapter) + "-" +
                                 std::to_string(replay->level) + "-" + std::to_string(n) + ".json";
        if (eng::FileUtils::fileExistsAt(path)) {
            continue;
        }
        if (!replay->save(path)) {
            eng::warn("replay: cannot write %s", path.c_str());
            return std::nullopt;
        }
        eng::log("replay: saved %s", path.c_str());
        return path;
    }
    return std::nullopt;
}
