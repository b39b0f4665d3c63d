/*
 * Runs a shop that trades premium currency for lots of another good, as the Keys given at
 * construction direct. init registers the observers and then asks for the balance (type 9); its
 * reply sets the lot limit and builds the layout, so the dialog's widgets do not exist before
 * that. The buttons and the slider then change how_many, and the ok button sends the purchase. A
 * reply with status 1 updates the player record, the stored row and the city counters and closes
 * the shop, while waiting holds back a second purchase until the first is answered.
 */
#include "game/city/LayerBuyWithRmb.h"

#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/ui/LayoutReader.h"
#include "game/city/CityCounters.h"
#include "game/city/CityText.h"
#include "game/data/MySelfFunction.h"
#include "game/data/PlayerRowWriter.h"
#include "game/data/ReadStaticJson.h"
#include "game/net/ServerRequest.h"
#include "game/widgets/MusicManger.h"
#include "game/widgets/TextTishi.h"

namespace {

int setting(const char* key)
{
    return MySelfFunction().stringToNum(ReadStaticJson("data/gameinit.json").select_x_from_Json(key, 0));
}

} // namespace

LayerBuyWithRmb::LayerBuyWithRmb(const Keys& keys) : keys(keys)
{
}

LayerBuyWithRmb::~LayerBuyWithRmb()
{
    // The observers' lambdas capture this, so they must not outlive the layer. The check avoids
    // asking for a director when none exists at destruction.
    if (eng::Director::hasInstance()) {
        eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    }
}

bool LayerBuyWithRmb::init()
{
    if (!Layer::init()) {
        return false;
    }
    // Both observers are in place before the request goes out; otherwise the player record or the
    // reply could be posted with nobody listening.
    get_data_from();
    get_msg();
    send_msg_toServer();
    // Back closes the shop, as its cancel button does.
    on_back([this] { close_button_listener(nullptr, eng::Widget::TouchEventType::Ended); });
    return true;
}

void LayerBuyWithRmb::get_data_from()
{
    // A payload that is not a Player casts to null and leaves player empty; apply_purchase checks
    // for that before it uses the record.
    eng::Director::getInstance().getNotificationCenter().addObserver(this, keys.opening, [this](eng::Ref* payload) {
        chuli_data_from_MainCityScreen(dynamic_cast<Player*>(payload));
    });
}

void LayerBuyWithRmb::chuli_data_from_MainCityScreen(Player* payload)
{
    // This is the poster's own object, not a copy, so the setters in apply_purchase change the
    // record the city shares.
    player = payload;
}

void LayerBuyWithRmb::get_msg()
{
    eng::Director::getInstance().getNotificationCenter().addObserver(
        this, "LayerResultFromServer_to_next", [this](eng::Ref* payload) {
            auto* text = dynamic_cast<eng::RefString*>(payload);
            chuli_ResultFromServer(text ? text->getString() : std::string());
        });
}

void LayerBuyWithRmb::send_msg_toServer()
{
    // The dialog is not on the city yet: it gives up on the next frame, where the hint has a place.
    if (!ServerRequest::connect()) {
        scheduleOnce([this](float) { give_up(ServerRequest::kUnreachableText); }, 0, "give_up");
        return;
    }
    if (!ServerRequest::send(9, -1, 2, "", "", LayerResultFromServer::kRouteNext, this)) {
        scheduleOnce([this](float) { give_up(ServerRequest::kUnreachableText); }, 0, "give_up");
        return;
    }
    waiting = true;
}

void LayerBuyWithRmb::send_purchase()
{
    if (waiting || !getParent()) {
        return; // a second tap while the first purchase is out
    }
    if (!ServerRequest::connect() ||
        !ServerRequest::send(keys.request_type, -1, how_many, "", "", LayerResultFromServer::kRouteNext, getParent())) {
        tishi(ServerRequest::kUnreachableText);
        return;
    }
    waiting = true;
}

// Turns the balance into the number of whole lots it pays for: 95 at a price of 10 gives 9. It
// must run before create_ui, whose show_txt needs rmb_pre_one. A price of zero or less is caught
// first, as it would break the division.
void LayerBuyWithRmb::set_max_how_many(int amount)
{
    rmb_pre_one = setting(keys.price_key);
    if (rmb_pre_one <= 0) {
        eng::log("%s: %s must be a positive price; nothing can be bought", keys.layout, keys.price_key);
        max_how_many = 0;
        return;
    }
    max_how_many = amount > 0 ? amount / rmb_pre_one : 0;
}

void LayerBuyWithRmb::create_ui()
{
    layout_root = eng::LayoutReader::load(keys.layout);
    if (!layout_root) {
        // Giving up before add_mask means a missing layout leaves no mask behind.
        give_up(28);
        return;
    }
    add_mask();
    auto bind = [this](const char* name, void (LayerBuyWithRmb::*handler)(eng::Ref*, eng::Widget::TouchEventType)) {
        if (auto* button = eng::findWidget<eng::Button>(layout_root.get(), name)) {
            button->addTouchEventListener([this, handler](eng::Ref* sender, eng::Widget::TouchEventType type) {
                (this->*handler)(sender, type);
            });
        }
    };
    bind("Button_cancel", &LayerBuyWithRmb::close_button_listener);
    bind(keys.plus, &LayerBuyWithRmb::plus_button_listener);
    bind(keys.minus, &LayerBuyWithRmb::minus_button_listener);
    bind("Button_ok", &LayerBuyWithRmb::ok_button_listener);
    txt_label = eng::findWidget<eng::Text>(layout_root.get(), "Label_txt");
    slider = eng::findWidget<eng::Slider>(layout_root.get(), keys.slider);
    if (slider) {
        // Percent 0 stands for one lot, matching the initial how_many of 1.
        slider->setPercent(0);
        slider->addEventListener(
            [this](eng::Ref* sender, eng::Slider::EventType type) { slider_listener(sender, type); });
    }
    one_amount = setting(keys.unit_key);
    format_text = CityText::text(keys.format_text);
    addChild(layout_root);
    // From here on chuli_ResultFromServer treats the shop as usable: an unreadable reply shows a
    // hint instead of closing it.
    built = true;
    show_txt();
}

void LayerBuyWithRmb::show_txt()
{
    if (!txt_label) {
        return;
    }
    // The products are formed in long long, since an int could overflow with many lots. With 3
    // lots of 500 at a price of 10 the numbers are 1500, 30 and 3.
    const long long lots = how_many;
    txt_label->setString(CityText::fill(
        format_text, {std::to_string(lots * one_amount), std::to_string(lots * rmb_pre_one), std::to_string(lots)}));
}

void LayerBuyWithRmb::plus_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    if (how_many >= max_how_many) {
        return;
    }
    ++how_many;
    if (slider) {
        // The division is not by zero: how_many is at least 1 and was below the limit. Lot 2 of 7
        // gives 28, while the last lot is set to exactly 100.
        slider->setPercent(how_many == max_how_many ? 100 : how_many * 100 / max_how_many);
    }
    show_txt();
}

void LayerBuyWithRmb::minus_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    if (how_many <= 1) {
        return;
    }
    --how_many;
    if (slider) {
        // One lot returns the slider to its left end, although 1 of 7 would compute to 14;
        // slider_listener reads percent 0 as one lot in turn.
        slider->setPercent(how_many == 1 ? 0 : how_many * 100 / max_how_many);
    }
    show_txt();
}

void LayerBuyWithRmb::slider_listener(eng::Ref*, eng::Slider::EventType type)
{
    if (type != eng::Slider::EventType::PercentChanged || !slider) {
        return;
    }
    const int percent = std::clamp(slider->getPercent(), 0, 100);
    if (keys.log_percent) {
        eng::log("now_percent%d", percent);
    }
    // Rounds down but not below one lot: with a limit of 7, 50 percent gives 3 and 10 percent
    // gives 0, raised to 1.
    how_many = percent == 0 ? 1 : std::max(1, max_how_many * percent / 100);
    show_txt();
}

void LayerBuyWithRmb::ok_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    send_purchase();
}

void LayerBuyWithRmb::close_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
    close_ui();
}

// Each counter is compared with the number the city shows, so one that is already up to date is
// left alone. The layer must still be attached, because the counters are found through the parent.
void LayerBuyWithRmb::change_counters()
{
    if (!player) {
        return;
    }
    eng::Node* city = getParent();
    const long long bought = keys.request_type == 10 ? player->get_gold() : player->get_huoli();
    if (bought > CityCounters::shown(city, keys.counter)) {
        CityCounters::show(city, keys.counter, bought, true);
    }
    if (player->get_rmb() < CityCounters::shown(city, "nub_yangb")) {
        CityCounters::show(city, "nub_yangb", player->get_rmb(), true);
    }
}

void LayerBuyWithRmb::tishi(int n)
{
    TextTishi::show(this, n);
}

void LayerBuyWithRmb::give_up(int text)
{
    // The hint goes on the parent where there is one, since a hint on this layer would vanish with
    // it in close_ui.
    TextTishi::show(getParent() ? getParent() : this, text);
    close_ui();
}

void LayerBuyWithRmb::close_ui()
{
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    // Removal from the parent may drop the last reference; self keeps the layer alive until this
    // function ends.
    eng::RefPtr<LayerBuyWithRmb> self(this);
    removeFromParent();
}

void LayerBuyWithRmb::apply_purchase(int bought, int rmb)
{
    if (!player) {
        eng::log("%s: no player record to apply the purchase to", keys.layout);
        close_ui();
        return;
    }
    if (keys.request_type == 10) {
        player->set_gold(bought);
    } else {
        player->set_huoli(bought);
    }
    player->set_rmb(rmb);
    // The server has charged: what it answered is kept on this device too.
    if (!PlayerRowWriter::write(
            {{keys.column, static_cast<long long>(bought)}, {"rmb", static_cast<long long>(rmb)}})) {
        // A failed write only adds a hint: the record in memory keeps the server's balances.
        TextTishi::show(getParent() ? getParent() : this, kNotSaved);
    }
    // Comes after the setters, whose values it shows, and before close_ui, which detaches the
    // layer from the city.
    change_counters();
    close_ui();
}

void LayerBuyWithRmb::chuli_ResultFromServer(const std::string& text)
{
    if (!reply.parse(text)) {
        eng::log("%s: unreadable reply \"%s\"", keys.layout, text.c_str());
        waiting = false;
        // Without a layout there is nothing to go back to, so the shop closes. Once built it stays
        // open, and with waiting cleared the player can try again.
        built ? tishi(kUnreadableReply) : give_up(kUnreadableReply);
        return;
    }
    const int type = reply.get_msg_org();
    if (type != 9 && type != keys.request_type) {
        return; // another screen's reply
    }
    waiting = false;
    const int status = reply.get_msg_org_p1();
    const std::vector<std::string> fields = reply.get_fields();
    if (type == 9) {
        int balance = 0;
        // A repeated balance reply must not add a second layout or move the limit under the
        // player's choice.
        if (built) {
            return;
        }
        if (status != 2) {
            give_up(28);
            return;
        }
        if (fields.empty() || !ServerRequest::read_int(fields[0], balance)) {
            eng::log("%s: type 9 reply without a balance \"%s\"", keys.layout, text.c_str());
            give_up(kUnreadableReply);
            return;
        }
        set_max_how_many(balance);
        create_ui();
        return;
    }
    switch (status) {
    case 0: tishi(17); break;
    case 1: {
        int bought = 0;
        int rmb = 0;
        // Both balances are read before either is stored, so half a reply changes nothing.
        if (fields.size() < 2 || !ServerRequest::read_int(fields[0], bought) ||
            !ServerRequest::read_int(fields[1], rmb)) {
            eng::log("%s: purchase reply without balances \"%s\"", keys.layout, text.c_str());
            tishi(kUnreadableReply);
            break;
        }
        apply_purchase(bought, rmb);
        break;
    }
    case 2: tishi(keys.over_limit_text); break;
    case 3: tishi(28); break;
    default: eng::log("%s: purchase reply with status %d", keys.layout, status); break;
    }
}
