/*
 * Keeps an ordered vector of item widgets in step with the children of the inner container and
 * places them in a column or a row. Items are added through addItemAt and taken out singly through
 * removeItemAt; both shift the selected index, pass the widget to ScrollView and finish with
 * refreshView. refreshView sizes the container, positions the items and records the sizes it used,
 * which visit compares before drawing. A touch is matched to an item when it begins and remembered
 * until it ends or is cancelled, so that the end event belongs to the same touch.
 */
#include "engine/ui/ListView.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

Size footprint(const Node& item)
{
    const Size& s = item.getContentSize();
    return {s.width * std::abs(item.getScaleX()), s.height * std::abs(item.getScaleY())};
}

} // namespace

RefPtr<ListView> ListView::create()
{
    return makeInitialized<ListView>();
}

ListView::ListView() = default;

bool ListView::init()
{
    return ScrollView::init();
}

void ListView::setDirection(Direction direction)
{
    if (direction != Direction::Vertical && direction != Direction::Horizontal) {
        log("list view \"%s\": items line up vertically or horizontally only", getName().c_str());
        return;
    }
    // Stored before the layout, because refreshView reads the direction back.
    ScrollView::setDirection(direction);
    refreshView();
}

// Null for an index outside the list, so the -1 of getIndex can be passed in.
Widget* ListView::getItem(int index) const
{
    return index >= 0 && index < static_cast<int>(items_.size()) ? items_[static_cast<size_t>(index)].get() : nullptr;
}

int ListView::getIndex(const Widget* item) const
{
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// ---------------------------------------------------------------- items

void ListView::insertChild(const RefPtr<Node>& child, int localZOrder, int tag, const std::string& name)
{
    // Nodes that are not widgets go into the container but take no part in the layout. The
    // container itself, added during init, must go straight to ScrollView.
    auto* item = dynamic_cast<Widget*>(child.get());
    if (!item || child.get() == getInnerContainer() || !getInnerContainer()) {
        ScrollView::insertChild(child, localZOrder, tag, name);
        return;
    }
    // addItemAt would refuse such a widget too, but only after its name, tag and z order had been
    // overwritten.
    if (child->getParent()) {
        return;
    }
    child->setName(name);
    child->setTag(tag);
    child->setLocalZOrder(localZOrder);
    addItemAt(RefPtr<Widget>(item), items_.size());
}

void ListView::pushBackCustomItem(const RefPtr<Widget>& item)
{
    addItemAt(item, items_.size());
}

void ListView::insertCustomItem(const RefPtr<Widget>& item, int index)
{
    // Out-of-range indices go to the nearest end: in a list of three, -5 inserts at 0 and 99 at 3.
    addItemAt(item, static_cast<size_t>(std::clamp(index, 0, static_cast<int>(items_.size()))));
}

void ListView::addItemAt(const RefPtr<Widget>& item, size_t index)
{
    if (!item || item->getParent()) {
        return;
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
    // The selection follows its item: with 2 selected, inserting at 1 makes it 3, inserting at 3
    // leaves it. No selection (-1) is below every index and stays.
    if (selected_ >= static_cast<int>(index)) {
        ++selected_;
    }
    // The base version is named on purpose: this class's insertChild would call addItemAt again
    // without end.
    ScrollView::insertChild(item, item->getLocalZOrder(), item->getTag(), item->getName());
    refreshView();
}

void ListView::removeItem(int index)
{
    if (index >= 0 && index < static_cast<int>(items_.size())) {
        removeItemAt(static_cast<size_t>(index), true);
    }
}

void ListView::removeLastItem()
{
    if (!items_.empty()) {
        removeItemAt(items_.size() - 1, true);
    }
}

void ListView::removeItemAt(size_t index, bool cleanup)
{
    // Holds the widget after the erase, until the container has let go of it. The caller must have
    // checked the index.
    RefPtr<Widget> item = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    // Removing the selected item clears the selection; removing an earlier one shifts it, so 4
    // becomes 3 when item 1 goes.
    if (selected_ == static_cast<int>(index)) {
        selected_ = -1;
    } else if (selected_ > static_cast<int>(index)) {
        --selected_;
    }
    ScrollView::removeChild(item.get(), cleanup);
    refreshView();
}

void ListView::removeAllItems()
{
    // The list is emptied first and laid out once at the end, not once per item.
    auto items = std::move(items_);
    items_.clear();
    selected_ = -1;
    for (auto& item : items) {
        ScrollView::removeChild(item.get(), true);
    }
    refreshView();
}

void ListView::removeChild(Node* child, bool cleanup)
{
    // An item has to leave items_ as well as the container; other nodes are only children of the
    // container.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].get() == child) {
            removeItemAt(i, cleanup);
            return;
        }
    }
    ScrollView::removeChild(child, cleanup);
}

void ListView::removeAllChildrenWithCleanup(bool cleanup)
{
    items_.clear();
    selected_ = -1;
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    refreshView();
}

void ListView::setItemsMargin(float margin)
{
    margin_ = margin;
    refreshView();
}

void ListView::setGravity(Gravity gravity)
{
    gravity_ = gravity;
    refreshView();
}

void ListView::onContentSizeChanged()
{
    ScrollView::onContentSizeChanged();
    refreshView();
}

// ---------------------------------------------------------------- layout

void ListView::refreshView()
{
    Layout* inner = getInnerContainer();
    // There is no container until init has run, and the setters may be called before that.
    if (!inner) {
        return;
    }
    // Items taken away behind the list's back are forgotten.
    std::erase_if(items_, [inner](const RefPtr<Widget>& item) { return item->getParent() != inner; });
    const bool vertical = getDirection() != Direction::Horizontal;
    const Size& view = getContentSize();
    float total = 0;
    for (const auto& item : items_) {
        const Size s = footprint(*item);
        total += vertical ? s.height : s.width;
    }
    // Margins lie between items only: three items 40 high with margin 10 need 140. The check also
    // keeps size() - 1 from wrapping around.
    if (!items_.empty()) {
        total += margin_ * static_cast<float>(items_.size() - 1);
    }
    setInnerContainerSize(vertical ? Size(view.width, total) : Size(total, view.height));
    // Read back because the container is never smaller than the view. With those 140 in a view 300
    // high, the column still starts at the top: lower edges at 260, 210 and 160.
    const Size area = getInnerContainerSize();

    laidOutSizes_.clear();
    float cursor = vertical ? area.height : 0;
    for (const auto& item : items_) {
        const Size s = footprint(*item);
        laidOutSizes_.push_back(item->getContentSize());
        // setPosition places the anchor point, so its offset within the scaled item is added to
        // the lower left corner.
        const Vec2 anchor(item->getAnchorPoint().x * s.width, item->getAnchorPoint().y * s.height);
        Vec2 lowerLeft;
        if (vertical) {
            cursor -= s.height;
            const float x = gravity_ == Gravity::Left    ? 0.0f
                            : gravity_ == Gravity::Right ? area.width - s.width
                                                         : (area.width - s.width) / 2;
            lowerLeft = {x, cursor};
            cursor -= margin_;
        } else {
            const float y = gravity_ == Gravity::Top      ? area.height - s.height
                            : gravity_ == Gravity::Bottom ? 0.0f
                                                          : (area.height - s.height) / 2;
            lowerLeft = {cursor, y};
            cursor += s.width + margin_;
        }
        item->setPosition(lowerLeft + anchor);
    }
}

bool ListView::itemsChangedSize() const
{
    // A differing count is a change in itself, and ruling it out keeps the index below valid for
    // both vectors.
    if (laidOutSizes_.size() != items_.size()) {
        return true;
    }
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->getContentSize() != laidOutSizes_[i]) {
            return true;
        }
    }
    return false;
}

void ListView::visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
                     Color3B parentColor)
{
    if (itemsChangedSize()) {
        refreshView();
    }
    ScrollView::visit(renderer, parentTransform, parentOpacity, parentColor);
}

// ---------------------------------------------------------------- item events

int ListView::itemIndexFor(Widget* sender, const Vec2& worldPoint) const
{
    const Layout* inner = getInnerContainer();
    // Climbs from the touched widget to the direct child of the container that holds it. If that
    // child is not an item, getIndex gives -1 and the hit test below is not tried.
    for (const Node* n = sender; n && n != this; n = n->getParent()) {
        if (n->getParent() == inner) {
            return getIndex(dynamic_cast<const Widget*>(n));
        }
    }
    // A touch on the list itself: the item under the finger.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->isVisible() && items_[i]->hitTest(worldPoint)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void ListView::interceptTouch(TouchEventType phase, Widget* sender, Touch* touch)
{
    RefPtr<ListView> self(this);
    if (phase == TouchEventType::Began && !selectTouch_) {
        const int index = itemIndexFor(sender, touch->getLocation());
        if (index >= 0) {
            // Set before the event, so the callback already reads the new index from
            // getCurSelectedIndex.
            selected_ = index;
            selectTouch_ = touch;
            fireList(EventType::OnSelectedItemStart);
        }
    }
    ScrollView::interceptTouch(phase, sender, touch);
    if ((phase == TouchEventType::Ended || phase == TouchEventType::Canceled) && selectTouch_.get() == touch) {
        selectTouch_.reset();
        // A drag hands the touch over through yieldTouchTo, so an owner at release means the touch
        // became a scroll and no end event is due.
        if (phase == TouchEventType::Ended && !sender->getTouchOwner()) {
            fireList(EventType::OnSelectedItemEnd);
        }
    }
}

void ListView::fireList(EventType type)
{
    if (listCallback_) {
        auto callback = listCallback_;
        callback(this, type);
    }
}

} // namespace eng
