#pragma once

#include "engine/ui/ScrollView.h"

#include <functional>
#include <vector>

namespace eng {

// A scroll view that lines its items up: top to bottom in a vertical list,
// left to right in a horizontal one, items margin apart. Gravity places them
// across the list (left, right or centre for vertical lists; top, bottom or
// centre for horizontal ones; the other axis' values mean centre). Widgets
// added as children become items. Items are laid out again whenever the list
// changes, and before drawing when an item's size has changed.
//
// Item events: OnSelectedItemStart when a touch begins on an item (on a widget
// inside it, or on the item itself), OnSelectedItemEnd when that touch is
// released without having scrolled the list.
class ListView : public ScrollView {
public:
    enum class Gravity { Left = 0, Right = 1, CenterHorizontal = 2, Top = 3, Bottom = 4, CenterVertical = 5 };
    enum class EventType { OnSelectedItemStart = 0, OnSelectedItemEnd = 1 };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static RefPtr<ListView> create();
    ListView();
    bool init() override;

    void pushBackCustomItem(const RefPtr<Widget>& item);
    void insertCustomItem(const RefPtr<Widget>& item, int index);
    void removeItem(int index);
    void removeLastItem();
    void removeAllItems();
    [[nodiscard]] const std::vector<RefPtr<Widget>>& getItems() const { return items_; }
    [[nodiscard]] Widget* getItem(int index) const;
    // -1 when it is not an item of this list.
    [[nodiscard]] int getIndex(const Widget* item) const;

    void setItemsMargin(float margin);
    [[nodiscard]] float getItemsMargin() const { return margin_; }
    void setGravity(Gravity gravity);
    [[nodiscard]] Gravity getGravity() const { return gravity_; }
    // Vertical or horizontal; anything else is refused with a log line.
    void setDirection(Direction direction) override;

    // Lays the items out now.
    void refreshView();

    // The item of the last touch that began on one; -1 before any.
    [[nodiscard]] int getCurSelectedIndex() const { return selected_; }
    using ScrollView::addEventListener;
    void addEventListener(EventCallback callback) { listCallback_ = std::move(callback); }

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, std::uint8_t parentOpacity,
               Color3B parentColor) override;

protected:
    void insertChild(const RefPtr<Node>& child, int localZOrder, int tag, const std::string& name) override;
    void onContentSizeChanged() override;
    void interceptTouch(TouchEventType phase, Widget* sender, Touch* touch) override;

private:
    void addItemAt(const RefPtr<Widget>& item, size_t index);
    void removeItemAt(size_t index, bool cleanup);
    [[nodiscard]] bool itemsChangedSize() const;
    [[nodiscard]] int itemIndexFor(Widget* sender, const Vec2& worldPoint) const;
    void fireList(EventType type);

    std::vector<RefPtr<Widget>> items_;
    std::vector<Size> laidOutSizes_;
    float margin_ = 0;
    Gravity gravity_ = Gravity::CenterHorizontal;
    int selected_ = -1;
    RefPtr<Touch> selectTouch_;
    EventCallback listCallback_;
};

} // namespace eng
