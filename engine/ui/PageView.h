#pragma once

#include "engine/ui/ScrollView.h"

#include <functional>
#include <vector>

namespace eng {

// Pages side by side, one view wide each, turned by swiping: a release past
// half the width, or a fast flick, turns one page; otherwise the page settles
// back. Pages are panels sized to the view; panels added as children become
// pages too. TurningPage (0) is reported when the current page index changes
// through a swipe or scrollToPage, at the moment the turn is decided;
// setCurrentPageIndex changes it quietly.
//
// Forward-swipe limit: while the finger moves towards the next page (leftwards),
// the move is ignored when current page index + 1 is at least the limit, so with
// limit 7 swiping reaches pages 0 to 6 only. Moves towards earlier pages and
// scrollToPage are not limited. 0 (the default) means no limit.
class PageView : public ScrollView {
public:
    enum class EventType { TurningPage = 0 };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static constexpr float kTurnTime = 0.3f;  // seconds for an animated turn
    static constexpr float kFlickSpeed = 600; // design units per second

    static RefPtr<PageView> create();
    PageView();
    bool init() override;

    void addPage(const RefPtr<Layout>& page);
    void insertPage(const RefPtr<Layout>& page, int index);
    void removePage(Layout* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    [[nodiscard]] const std::vector<RefPtr<Layout>>& getPages() const { return pages_; }
    [[nodiscard]] Layout* getPage(int index) const;

    [[nodiscard]] int getCurrentPageIndex() const { return current_; }
    // Shows the page at once.
    void setCurrentPageIndex(int index);
    // Turns to the page in `time` seconds.
    void scrollToPage(int index, float time = kTurnTime);

    void setForwardSwipeLimit(int limit) { forwardLimit_ = limit; }
    [[nodiscard]] int getForwardSwipeLimit() const { return forwardLimit_; }

    // Pages turn horizontally only; any other direction is refused with a log line.
    void setDirection(Direction direction) override;

    using ScrollView::addEventListener;
    void addEventListener(EventCallback callback) { pageCallback_ = std::move(callback); }

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    void insertChild(const RefPtr<Node>& child, int localZOrder, int tag, const std::string& name) override;
    void onContentSizeChanged() override;
    [[nodiscard]] Vec2 dragTarget(const Vec2& from, const Vec2& delta) const override;
    void onDragReleased(const Vec2& velocity) override;

private:
    void layoutPages();
    void removePageAt(size_t index, bool cleanup);
    [[nodiscard]] float pageX(int index) const;
    [[nodiscard]] int clampIndex(int index) const;

    std::vector<RefPtr<Layout>> pages_;
    int current_ = 0;
    int forwardLimit_ = 0;
    EventCallback pageCallback_;
};

} // namespace eng
