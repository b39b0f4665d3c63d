/*
 * Lets the player pick days and a currency for one hero and turns the server's answer into a
 * changed player record. The opener has to post the player and the hero index after creating the
 * dialog, because init subscribes to both and nothing is sent without a player. Buttons, slider
 * and check boxes end in days and currency, from which show_txt works out the price. A confirmed
 * reply updates the record and the stored row, notifies the hero tower and closes the dialog;
 * other replies leave it open.
 */
#include "game/city/LayerSecondOne.h"

#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "game/city/CityText.h"
#include "game/city/LayerBuyWithRmb.h"
#include "game/data/MySelfFunction.h"
#include "game/data/PlayerRowWriter.h"
#include "game/data/ReadStaticJson.h"
#include "game/net/ServerRequest.h"
#include "game/widgets/MusicManger.h"
#include "game/widgets/TextTishi.h"

#include <algorithm>

eng::RefPtr<LayerSecondOne> LayerSecondOne::create()
{
    return eng::makeInitialized<LayerSecondOne>();
}

// Covers a dialog that ends without close_secondOne, such as one whose init failed after
// subscribing. At shutdown the director may already be gone, hence the test.
LayerSecondOne::~LayerSecondOne()
{
    if (eng::Director::hasInstance()) {
        eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    }
}

bool LayerSecondOne::init()
{
    if (!Layer::init()) {
        return false;
    }
    get_msg();
    get_data_from();
    layout_root = eng::LayoutReader::load("ui/HeroTaSecond_1.json");
    if (!layout_root) {
        return false;
    }
    add_mask("secondOne_z_zhao");
    golds_box = eng::findWidget<eng::CheckBox>(layout_root.get(), "CheckBox_golds");
    rmb_box = eng::findWidget<eng::CheckBox>(layout_root.get(), "CheckBox_rmb");
    slider = eng::findWidget<eng::Slider>(layout_root.get(), "Slider_day");
    txt_label = eng::findWidget<eng::Text>(layout_root.get(), "Label_txt");
    if (golds_box) {
        golds_box->addEventListener(
            [this](eng::Ref*, eng::CheckBox::EventType type) { check_box_listener(golds_box, 0, type); });
    }
    if (rmb_box) {
        rmb_box->addEventListener(
            [this](eng::Ref*, eng::CheckBox::EventType type) { check_box_listener(rmb_box, 1, type); });
    }
    if (slider) {
        slider->addEventListener(
            [this](eng::Ref* sender, eng::Slider::EventType type) { slider_listener(sender, type); });
    }
    // Ties a button to a member function by name; a button missing from the layout is passed over.
    // The inner lambda copies handler, since bind's own parameters are gone by the time of a
    // touch.
    auto bind = [this](const char* name, void (LayerSecondOne::*handler)(eng::Ref*, eng::Widget::TouchEventType)) {
        if (auto* button = eng::findWidget<eng::Button>(layout_root.get(), name)) {
            button->addTouchEventListener([this, handler](eng::Ref* sender, eng::Widget::TouchEventType type) {
                (this->*handler)(sender, type);
            });
        }
    };
    bind("Button_cancel", &LayerSecondOne::cancel_button_listener);
    bind("Button_jian", &LayerSecondOne::jian_button_listener);
    bind("Button_jia", &LayerSecondOne::jia_button_listener);
    bind("Button_oneday", &LayerSecondOne::oneday_button_listener);
    bind("Button_maxday", &LayerSecondOne::maxday_button_listener);
    bind("Button_ok", &LayerSecondOne::ok_button_listener);
    MySelfFunction helper;
    ReadStaticJson settings("data/gameinit.json");
    // Prices and texts are read before set_currency and set_days below, which both redraw the
    // sentence from them.
    rmb_pre_day = helper.stringToNum(settings.select_x_from_Json("rmbPreday", 0));
    golds_pre_day = helper.stringToNum(settings.select_x_from_Json("goldsPreday", 0));
    format_text = CityText::text(8);
    gold_name = CityText::text(10);
    rmb_name = CityText::text(11);
    addChild(layout_root);
    set_currency(0);
    set_days(1);
    // Back cancels the contract, as its cancel button does.
    on_back([this] { cancel_button_listener(nullptr, eng::Widget::TouchEventType::Ended); });
    return true;
}

void LayerSecondOne::get_msg()
{
    eng::Director::getInstance().getNotificationCenter().addObserver(
        this, "LayerResultFromServer_to_LayerSecondOne", [this](eng::Ref* payload) {
            // A payload of another type goes on as an empty text instead of being dropped, so that
            // waiting is cleared for it too.
            auto* text = dynamic_cast<eng::RefString*>(payload);
            chuli_ResultFromServer(text ? text->getString() : std::string());
        });
}

void LayerSecondOne::get_data_from()
{
    auto& centre = eng::Director::getInstance().getNotificationCenter();
    // The RefPtr keeps the record alive while the dialog is open. A payload that is no Player
    // leaves it null, and the OK button then sends nothing.
    centre.addObserver(this, "heroTa_to_qianyue",
                       [this](eng::Ref* payload) { player = dynamic_cast<Player*>(payload); });
    centre.addObserver(this, "heroTa_to_qianyue_whichhero", [this](eng::Ref* payload) {
        auto* text = dynamic_cast<eng::RefString*>(payload);
        hero_index = text ? MySelfFunction().stringToNum(text->getString()) : 0;
    });
}

void LayerSecondOne::show_txt()
{
    if (!txt_label) {
        return;
    }
    // days is widened before the product, so the multiplication is not done in int. 7 days at a
    // price of 20 give 140.
    const long long price = static_cast<long long>(days) * (currency == 1 ? rmb_pre_day : golds_pre_day);
    txt_label->setString(CityText::fill(
        format_text, {std::to_string(days), std::to_string(price), currency == 1 ? rmb_name : gold_name}));
}

void LayerSecondOne::set_days(int value)
{
    days = std::clamp(value, 1, max_days);
    if (slider) {
        // Day 1 is pinned to 0, where the plain share would be 3, so the slider rests at its very
        // start. Between the ends the share is rounded down: 15 of 30 days give 50, 10 give 33.
        slider->setPercent(days == 1 ? 0 : days == max_days ? 100 : days * 100 / max_days);
    }
    show_txt();
}

void LayerSecondOne::set_currency(int value)
{
    // Any value but 1 counts as gold. Both boxes are then set from currency, so one is ticked and
    // the other cleared whichever was touched.
    currency = value == 1 ? 1 : 0;
    if (golds_box) {
        golds_box->setSelected(currency == 0);
    }
    if (rmb_box) {
        rmb_box->setSelected(currency == 1);
    }
    show_txt();
}

void LayerSecondOne::check_box_listener(eng::CheckBox* box, int box_currency, eng::CheckBox::EventType type)
{
    if (type == eng::CheckBox::EventType::Selected) {
        MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
        set_currency(box_currency);
    } else {
        // Touching the chosen box keeps it chosen: one currency is always selected.
        MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
        box->setSelected(true);
    }
}

void LayerSecondOne::slider_listener(eng::Ref*, eng::Slider::EventType type)
{
    if (type != eng::Slider::EventType::PercentChanged || !slider) {
        return;
    }
    const int percent = std::clamp(slider->getPercent(), 0, 100);
    // Turns the slider's share back into days: 50 percent of 30 is 15, and 2 percent comes to 0
    // and is lifted to 1. days is set directly, so the slider stays where the finger put it.
    days = percent == 0 ? 1 : std::max(1, max_days * percent / 100);
    show_txt();
}

void LayerSecondOne::jian_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    if (days > 1) {
        set_days(days - 1);
    }
}

void LayerSecondOne::jia_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    if (days < max_days) {
        set_days(days + 1);
    }
}

void LayerSecondOne::oneday_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    set_days(1);
}

void LayerSecondOne::maxday_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    set_days(max_days);
}

void LayerSecondOne::ok_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    send_msg_toserver();
}

void LayerSecondOne::cancel_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
    close_secondOne();
}

void LayerSecondOne::send_msg_toserver()
{
    // One contract at a time: waiting blocks a second OK until chuli_ResultFromServer clears it.
    // The parent is tested because it is handed to the request.
    if (waiting || !player || !getParent()) {
        return;
    }
    // The confirmed reply changes the player's lists at this index, so an index outside the day
    // list is stopped before the request goes out.
    if (hero_index < 0 || static_cast<size_t>(hero_index) >= player->get_heroday().size()) {
        eng::log("LayerSecondOne: hero %d is not in the player's list", hero_index);
        return;
    }
    // send is tried only after connect succeeds. If either fails, waiting stays false and OK can
    // be pressed again.
    if (!ServerRequest::connect() ||
        !ServerRequest::send(3, player->get_id(), currency, std::to_string(days), std::to_string(hero_index),
                             LayerResultFromServer::kRouteSecondOne, getParent())) {
        tishi(ServerRequest::kUnreachableText);
        return;
    }
    waiting = true;
}

void LayerSecondOne::chuli_ResultFromServer(const std::string& text)
{
    waiting = false;
    if (!reply.parse(text)) {
        tishi(LayerBuyWithRmb::kUnreadableReply);
        return;
    }
    const std::vector<std::string> fields = reply.get_fields();
    int paid_in = 0;
    // The currency is taken from the reply and not from the dialog, because set_currency does not
    // look at waiting and the choice may have moved on since. It is checked before the status, as
    // both 0 and 1 depend on it.
    if (fields.empty() || !ServerRequest::read_int(fields[0], paid_in) || (paid_in != 0 && paid_in != 1)) {
        eng::log("LayerSecondOne: contract reply without its currency \"%s\"", text.c_str());
        tishi(LayerBuyWithRmb::kUnreadableReply);
        return;
    }
    switch (reply.get_msg_org_p1()) {
    case 0: {
        int balance = 0;
        int hero_days = 0;
        // Balance, days and player are all checked before the first change, so a broken reply
        // leaves the record untouched.
        if (fields.size() < 3 || !ServerRequest::read_int(fields[1], balance) ||
            !ServerRequest::read_int(fields[2], hero_days) || !player) {
            eng::log("LayerSecondOne: contract reply without balance or days \"%s\"", text.c_str());
            tishi(LayerBuyWithRmb::kUnreadableReply);
            return;
        }
        paid_in == 0 ? player->set_gold(balance) : player->set_rmb(balance);
        // The same list text goes into the record here and into the row below, so that the two
        // agree.
        const std::string day_list =
            MySelfFunction().valueVector_to_string(player->get_heroday(), hero_index, std::to_string(hero_days));
        player->set_heroday(day_list);
        // A hired hero is held, also one the player did not hold before.
        const std::string held_list =
            MySelfFunction().valueVector_to_string(player->get_ishave_hero(), hero_index, "1");
        player->set_ishave_hero(held_list);
        // The server has charged: the new balance and days are kept on this device too.
        if (!PlayerRowWriter::write({{paid_in == 0 ? "gold" : "rmb", static_cast<long long>(balance)},
                                     {"heroDay", day_list},
                                     {"ishavehero", held_list}})) {
            // The record keeps the contract even if the row could not be written. The hint goes on
            // the parent where there is one, because this dialog closes right after.
            TextTishi::show(getParent() ? getParent() : this, LayerBuyWithRmb::kNotSaved);
        }
        // Posted only after the record has changed: the tower ignores the payload and redraws from
        // the player it handed over.
        send_data_to();
        close_secondOne();
        break;
    }
    // The hint depends on the currency named in the reply. The dialog stays open, so days or
    // currency can be changed and sent again.
    case 1: tishi(paid_in == 0 ? 16 : 17); break;
    default: eng::log("LayerSecondOne: contract reply with status %d", reply.get_msg_org_p1()); break;
    }
}

void LayerSecondOne::send_data_to()
{
    eng::Director::getInstance().getNotificationCenter().postNotification("secondOne_to_heroTa", player.get());
}

void LayerSecondOne::close_secondOne()
{
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    // Removing the layer may drop its last reference, so self holds it until removeFromParent has
    // returned.
    eng::RefPtr<LayerSecondOne> self(this);
    removeFromParent();
}

void LayerSecondOne::tishi(int n)
{
    TextTishi::show(this, n);
}
