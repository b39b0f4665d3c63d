/*
 * Replays through two callbacks, both of which end at finish(). start() loads the file and
 * schedules update(), which looks at the root node of the running scene once a frame: it waits for
 * the city, calls launch() once, then watches the battle for its outcome. launch() installs the
 * draw hook and the step hook, and through the latter feed() sends the recorded input and counts
 * battle steps. The two share steps, which feed() advances and update() measures against the
 * recorded length.
 */
#include "game/app/ReplayPlayer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Scene.h"
#include "game/app/MainCityScreen.h"
#include "game/battle/BattleLauncher.h"
#include "game/battle/FightScene.h"
#include "game/battle/ReplayRecorder.h"
#include "game/data/MySelfFunction.h"
#include "game/tutorial/Teach.h"

#include <cstdio>

namespace {
// A battle that runs this long past its recorded end is not going to end as recorded.
constexpr long long kGraceSteps = 60 * 60;

eng::Node* scene_root()
{
    // With no running scene, or one without children, the result is null; the dynamic_casts of the
    // callers turn that into "not this screen" and they wait.
    eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    return scene && !scene->getChildren().empty() ? scene->getChildren().front().get() : nullptr;
}
} // namespace

ReplayPlayer::ReplayPlayer(std::string file, std::function<void(const std::string&)> report_line)
    : path(std::move(file)), report(std::move(report_line))
{
}

ReplayPlayer::~ReplayPlayer()
{
    // Both callbacks capture this, so they have to go before the object does. hasInstance() is
    // asked first because the director may already be gone by then.
    if (started && eng::Director::hasInstance()) {
        auto& director = eng::Director::getInstance();
        director.getScheduler().unscheduleUpdate(this);
        director.setStepHook({});
    }
    // The draw hook captures this as well. A player whose start() failed changed neither setting
    // and leaves both alone.
    if (started) {
        MySelfFunction::set_draw_hook({});
        ReplayRecorder::set_enabled(true);
    }
}

void ReplayPlayer::say(const std::string& line)
{
    if (report) {
        report(line);
    } else {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

bool ReplayPlayer::start()
{
    std::string error;
    if (!BattleReplay::load(path, replay, error)) {
        say("replay: " + path + " " + error);
        done = true;
        return false;
    }
    started = true;
    // The replayed battle is not to be recorded in its turn. Recording stays off after finish()
    // too and comes back with the destructor.
    ReplayRecorder::set_enabled(false);
    eng::Director::getInstance().getScheduler().scheduleUpdate([this](float) { update(); }, this, 0, false);
    return true;
}

void ReplayPlayer::update()
{
    if (done) {
        return;
    }
    eng::Node* root = scene_root();
    if (!launched) {
        if (dynamic_cast<MainCityScreen*>(root)) {
            launch();
        }
        return;
    }
    auto* battle = dynamic_cast<FightScene*>(root);
    if (!battle) {
        return; // the battle's scene comes at the end of this frame
    }
    if (battle->get_is_win_lose()) {
        // The copy keeps the recorded level and loadout and takes the outcome just played, so both
        // result lines come from the same function and can be compared as text.
        BattleReplay played = replay;
        played.decided = true;
        played.won = battle->get_is_lose() == 0;
        played.fight_second = battle->get_fight_second();
        const bool as_recorded = played.result_line() == replay.result_line();
        finish(played.result_line() + (as_recorded ? " as recorded" : " but recorded " + replay.result_line()),
               as_recorded);
    } else if (steps > replay.steps + kGraceSteps) {
        // The limit counts unpaused battle steps: a battle recorded with 5000 of them is given up
        // once steps passes 8600.
        finish("replay: level " + std::to_string(replay.chapter) + "-" + std::to_string(replay.level) +
                   " undecided after " + std::to_string(steps) + " steps but recorded " + replay.result_line(),
               false);
    }
}

void ReplayPlayer::launch()
{
    // Set before the content check, so a refused replay is not launched again by the next
    // update().
    launched = true;
    const std::string version = BattleReplay::content_version(replay.chapter, replay.level);
    if (version != replay.content) {
        finish("replay: " + path + " was recorded with other game content (" + replay.content + ", this game has " +
                   version + "); it is not played",
               false);
        return;
    }
    // The tutorial where the player was: the battle's guide shows as it did.
    Teach* lessons = Teach::getIstance();
    // Lessons are only added here, and one already completed is left as it is. A negative number
    // becomes a huge size_t in the comparison and is skipped like one past the end.
    for (int lesson : replay.lessons_done) {
        if (static_cast<size_t>(lesson) < lessons->entry_count() && !lessons->is_completed(lesson)) {
            lessons->modify_is_use_vector(lesson);
        }
    }
    // Draws are handed out in recorded order; once they run out, the game's own seed passes
    // through unchanged. Both hooks are in place before the battle is started, so what is drawn
    // while it is set up comes from the record too.
    MySelfFunction::set_draw_hook(
        [this](long long seed) { return next_draw < replay.draws.size() ? replay.draws[next_draw++] : seed; });
    eng::Director::getInstance().setStepHook([this](bool paused) { feed(paused); });
    BattleLauncher::choose_level(replay.chapter, replay.level);
    BattleLauncher::start_with(replay.loadout);
}

void ReplayPlayer::feed(bool paused)
{
    // Hook calls before the battle scene stands at the root are not counted, so step 0 is the
    // first call that finds it.
    if (done || !dynamic_cast<FightScene*>(scene_root())) {
        return;
    }
    auto& events = eng::Director::getInstance().getEventDispatcher();
    // Events must be in step order, as one with a later step holds back those behind it. With
    // events at steps 0, 3 and 3, the call at step 0 sends the first and the call at step 3 sends
    // the other two, before that step is counted.
    while (next_event < replay.events.size() && replay.events[next_event].step <= steps) {
        const BattleReplay::Event& e = replay.events[next_event++];
        const eng::Vec2 p{e.x, e.y};
        switch (e.kind) {
        case BattleReplay::Kind::Down: events.dispatchTouchBegan(e.id, p); break;
        case BattleReplay::Kind::Move: events.dispatchTouchMoved(e.id, p); break;
        case BattleReplay::Kind::Up: events.dispatchTouchEnded(e.id, p); break;
        case BattleReplay::Kind::Cancel: events.dispatchTouchCancelled(e.id, p); break;
        case BattleReplay::Kind::Back:
            events.dispatchKeyPressed(eng::KeyCode::Back);
            events.dispatchKeyReleased(eng::KeyCode::Back);
            break;
        }
    }
    // A pause holds the count still, so input stays tied to battle steps however long the pause
    // lasts.
    if (!paused) {
        ++steps;
    }
}

void ReplayPlayer::finish(const std::string& line, bool as_recorded)
{
    // Makes update() and feed() return at once if they are still called before the director has
    // ended.
    done = true;
    same = as_recorded;
    eng::Director::getInstance().setStepHook({});
    MySelfFunction::set_draw_hook({});
    say(line);
    eng::Director::getInstance().end();
}
