#pragma once

#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/widgets/ModalDialog.h"

#include <string>

// The slot purchase dialog: shows the price of the next deployment slot and,
// on confirmation, pays it and adds the slot in one database transaction.
class LayerBuyTouFW : public ModalDialog {
public:
    // Outcomes of a purchase.
    enum class Result { Bought, NotEnough, Failed };

    static eng::RefPtr<LayerBuyTouFW> create();
    bool init() override;
    ~LayerBuyTouFW() override;

    void get_data_from_peizhiLayer();
    void chuli_data_from_peizhiLayer(const std::string& text);
    void create_ui();
    void show_txt(const std::string& text);
    void ok_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    void close_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type);
    Result buyTouFW();
    void send_data_FightPeiZhiLayer();
    void close_ui();
    void tishi(int text);

    // Pays price u of "tfwNeedYb" from rmb and adds one slot to tfwnum of row 1,
    // both or neither.
    static Result buy_slot(const std::string& db_path);

    [[nodiscard]] eng::Widget* get_layout_root() const { return layout_root.get(); }

private:
    eng::Text* price_label = nullptr;
    eng::RefPtr<eng::Widget> layout_root;
};
