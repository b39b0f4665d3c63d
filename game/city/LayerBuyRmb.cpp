/*
 * Lists the top-up offers the server sends and orders the one the player picks. init registers the
 * observers, loads the layout and asks for the list; the reply comes back as a notification, fills
 * buy_list and is drawn. A purchase leaves a named overlay waiting, and a separate push later
 * brings the amount, which goes to the player, the saved row and the city's counter. The player
 * itself arrives by notification, so it has to be posted after the layer is created and before a
 * push can be credited.
 */
#include "game/city/LayerBuyRmb.h"

#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "game/city/CityCounters.h"
#include "game/city/CityText.h"
#include "game/city/LayerBuyWithRmb.h"
#include "game/data/PlayerRowWriter.h"
#include "game/net/ServerRequest.h"
#include "game/widgets/MusicManger.h"
#include "game/widgets/TextTishi.h"

#include <cctype>

namespace {

// A picture suffix from the server names a shipped picture: digits and letters only.
bool plain_suffix(const std::string& text)
{
    // The suffix becomes part of a file path, so dots and slashes must not pass; the length is
    // capped at 16.
    if (text.empty() || text.size() > 16) {
        return false;
    }
    // The unsigned type matters: isalnum is undefined for negative values other than EOF, which a
    // plain char may hold.
    for (unsigned char c : text) {
        if (!std::isalnum(c)) {
            return false;
        }
    }
    return true;
}

} // namespace

eng::RefPtr<LayerBuyRmb> LayerBuyRmb::create()
{
    return eng::makeInitialized<LayerBuyRmb>();
}

LayerBuyRmb::~LayerBuyRmb()
{
    // The layer may outlive the director, which must not be asked for its notification centre
    // then.
    if (eng::Director::hasInstance()) {
        eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    }
}

bool LayerBuyRmb::init()
{
    if (!Layer::init()) {
        return false;
    }
    // The observers are in place before the request goes out, so an early reply is not missed. If
    // the layout fails to load, the destructor takes them off again.
    get_data_from();
    get_msg();
    layout_root = eng::LayoutReader::load("ui/buyrmb.json");
    if (!layout_root) {
        return false;
    }
    add_mask();
    scroll_view = eng::findWidget<eng::ScrollView>(layout_root.get(), "ScrollView_buylist");
    if (auto* close = eng::findWidget<eng::Button>(layout_root.get(), "button_close")) {
        close->addTouchEventListener(
            [this](eng::Ref* sender, eng::Widget::TouchEventType type) { close_button_listener(sender, type); });
    }
    addChild(layout_root);
    send_msg_toserver(0);
    // Back closes the shop, as its close button does.
    on_back([this] { close_button_listener(nullptr, eng::Widget::TouchEventType::Ended); });
    return true;
}

void LayerBuyRmb::get_data_from()
{
    // A payload that is not a Player leaves player null, and later pushes are then not credited.
    eng::Director::getInstance().getNotificationCenter().addObserver(
        this, "main_to_buyrmb", [this](eng::Ref* payload) { player = dynamic_cast<Player*>(payload); });
}

void LayerBuyRmb::get_msg()
{
    auto& centre = eng::Director::getInstance().getNotificationCenter();
    centre.addObserver(this, "LayerResultFromServer_to_LayerBuyRmb", [this](eng::Ref* payload) {
        auto* text = dynamic_cast<eng::RefString*>(payload);
        chuli_ResultFromServer(text ? text->getString() : std::string());
    });
    centre.addObserver(this, "to_LayerBuyRmb", [this](eng::Ref* payload) {
        auto* text = dynamic_cast<eng::RefString*>(payload);
        std::string plain = text ? text->getString() : std::string();
        // The dispatcher appends ",server".
        if (const std::string tail = ",server";
            plain.size() >= tail.size() && plain.compare(plain.size() - tail.size(), tail.size(), tail) == 0) {
            // For example "16,5,server" becomes "16,5" before it is parsed.
            plain.erase(plain.size() - tail.size());
        }
        chuli_ResultFromServer_2(plain);
    });
}

void LayerBuyRmb::send_msg_toserver(int kind)
{
    if (kind == 0) {
        // This runs inside init, before the layer has a parent, so the message is put off to a
        // scheduled call.
        if (!ServerRequest::connect() ||
            !ServerRequest::send(12, -1, -1, "", "", LayerResultFromServer::kRouteBuyRmb, this)) {
            // The shop opens empty and says why; its close button still works.
            scheduleOnce([this](float) { tishi(ServerRequest::kUnreachableText); }, 0, "unreachable");
        }
        return;
    }
    if (kind != 1 || getChildByName(kWaitingMask)) {
        return; // one top-up at a time: its overlay is still waiting
    }
    if (!ServerRequest::connect()) {
        tishi(ServerRequest::kUnreachableText);
        return;
    }
    // Nothing answers type 13 but the type-16 push: the overlay only keeps the
    // shop blocked until it comes, and times out as every request does.
    auto overlay = ServerRequest::send(13, 3, which_rmb, "", "", LayerResultFromServer::kRouteDrop, this);
    if (!overlay) {
        tishi(ServerRequest::kUnreachableText);
        return;
    }
    // The name is how the check above and the push handler find the overlay; the number tells
    // whether a push answers this request.
    overlay->setName(kWaitingMask);
    waited_top_up = overlay->get_waited_number();
}

std::vector<buy_list_struct> LayerBuyRmb::offers_from(const std::vector<std::string>& fields)
{
    std::vector<buy_list_struct> offers;
    // Four fields make one offer, and an incomplete group at the end is ignored: nine fields give
    // two offers.
    for (size_t i = 0; i + 4 <= fields.size(); i += 4) {
        offers.push_back({fields[i], fields[i + 1], fields[i + 2], fields[i + 3]});
    }
    return offers;
}

void LayerBuyRmb::chuli_ResultFromServer(const std::string& text)
{
    if (!reply.parse(text)) {
        tishi(LayerBuyWithRmb::kUnreadableReply);
        return;
    }
    for (buy_list_struct& offer : offers_from(reply.get_fields())) {
        // One refused picture drops only its own offer; the others are still listed.
        if (!plain_suffix(offer.pic_suffix)) {
            eng::log("LayerBuyRmb: offer picture \"%s\" refused", offer.pic_suffix.c_str());
            continue;
        }
        buy_list.push_back(std::move(offer));
    }
    if (buy_list.empty()) {
        tishi(28);
    }
    // Runs for an empty list too, which clears the view.
    show_buy_list();
}

void LayerBuyRmb::show_buy_list()
{
    if (!scroll_view) {
        return;
    }
    // The view is rebuilt from the whole of buy_list, so the old boxes have to go first.
    scroll_view->removeAllChildrenWithCleanup(true);
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    const float height = scroll_view->getContentSize().height;
    const std::string between = CityText::text(32);
    const std::string currency = CityText::text(11);
    const std::string title = CityText::text(33);
    float x = 0;
    for (size_t i = 0; i < buy_list.size(); ++i) {
        const buy_list_struct& offer = buy_list[i];
        auto picture = eng::Sprite::create("ui/yuanbao_" + offer.pic_suffix + ".png");
        // An empty sprite stands in for a missing picture, so the offer still gets its box, text
        // and button.
        if (!picture) {
            picture = eng::Sprite::create();
        }
        picture->setScaleX(1.65f);
        picture->setScaleY(1.4f);
        // The content size leaves out the scale, so the factor is applied again: a picture 200
        // wide takes 330.
        const float w = picture->getContentSize().width * 1.65f;
        auto box = eng::Layout::create();
        box->setContentSize({w, height});
        box->setPosition(x, 0);
        picture->setPosition(w / 2, height / 2);
        box->addChild(picture);
        // The line wraps inside the offer's width: a price and an amount do not fit one line at this size.
        if (auto line = eng::Label::createWithTTF(offer.label_head + between + offer.label_tail + currency,
                                                  "ui/fonts/msyh.ttf", 35, eng::Size(w - 12, 90),
                                                  eng::TextHAlignment::Center, eng::TextVAlignment::Center)) {
            line->setColor({92, 52, 20});
            // The offset from the top shrinks as the screen widens: at a visible width of 1280 it
            // is 50.
            line->setPosition(w / 2, height - 64000.0f / visible.width);
            box->addChild(line);
        }
        auto button = eng::Button::create("ui/btn_gyqd1.png", "ui/btn_gyqd2.png", "ui/btn_gyqd3.png");
        if (button) {
            // The tag is the offer's index in buy_list; buy_button_listener reads it back as the
            // choice to send.
            button->setTag(static_cast<int>(i));
            button->setName("buy_button_" + std::to_string(i));
            button->setTitleFontName("ui/fonts/msyh.ttf");
            button->setTitleText(title);
            button->setTitleFontSize(30);
            button->setScaleX(1.3f);
            button->setPosition(w / 2, 32000.0f / visible.height);
            button->addTouchEventListener(
                [this](eng::Ref* sender, eng::Widget::TouchEventType type) { buy_button_listener(sender, type); });
            box->addChild(button);
        }
        scroll_view->addChild(box);
        x += w;
    }
    const eng::Size view = scroll_view->getContentSize();
    // The inner width never falls below the view's: boxes totalling 990 in a view of 1200 give
    // 1200, while 1320 can scroll.
    scroll_view->setInnerContainerSize({std::max(x, view.width), view.height});
}

void LayerBuyRmb::buy_button_listener(eng::Ref* sender, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (!button) {
        return;
    }
    set_which_rmb(button->getTag());
    // The range limits only the log line; the request below is sent for any tag.
    if (which_rmb >= 0 && which_rmb <= 3) {
        eng::log("button%d", which_rmb + 1);
    }
    send_msg_toserver(1);
}

void LayerBuyRmb::chuli_ResultFromServer_2(const std::string& text)
{
    // An unreadable push is dropped without a message, unlike an unreadable offer list.
    if (!push.parse(text)) {
        return;
    }
    const int status = push.get_msg_org_p1();
    // 0 means that no top-up is waiting, so a push numbered 0 is not taken for ours.
    const bool ours = waited_top_up != 0 && push.get_msg_num() == waited_top_up;
    // Other statuses, such as 0 or -1, leave the overlay and the waited number as they are.
    if (status >= 1 || status == -2 || status == -3) {
        if (ours) {
            if (auto* mask = dynamic_cast<LayerResultFromServer*>(getChildByName(kWaitingMask))) {
                mask->close_ui();
            } else if (eng::Node* other = getChildByName(kWaitingMask)) {
                other->removeFromParent();
            }
            waited_top_up = 0;
        }
    }
    // A positive status is the amount itself: 100 held and a status of 60 make 160. It is credited
    // even when the push is not ours, for instance when no overlay is waiting any more.
    if (status >= 1) {
        if (!player) {
            return;
        }
        player->set_rmb(player->get_rmb() + status);
        // The player object is already raised here, so a failed write brings a message but does
        // not take the amount back.
        if (!PlayerRowWriter::write({{"rmb", static_cast<long long>(player->get_rmb())}})) {
            tishi(LayerBuyWithRmb::kNotSaved);
        }
        change_gold_rmb();
    } else if (status == -2) {
        tishi(34);
    } else if (status == -3) {
        tishi(35);
    }
}

void LayerBuyRmb::change_gold_rmb()
{
    // The counter is only ever raised, and an equal amount starts no pulse. The parent must be the
    // city layer, where the counter is looked up.
    if (player && player->get_rmb() > CityCounters::shown(getParent(), "nub_yangb")) {
        CityCounters::show(getParent(), "nub_yangb", player->get_rmb(), true);
    }
}

void LayerBuyRmb::tishi(int n)
{
    TextTishi::show(this, n);
}

void LayerBuyRmb::close_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
    close_ui();
}

void LayerBuyRmb::close_ui()
{
    // Observers go first, so no notification reaches a layer that is closing.
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    // Leaving the parent may drop the last other reference; this one keeps the object alive until
    // the method returns.
    eng::RefPtr<LayerBuyRmb> self(this);
    removeFromParent();
}
