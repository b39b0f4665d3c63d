/*
 * Answers taps on locked level buttons with a line naming what must be won first. A touch is
 * followed when it starts on a locked button, and on release it counts as a tap if the finger
 * hardly moved. The button number is split into chapter and level, and hint_for weighs these
 * against the map's reached count to pick the text. Taps find nothing until the map has disabled
 * its locked buttons.
 */
#include "game/prepare/LockedLevelHint.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/EventListener.h"
#include "engine/core/Touch.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "game/data/GameText.h"
#include "game/prepare/XuanGuanLayer.h"
#include "game/widgets/TextTishi.h"

namespace {
constexpr int kLockedLevelText = 270;
constexpr int kLockedChapterText = 271;
// A finger that moved further than this was turning the page, not tapping.
constexpr float kTapSlop = 12;

} // namespace

// The map is set before init runs; a null map or a failed init gives an empty pointer.
eng::RefPtr<LockedLevelHint> LockedLevelHint::create(XuanGuanLayer* map)
{
    eng::RefPtr<LockedLevelHint> hint(new LockedLevelHint());
    hint->map = map;
    if (!map || !hint->init()) {
        return {};
    }
    return hint;
}

std::string LockedLevelHint::hint_for(int chapter, int level, int reached)
{
    // Levels count through the whole campaign: with fourteen a chapter, chapter 2 level 3 is
    // number 17.
    const int number = (chapter - 1) * XuanGuanLayer::kLevelsPerChapter + level;
    if (number <= reached) {
        return "";
    }
    // The level to win next is the furthest one reached: the frontier.
    const int frontier = std::max(reached, 1);
    const int frontier_chapter = (frontier - 1) / XuanGuanLayer::kLevelsPerChapter + 1;
    const int frontier_level = (frontier - 1) % XuanGuanLayer::kLevelsPerChapter + 1;
    // With reached at 5 the frontier is chapter 1 level 5: a tap in chapter 3 names chapter 2, the
    // one just before it, while a tap on chapter 1 level 9 names level 5.
    if (chapter > frontier_chapter) {
        return GameText::filled(kLockedChapterText, {std::to_string(chapter - 1)});
    }
    return GameText::filled(kLockedLevelText, {std::to_string(frontier_chapter), std::to_string(frontier_level)});
}

bool LockedLevelHint::init()
{
    if (!Node::init()) {
        return false;
    }
    setName("locked_level_hint");
    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](eng::Touch* touch) {
        down = touch->getLocation();
        return locked_button_at(down) != 0;
    };
    listener->onTouchEnded = [this](eng::Touch* touch) {
        const eng::Vec2 up = touch->getLocation();
        if (up.distance(down) > kTapSlop) {
            return;
        }
        const int k = locked_button_at(up);
        if (k == 0) {
            return;
        }
        // Button 23 gives chapter 23 / 18 + 1 = 2 and level 23 % 18 = 5.
        const std::string line = hint_for(k / XuanGuanLayer::kButtonsPerPage + 1, k % XuanGuanLayer::kButtonsPerPage,
                                          map->get_reached_count());
        if (!line.empty()) {
            TextTishi::show_text(map, line);
        }
    };
    eng::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

int LockedLevelHint::locked_button_at(eng::Vec2 point) const
{
    eng::Widget* root = map->get_layout_root();
    eng::PageView* pages = map->get_page_view();
    if (!root || !pages) {
        return 0;
    }
    const int page = pages->getCurrentPageIndex();
    for (int k = page * XuanGuanLayer::kButtonsPerPage + 1;
         k <= page * XuanGuanLayer::kButtonsPerPage + XuanGuanLayer::kLevelsPerChapter; ++k) {
        auto* button = eng::findWidget<eng::Button>(root, "btn_" + std::to_string(k));
        if (!button || button->isEnabled() || !button->isVisible()) {
            continue;
        }
        // Node space undoes the button's mirroring and scale, so the plain content size is the
        // bound.
        const eng::Vec2 local = button->convertToNodeSpace(point);
        const eng::Size size = button->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) {
            return k;
        }
    }
    return 0;
}
