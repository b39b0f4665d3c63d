/*
 * Lays pages out side by side in the inner container and shows page i by moving the container to
 * -i times the view width. Adding or removing a page adjusts the current index and then calls
 * layoutPages, which resizes and positions the pages and brings the current one back into view.
 * During a swipe ScrollView asks dragTarget where the container may go, and on release
 * onDragReleased picks a page and animates to it through scrollToPage.
 */
#include "engine/ui/PageView.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace eng {

RefPtr<PageView> PageView::create()
{
    return makeInitialized<PageView>();
}

PageView::PageView() = default;

bool PageView::init()
{
    if (!ScrollView::init()) {
        return false;
    }
    // Calls the base version, so the view gets its direction without passing through the override
    // that checks it.
    ScrollView::setDirection(Direction::Horizontal);
    setInertiaScrollEnabled(false);
    setBounceEnabled(false);
    return true;
}

void PageView::setDirection(Direction direction)
{
    if (direction != Direction::Horizontal) {
        log("page view \"%s\": pages turn horizontally only", getName().c_str());
    }
    ScrollView::setDirection(Direction::Horizontal);
}

float PageView::pageX(int index) const
{
    // With a view 400 wide, page 2 is shown at x = -800.
    return -static_cast<float>(index) * getContentSize().width;
}

int PageView::clampIndex(int index) const
{
    // Gives 0 when there are no pages, so the result is a valid page index only if pages_ is not
    // empty.
    return pages_.empty() ? 0 : std::clamp(index, 0, static_cast<int>(pages_.size()) - 1);
}

Layout* PageView::getPage(int index) const
{
    return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[static_cast<size_t>(index)].get() : nullptr;
}

// ---------------------------------------------------------------- pages

void PageView::insertChild(const RefPtr<Node>& child, int localZOrder, int tag, const std::string& name)
{
    auto* page = dynamic_cast<Layout*>(child.get());
    // Only panels become pages; other nodes go into the container and are not laid out. The
    // container itself, added during init, takes this way too.
    if (!page || child.get() == getInnerContainer() || !getInnerContainer()) {
        ScrollView::insertChild(child, localZOrder, tag, name);
        return;
    }
    if (child->getParent()) {
        return;
    }
    child->setName(name);
    child->setTag(tag);
    child->setLocalZOrder(localZOrder);
    insertPage(RefPtr<Layout>(page), static_cast<int>(pages_.size()));
}

void PageView::addPage(const RefPtr<Layout>& page)
{
    insertPage(page, static_cast<int>(pages_.size()));
}

void PageView::insertPage(const RefPtr<Layout>& page, int index)
{
    if (!page || page->getParent()) {
        return;
    }
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(pages_.size())));
    // The page shown stays shown.
    if (!pages_.empty() && static_cast<int>(at) <= current_) {
        ++current_;
    }
    pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(at), page);
    ScrollView::insertChild(page, page->getLocalZOrder(), page->getTag(), page->getName());
    layoutPages();
}

void PageView::removePage(Layout* page)
{
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i].get() == page) {
            removePageAt(i, true);
            return;
        }
    }
}

void PageView::removePageAtIndex(int index)
{
    if (index >= 0 && index < static_cast<int>(pages_.size())) {
        removePageAt(static_cast<size_t>(index), true);
    }
}

void PageView::removePageAt(size_t index, bool cleanup)
{
    RefPtr<Layout> page = pages_[index];
    pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(index));
    // Removing an earlier page shifts the index so the same page stays shown. Removing the shown
    // page leaves the index, so the next page takes its place, or the previous one if it was last.
    if (static_cast<int>(index) < current_) {
        --current_;
    }
    current_ = clampIndex(current_);
    ScrollView::removeChild(page.get(), cleanup);
    layoutPages();
}

void PageView::removeAllPages()
{
    // The vector is emptied first, and the layout runs once at the end.
    auto pages = std::move(pages_);
    pages_.clear();
    for (auto& page : pages) {
        ScrollView::removeChild(page.get(), true);
    }
    current_ = 0;
    layoutPages();
}

void PageView::removeChild(Node* child, bool cleanup)
{
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i].get() == child) {
            removePageAt(i, cleanup);
            return;
        }
    }
    ScrollView::removeChild(child, cleanup);
}

void PageView::removeAllChildrenWithCleanup(bool cleanup)
{
    pages_.clear();
    current_ = 0;
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    layoutPages();
}

void PageView::onContentSizeChanged()
{
    ScrollView::onContentSizeChanged();
    layoutPages();
}

void PageView::layoutPages()
{
    Layout* inner = getInnerContainer();
    if (!inner) {
        return;
    }
    // Pages taken away behind the view's back are forgotten.
    std::erase_if(pages_, [inner](const RefPtr<Layout>& page) { return page->getParent() != inner; });
    current_ = clampIndex(current_);
    const Size& view = getContentSize();
    for (size_t i = 0; i < pages_.size(); ++i) {
        Layout* page = pages_[i].get();
        page->setContentSize(view);
        // setPosition places the anchor point, so its offset is added to put the page's lower left
        // corner at i view widths.
        page->setPosition(Vec2(static_cast<float>(i) * view.width, 0) + page->getAnchorPointInPoints());
    }
    setInnerContainerSize(Size(view.width * static_cast<float>(pages_.size()), view.height));
    // While a finger is dragging, the container is not pulled back to the current page.
    if (!isDragging()) {
        setInnerContainerPosition(Vec2(pageX(current_), 0));
    }
}

void PageView::setCurrentPageIndex(int index)
{
    current_ = clampIndex(index);
    setInnerContainerPosition(Vec2(pageX(current_), 0));
}

void PageView::scrollToPage(int index, float time)
{
    const int target = clampIndex(index);
    const bool changed = target != current_;
    // Updated before the callback, which therefore reads the new page index.
    current_ = target;
    startAutoScroll(Vec2(pageX(target), 0), time, true);
    // Settling back on the same page animates but reports nothing.
    if (changed && pageCallback_) {
        RefPtr<PageView> self(this);
        auto callback = pageCallback_;
        callback(this, EventType::TurningPage);
    }
}

// ---------------------------------------------------------------- swiping

Vec2 PageView::dragTarget(const Vec2& from, const Vec2& delta) const
{
    float dx = delta.x;
    if (dx < 0 && forwardLimit_ > 0 && current_ + 1 >= forwardLimit_) {
        dx = 0; // towards a page past the limit
    }
    // One swipe reaches no further than the neighbouring pages.
    const float lo = pageX(clampIndex(current_ + 1));
    const float hi = pageX(clampIndex(current_ - 1));
    return {std::clamp(from.x + dx, lo, hi), from.y};
}

void PageView::onDragReleased(const Vec2& velocity)
{
    const float width = getContentSize().width;
    if (pages_.empty() || width <= 0) {
        return;
    }
    // Positive: moved towards the next page.
    const float moved = pageX(current_) - getInnerContainerPosition().x;
    int target = current_;
    // Past half the width the page turns at any speed; a flick counts only if it goes the same way
    // as the movement so far. In a view 400 wide, page 1 rests at -400; released at -650, it has
    // moved 250 and turns to page 2.
    if (moved > width / 2 || (moved > 0 && velocity.x < -kFlickSpeed)) {
        target = current_ + 1;
    } else if (moved < -width / 2 || (moved < 0 && velocity.x > kFlickSpeed)) {
        target = current_ - 1;
    }
    // Called even when the target is the current page, as this is what slides it back into place.
    scrollToPage(target);
}

} // namespace eng
