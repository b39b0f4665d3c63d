/*
 * Runs the chat window on one shared store of messages, socketMsgManger::liaoTian_vector, from
 * which both tabs are drawn. A push is parsed, appended there and shown at once if its tab is
 * open; switching tabs rebuilds the rows by filtering the whole store. Rows carry their record's
 * index as a tag, which is how a tap on the talk button finds the partner. Sending goes through a
 * length check and a connection, and the status comes back as a separate notification. The
 * player's id has to be set before rows are built, since make_row compares it with the author's.
 */
#include "game/city/LayerLiaoTian.h"

#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "game/data/GameText.h"
#include "game/net/CSManger.h"
#include "game/net/LayerResultFromServer.h"
#include "game/net/Msg.h"
#include "game/net/ServerConnector.h"
#include "game/net/socketMsgManger.h"
#include "game/widgets/LayerZheZhao.h"
#include "game/widgets/MusicManger.h"
#include "game/widgets/TextTishi.h"

#include <ctime>

bool LayerLiaoTian::is_open = false;

eng::RefPtr<LayerLiaoTian> LayerLiaoTian::create()
{
    return eng::makeInitialized<LayerLiaoTian>();
}

bool LayerLiaoTian::init()
{
    if (!Layer::init()) {
        return false;
    }
    layout = eng::LayoutReader::load(kLayoutFile);
    if (!layout) {
        eng::log("LayerLiaoTian: no %s", kLayoutFile);
        return false;
    }
    // Raised only after the layout has loaded; closing or destroying the dialog lowers it again.
    is_open = true;
    // The lambda captures nothing and reads a static, so it stays valid after this dialog is gone.
    socketMsgManger::set_liaoTian_open_check([] { return LayerLiaoTian::is_open; });
    // The observers have to exist by the time init returns, because the city posts the player's id
    // right after opening the dialog.
    get_msg();
    // These lookups may leave null pointers, so later code tests each widget before using it.
    field_all = eng::findWidget<eng::TextField>(layout.get(), "TextField_LT");
    field_si = eng::findWidget<eng::TextField>(layout.get(), "TextField_LT_si");
    list_all = eng::findWidget<eng::ListView>(layout.get(), "ListView_LT_all");
    list_si = eng::findWidget<eng::ListView>(layout.get(), "ListView_LT_si");
    tab_all = eng::findWidget<eng::ImageView>(layout.get(), "img_LtBq1");
    tab_si = eng::findWidget<eng::ImageView>(layout.get(), "img_LtBq2");
    to_who_label = eng::findWidget<eng::Text>(layout.get(), "Label_lt_to_who");
    back_all = eng::Widget::seekWidgetByName(layout.get(), "Image_Lt_all");
    back_si = eng::Widget::seekWidgetByName(layout.get(), "Image_Lt_si");
    // Ties a named widget to a member handler. A missing widget is only logged, so the dialog
    // still opens without that control.
    auto bind = [this](const char* name, void (LayerLiaoTian::*handler)(eng::Ref*, eng::Widget::TouchEventType)) {
        if (auto* widget = eng::Widget::seekWidgetByName(layout.get(), name)) {
            widget->setTouchEnabled(true);
            widget->addTouchEventListener([this, handler](eng::Ref* sender, eng::Widget::TouchEventType type) {
                (this->*handler)(sender, type);
            });
        } else {
            eng::log("LayerLiaoTian: no %s", name);
        }
    };
    bind("Button_close", &LayerLiaoTian::close_button_listener);
    bind("Button_ltsend", &LayerLiaoTian::ltsend_button_listener);
    bind("img_LtBq1", &LayerLiaoTian::lt_muen_all_Listener);
    bind("img_LtBq2", &LayerLiaoTian::lt_muen_si_Listener);
    add_mask("LiaoTian_z_zhao");
    addChild(layout);
    the_layer_Listener(this);
    // The back action reuses the close button's path with a made-up Ended event; the null sender
    // is fine because that handler ignores it.
    on_back([this] { close_button_listener(nullptr, eng::Widget::TouchEventType::Ended); });
    return true;
}

// After a regular close the flag is already down, and another chat dialog may have raised it
// since, so only a dialog that was never closed lowers it here.
LayerLiaoTian::~LayerLiaoTian()
{
    if (!closed) {
        is_open = false;
    }
}

// The callbacks hold a bare this, registered under this as the key; close_button_listener removes
// all three by that key.
void LayerLiaoTian::get_msg()
{
    auto& notifications = eng::Director::getInstance().getNotificationCenter();
    notifications.addObserver(this, kReplyNotification, [this](eng::Ref* p) { chuli_ResultFromServer(p); });
    notifications.addObserver(this, kPushNotification, [this](eng::Ref* p) { chuli_msg(p); });
    notifications.addObserver(this, kOpenNotification, [this](eng::Ref* p) { chuli_main_city_toLayerLiaoTian(p); });
}

void LayerLiaoTian::the_layer_Listener(eng::Node* node)
{
    LayerZheZhao::the_layer_Listener(node);
}

// Stores the id first, because redraw builds rows that depend on it. A payload that is no string
// leaves my_id as it was, and the list is still drawn.
void LayerLiaoTian::chuli_main_city_toLayerLiaoTian(eng::Ref* payload)
{
    if (auto* text = dynamic_cast<eng::RefString*>(payload)) {
        my_id = text->getString();
    }
    redraw(0);
    // Opening the chat is what puts the player online.
    ServerConnector::connect(this, [this](bool connected) {
        if (!connected) {
            tishi(ServerConnector::kOfflineText);
        }
    });
}

// Fills one tab from the store: addressee "-1" marks a public record, anything else a private one.
// Records run from oldest to newest and each row is inserted at the top, so the newest ends up
// first. The index passed on is the place in the whole store, not in the tab: with public,
// private, public, tab 0 gets rows tagged 2 and 0 from top to bottom.
void LayerLiaoTian::redraw(int tab)
{
    eng::ListView* list = tab == 0 ? list_all : list_si;
    if (!list) {
        return;
    }
    list->removeAllItems();
    const auto& records = socketMsgManger::liaoTian_vector;
    for (size_t i = 0; i < records.size(); ++i) {
        const bool is_public = records[i].get_to_who_id() == "-1";
        if (tab == 0 && is_public) {
            show_lt_list(records[i], static_cast<int>(i));
        } else if (tab == 1 && !is_public) {
            show_lt_si_list(records[i], static_cast<int>(i));
        }
    }
}

// Counts bytes, not characters: 60 bytes pass and 61 do not, so text made of three-byte UTF-8
// characters may hold 20 of them. Results 0 and 2 lead to the same hints as statuses 0 and 2 from
// the server.
int LayerLiaoTian::check_lt_s(const std::string& text)
{
    if (text.empty()) {
        return 0;
    }
    return text.size() > kMaxBytes ? 2 : 3;
}

void LayerLiaoTian::send_msg_toserver()
{
    // Text and addressee are copied now, since the connection callback may run after a tab switch
    // or another send has changed the members.
    const std::string text = lt_s;
    const int to = to_who;
    ServerConnector::connect(this, [this, text, to](bool connected) {
        if (!connected) {
            tishi(ServerConnector::kOfflineText);
            return;
        }
        ServerConnector::request(Msg(7, -1, to, text, ""), this, LayerResultFromServer::kRouteNext);
    });
}

// Turns the server's status into a hint. Only status 1 empties a field; after the others the typed
// text stays for another try, and an unlisted status shows nothing.
void LayerLiaoTian::chuli_ResultFromServer(eng::Ref* payload)
{
    auto* text = dynamic_cast<eng::RefString*>(payload);
    if (!text || !reply.parse(text->getString())) {
        eng::log("LayerLiaoTian: reply dropped");
        return;
    }
    switch (reply.get_msg_org_p1()) {
    case 0: tishi(22); break;
    case 1:
        tishi(23);
        // Sent: the field is cleared for the next message.
        if (auto* field = lt_type == 0 ? field_all : field_si) {
            field->setString("");
        }
        break;
    case 2: tishi(24); break;
    case kTooFastStatus: tishi(kTooFastText); break;
    default: break;
    }
}

// Takes one pushed chat record, stores it and adds a row if its tab is showing. A record for the
// other tab is only stored; redraw brings it up when the player switches.
void LayerLiaoTian::chuli_msg(eng::Ref* payload)
{
    auto* text = dynamic_cast<eng::RefString*>(payload);
    if (!text) {
        return;
    }
    std::string plain = text->getString();
    // Cuts the last comma and what follows, so "a,b,c" becomes "a,b". Without a comma rfind gives
    // npos and the text stays whole.
    plain = plain.substr(0, plain.rfind(','));
    if (!reply.parse(plain)) {
        eng::log("LayerLiaoTian: chat record dropped: %s", plain.c_str());
        return;
    }
    auto record = LiaoTian::from_server_fields(reply.get_fields());
    if (!record) {
        eng::log("LayerLiaoTian: chat record dropped: %s", plain.c_str());
        return;
    }
    auto& records = socketMsgManger::liaoTian_vector;
    records.push_back(*record);
    // Taken after the push, so it is the new record's own place and fits the tag of its row.
    const int index = static_cast<int>(records.size()) - 1;
    const bool is_public = record->get_to_who_id() == "-1";
    if (!is_public && lt_type == 1) {
        show_lt_si_list(*record, index);
    } else if (is_public && lt_type == 0) {
        show_lt_list(*record, index);
    }
}

// Builds one row for either tab. Horizontal measures are given for a screen 1280 wide and scaled:
// at 1920 the gaps a, b, c and d become 30, 75, 15 and 7.5. The row's tag and those of its buttons
// are the record's index in the store.
eng::RefPtr<eng::Widget> LayerLiaoTian::make_row(const LiaoTian& record, int index, bool private_row)
{
    const float width = eng::Director::getInstance().getVisibleSize().width;
    const float a = width * 20 / 1280;
    const float b = width * 50 / 1280;
    const float c = width * 10 / 1280;
    const float d = width * 5 / 1280;
    const bool mine = record.get_from_who_id() == my_id;
    // The player's own private message shows the partner's portrait, indented by 120 instead of
    // 20, with a text label before the name.
    const bool other_pictures = private_row && mine;
    const std::string frame =
        other_pictures ? record.get_other_touxiang_kuang_path() : record.get_sender_touxiang_kuang_path();
    const std::string picture = other_pictures ? record.get_other_touxiang_path() : record.get_sender_touxiang_path();
    const float picture_left = private_row && mine ? width * 120 / 1280 : a;

    auto name = eng::Label::createWithTTF(record.get_from_who_name(), "ui/fonts/msyh.ttf", 20);
    name->enableOutline(eng::Color4B{40, 24, 8, 255}, 2);
    name->setColor(eng::Color3B{217, 88, 8});
    // Width 520 with height 0 wraps the text and lets the label grow downwards, so its height must
    // be read before the row is sized.
    auto message = eng::Label::createWithTTF(record.get_conten_s(), "ui/fonts/msyh.ttf", 20, eng::Size(520, 0));
    message->enableOutline(eng::Color4B{40, 24, 8, 255}, 2);
    // At width 1280 a name and a message each 20 high give 20 + 20 + 20 + 10 + 5 = 75, which is
    // raised to 80; a message 60 high gives 115.
    const float row_height =
        std::max(80.0f, name->getContentSize().height + message->getContentSize().height + a + c + d);
    const float list_width = list_all ? list_all->getContentSize().width : 820;

    auto row = eng::Layout::create();
    row->setContentSize(eng::Size(list_width, row_height));
    row->setName("lt_row" + std::to_string(index));
    row->setTag(index);

    // At width 1280 this is 20 + 24 + 8 = 52, or 152 for the indented row.
    const float portrait_x = picture_left + 40 * 0.6f + 8;
    auto frame_sprite = eng::Sprite::create(frame);
    if (frame_sprite) {
        frame_sprite->setScale(0.6f);
        frame_sprite->setPosition(eng::Vec2(portrait_x, row_height / 2));
        // Z order 1 keeps the frame above the portrait, although the portrait is added later.
        row->addChild(frame_sprite, 1);
    }
    auto portrait = eng::Button::create(picture, picture);
    portrait->setScale(0.5f);
    portrait->setPosition(eng::Vec2(portrait_x, row_height / 2));
    portrait->setName("lt_touxiang");
    portrait->setTag(index);
    portrait->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { touxiang_button_listener(sender, type); });
    row->addChild(portrait);

    float text_x = portrait_x + 40 + b;
    if (other_pictures) {
        auto said = eng::Label::createWithTTF(GameText::get(25), "ui/fonts/msyh.ttf", 20);
        said->enableOutline(eng::Color4B{40, 24, 8, 255}, 1);
        said->setAnchorPoint(eng::Vec2(0, 1));
        said->setPosition(eng::Vec2(text_x, row_height - d));
        said->setName("lt_said");
        row->addChild(said);
        text_x += said->getContentSize().width + c;
    }
    name->setAnchorPoint(eng::Vec2(0, 1));
    name->setPosition(eng::Vec2(text_x, row_height - d));
    name->setName("lt_name");
    row->addChild(name);
    message->setAnchorPoint(eng::Vec2(0, 1));
    // Starts from the portrait again rather than from text_x, which the extra label may have
    // pushed right, so the message keeps to the left edge of the text column.
    message->setPosition(eng::Vec2(portrait_x + 40 + b, row_height - d - name->getContentSize().height - c));
    message->setName("lt_text");
    row->addChild(message);

    char when[64] = "";
    const std::time_t seconds = record.get_in_server_time();
    std::tm local{};
    // If the conversion fails, the buffer stays empty and the row simply shows no time. The result
    // is in the device's time zone.
    if (localtime_r(&seconds, &local)) {
        std::strftime(when, sizeof when, "%Y.%m.%d %X", &local);
    }
    auto time = eng::Label::createWithTTF(when, "ui/fonts/msyh.ttf", 20);
    time->enableOutline(eng::Color4B{40, 24, 8, 255}, 1);
    time->setColor(eng::Color3B{230, 220, 190});
    // Anchored at its right edge, so a longer time string grows to the left, away from the talk
    // button.
    time->setAnchorPoint(eng::Vec2(1, 1));
    time->setPosition(eng::Vec2(list_width - 150, row_height - d));
    time->setName("lt_time");
    row->addChild(time);

    auto talk = eng::Button::create("ui/btn_gyqd1.png", "ui/btn_gyqd2.png", "ui/btn_gyqd3.png");
    talk->setScale(0.5f);
    talk->setTag(index);
    talk->setName("lt_siliao");
    talk->setPosition(eng::Vec2(list_width - 60, row_height / 2));
    if (auto icon = eng::Sprite::create("ui/img_BiaoQSiL.png")) {
        icon->setPosition(eng::Vec2(talk->getContentSize().width / 2, talk->getContentSize().height / 2));
        talk->addChild(icon);
    }
    talk->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { si_Liao_button_listener(sender, type); });
    // The button picks the record's author as partner, which on an own message would be the
    // player.
    if (mine) {
        talk->setVisible(false);
        talk->setEnabled(false);
    }
    row->addChild(talk);

    if (auto separator = eng::Sprite::create("ui/LT_line.png")) {
        separator->setAnchorPoint(eng::Vec2(0, 0.5f));
        separator->setPosition(eng::Vec2(a, 1));
        row->addChild(separator);
    }
    return row;
}

void LayerLiaoTian::show_lt_list(const LiaoTian& record, int index)
{
    if (list_all) {
        list_all->insertCustomItem(make_row(record, index, false), 0);
    }
}

void LayerLiaoTian::show_lt_si_list(const LiaoTian& record, int index)
{
    if (list_si) {
        list_si->insertCustomItem(make_row(record, index, true), 0);
    }
}

// Switches only what is seen; callers set lt_type and call redraw themselves. Private rows are
// dropped on leaving their tab and rebuilt by redraw(1), while redraw(0) empties the public list
// itself.
void LayerLiaoTian::change_visible(int tab)
{
    if (tab_all) {
        tab_all->loadTexture(tab == 0 ? kTabSelected : kTabNormal);
    }
    if (tab_si) {
        tab_si->loadTexture(tab == 1 ? kTabSelected : kTabNormal);
    }
    const bool show_all = tab == 0;
    for (eng::Node* node :
         {static_cast<eng::Node*>(back_all), static_cast<eng::Node*>(list_all), static_cast<eng::Node*>(field_all)}) {
        if (node) {
            node->setVisible(show_all);
        }
    }
    for (eng::Node* node : {static_cast<eng::Node*>(back_si), static_cast<eng::Node*>(list_si),
                            static_cast<eng::Node*>(field_si), static_cast<eng::Node*>(to_who_label)}) {
        if (node) {
            node->setVisible(!show_all);
        }
    }
    if (show_all && list_si) {
        list_si->removeAllItems();
    }
}

// Makes the author of the tagged record the private partner. The range check matters because rows
// can still be on screen after the store has been emptied; the old partner then stays.
void LayerLiaoTian::change_si_liao_to_who(int index)
{
    const auto& records = socketMsgManger::liaoTian_vector;
    if (index < 0 || index >= static_cast<int>(records.size())) {
        return;
    }
    if (to_who_label) {
        to_who_label->setString(records[static_cast<size_t>(index)].get_from_who_name());
    }
    // last_to_who keeps the partner while the public tab sets to_who to -1.
    to_who = last_to_who = FromServerMsg::to_int(records[static_cast<size_t>(index)].get_from_who_id());
    // Remembered because ltsend_button_listener uses this record as the pattern for the player's
    // own copy.
    si_index = index;
}

void LayerLiaoTian::lt_muen_all_Listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    lt_type = 0;
    change_visible(0);
    to_who = -1;
    redraw(0);
}

void LayerLiaoTian::lt_muen_si_Listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    lt_type = 1;
    change_visible(1);
    // Brings back the last partner, or -1 if none was picked, in which case sending does nothing.
    to_who = last_to_who;
    redraw(1);
}

void LayerLiaoTian::si_Liao_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    lt_type = 1;
    change_visible(1);
    // The tag is read before redraw(1) removes the private rows, one of which may hold this
    // button.
    change_si_liao_to_who(button->getTag());
    redraw(1);
}

// Checks the text, sends it and, for a private talk, adds the player's copy. A missing field
// counts as empty text and gives hint 22.
void LayerLiaoTian::ltsend_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    eng::TextField* field = lt_type == 0 ? field_all : field_si;
    lt_s = field ? field->getString() : std::string();
    switch (check_lt_s(lt_s)) {
    case 0: tishi(22); return;
    case 2: tishi(24); return;
    default: break;
    }
    if (lt_type == 1 && to_who == -1) {
        return; // no partner picked yet: a private message goes to nobody
    }
    send_msg_toserver();
    // The server sends a private message only to its addressee, so the
    // sender's own copy is kept here. A public one comes back as a push.
    auto& records = socketMsgManger::liaoTian_vector;
    // The copy is modelled on the record the partner was picked from, so that index must still
    // exist. It cannot be negative, as change_si_liao_to_who refuses such an index.
    if (lt_type != 1 || records.empty() || si_index >= static_cast<int>(records.size())) {
        return;
    }
    // Copied by value: the stored record must stay unchanged, and push_back may move the vector's
    // elements. The pattern was written by the partner, so its sender pictures become the other
    // side's. If partner 12 wrote to player 7, the copy goes from 7 to 12 and its name field is
    // left alone.
    LiaoTian copy = records[static_cast<size_t>(si_index)];
    copy.set_other_touxiang_path(copy.get_sender_touxiang_path(), LiaoTian::kFullPath);
    copy.set_other_touxiang_kuang_path(copy.get_sender_touxiang_kuang_path(), LiaoTian::kFullPath);
    copy.set_from_who_id(my_id);
    copy.set_to_who_id(std::to_string(to_who));
    copy.set_conten_s(lt_s);
    copy.set_in_server_time(static_cast<int>(std::time(nullptr)));
    records.push_back(copy);
    show_lt_si_list(copy, static_cast<int>(records.size()) - 1);
}

void LayerLiaoTian::touxiang_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    socketMsgManger::liaoTian_vector.clear();
    eng::log("nimei");
}

// The closed flag makes a second tap or back press harmless. Observers go before the removal, so
// no notification reaches a dialog that has left the screen. Removal comes last because it may
// release the last reference to this object.
void LayerLiaoTian::close_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended || closed) {
        return;
    }
    closed = true;
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
    is_open = false;
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    removeFromParentAndCleanup(true);
}

void LayerLiaoTian::tishi(int n)
{
    TextTishi::show(this, n);
}
