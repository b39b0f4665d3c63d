/*
 * Takes a sign-up from the button press to the stored name. A released OK button copies the three
 * text fields into members, checks them here in a fixed order and sends a request through
 * ServerConnector. The answer does not come back to the sender: it arrives later through the
 * notification centre in chuli_ResultFromServer. A success is stored, posted and closes the
 * dialog, while the refusals it knows show a text and leave the dialog open for another try.
 */
#include "game/net/LayerRegistered.h"

#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "game/data/ReadStaticJson.h"
#include "game/net/CSManger.h"
#include "game/net/LayerResultFromServer.h"
#include "game/net/Msg.h"
#include "game/net/ServerConnector.h"
#include "game/widgets/MusicManger.h"
#include "game/widgets/TextTishi.h"

#include <cstring>

eng::RefPtr<LayerRegistered> LayerRegistered::create()
{
    return eng::makeInitialized<LayerRegistered>();
}

bool LayerRegistered::init()
{
    if (!Layer::init()) {
        return false;
    }
    get_msg();
    auto layout = eng::LayoutReader::load(kLayoutFile);
    if (!layout) {
        eng::log("LayerRegistered: no %s", kLayoutFile);
        return false;
    }
    account_in = eng::findWidget<eng::TextField>(layout.get(), "TextField_account_in");
    pass_in = eng::findWidget<eng::TextField>(layout.get(), "TextField_pass_in");
    repass_in = eng::findWidget<eng::TextField>(layout.get(), "TextField_repass_in");
    auto* ok = eng::findWidget<eng::Button>(layout.get(), "Button_ok");
    auto* close = eng::findWidget<eng::Button>(layout.get(), "Button_close");
    // The listeners and ok_button_listener use these pointers without testing them, so a layout
    // that lacks one has to fail here.
    if (!account_in || !pass_in || !repass_in || !ok || !close) {
        eng::log("LayerRegistered: %s lacks a field or a button", kLayoutFile);
        return false;
    }
    ok->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { ok_button_listener(sender, type); });
    close->addTouchEventListener(
        [this](eng::Ref* sender, eng::Widget::TouchEventType type) { close_button_listener(sender, type); });
    add_mask();
    addChild(layout);
    // Back is passed on as a released close button: Ended gets past the type test, and the unused
    // sender may be null.
    on_back([this] { close_button_listener(nullptr, eng::Widget::TouchEventType::Ended); });
    return true;
}

void LayerRegistered::get_msg()
{
    // The observer is registered under this, the key that close_ui later passes to
    // removeAllObservers.
    eng::Director::getInstance().getNotificationCenter().addObserver(
        this, kReplyNotification, [this](eng::Ref* payload) { chuli_ResultFromServer(payload); });
}

bool LayerRegistered::check_passwords_isEquel() const
{
    return password == repassword;
}

int LayerRegistered::check_have_zhonwen(const std::string& text)
{
    // Writing i + 1 < size() keeps an empty text out of the loop, where size() - 1 would wrap
    // around. A UTF-8 character outside ASCII has at least two bytes with the high bit set, so a
    // single one gives 1.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0x80) && (static_cast<unsigned char>(text[i + 1]) & 0x80)) {
            return 1;
        }
    }
    return 0;
}

int LayerRegistered::check_have_zhonwen() const
{
    // The account is looked at first, so 1 is returned even when the password holds such bytes
    // too.
    if (check_have_zhonwen(account) == 1) {
        return 1;
    }
    return check_have_zhonwen(password) == 1 ? 2 : 0;
}

int LayerRegistered::check_safe(const std::string& text)
{
    if (text.empty()) {
        return -1;
    }
    for (char c : text) {
        // strchr also finds the terminating zero of kAlphabet, so a zero byte inside the text
        // needs its own test. Capitals are refused: "Bob1" stops at 'B' with 1.
        if (c == '\0' || !std::strchr(kAlphabet, c)) {
            return 1;
        }
    }
    return 0;
}

int LayerRegistered::check_is_safe() const
{
    // The account is judged completely before the password. A bad account with an empty password
    // gives 1, and an empty account with a bad password gives 3.
    switch (check_safe(account)) {
    case 1: return 1;
    case -1: return 3;
    default: break;
    }
    switch (check_safe(password)) {
    case 1: return 2;
    case -1: return 3;
    default: return 0;
    }
}

void LayerRegistered::ok_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Down.mp3");
    eng::log("LayerRegistered ok button");
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    account = account_in->getString();
    password = pass_in->getString();
    repassword = repass_in->getString();
    if (!check_passwords_isEquel()) {
        tishi(38, 0);
        return;
    }
    // This has to run before check_is_safe: the same bytes are outside the alphabet as well, and
    // would otherwise be reported with 42 or 43 instead of 39 or 40.
    switch (check_have_zhonwen()) {
    case 1: tishi(39, 0); return;
    case 2: tishi(40, 0); return;
    default: break;
    }
    switch (check_is_safe()) {
    case 1: tishi(42, 0); return;
    case 2: tishi(43, 0); return;
    case 3: tishi(41, 0); return;
    default: break;
    }
    if (!check_is_pingbi()) {
        send_msg_toserver();
    } else {
        tishi(41, 0);
    }
}

void LayerRegistered::send_msg_toserver()
{
    ServerConnector::connect(this, [this](bool connected) {
        if (!connected) {
            tishi(ServerConnector::kOfflineText, 0);
            return;
        }
        // Both passwords travel as one argument, such as "abc1,abc1". The alphabet has no comma,
        // so the joint stays unambiguous after the checks. The route makes the overlay post its
        // reply under the name get_msg listens for.
        ServerConnector::request(Msg(14, 0, -1, account, password + "," + repassword), getParent(),
                                 LayerResultFromServer::kRouteRegistered);
    });
}

void LayerRegistered::chuli_ResultFromServer(eng::Ref* payload)
{
    auto* text = dynamic_cast<eng::RefString*>(payload);
    // The cast yields null for a missing payload or another type, and the test order keeps text
    // from being used then.
    if (!text || !reply.parse(text->getString())) {
        eng::log("LayerRegistered: reply dropped");
        return;
    }
    const std::vector<std::string> fields = reply.get_fields();
    switch (reply.get_msg_org_p1()) {
    case 0:
        eng::log("case 0:");
        // Tested before anything is written, so a reply without a name cannot replace the stored
        // one.
        if (fields.empty() || fields[0].empty()) {
            eng::log("LayerRegistered: reply without a name dropped: %s", text->getString().c_str());
            return;
        }
        eng::log("case 01");
        ReadStaticJson(kNameFile).update_x_to_Json("nicai", 1, fields[0]);
        if (fields.size() > 1 && !fields[1].empty()) {
            // The server's number for this player: how the chat knows the player's own messages.
            ReadStaticJson(kNameFile).update_x_to_Json("player_id", 1, fields[1]);
        }
        eng::log("case 02");
        // Posted after the file updates, so that an observer reacts to a sign-up already recorded.
        send_data_to(fields[0]);
        eng::log("case 03");
        close_ui();
        eng::log("case 05");
        break;
    // Codes 1 to 6 reuse the text numbers of the local checks; the fields keep their contents for
    // a correction.
    case 1: tishi(38, 0); break;
    case 2: tishi(39, 0); break;
    case 3: tishi(40, 0); break;
    case 4: tishi(42, 0); break;
    case 5: tishi(43, 0); break;
    case 6: tishi(41, 0); break;
    case 7: tishi(45, 0); break;
    default: break;
    }
}

void LayerRegistered::send_data_to(const std::string& name)
{
    eng::log("send_data_to:%s", name.c_str());
    // The account is the copy taken at the last OK press, not what the field holds by now.
    eng::Director::getInstance().getNotificationCenter().postNotification(
        kNotification, eng::RefString::create(name + "," + account).get());
}

void LayerRegistered::tishi(int n, int kind)
{
    eng::log("type0%d", kind);
    TextTishi::show(this, n);
}

void LayerRegistered::close_ui()
{
    if (closed) {
        return;
    }
    // Set before the callback runs, so a callback that closes the dialog again returns at the test
    // above.
    closed = true;
    eng::log("close_ui:%s", "LayerRegistered");
    if (on_closed) {
        // Moved into a local, so the function being run stays intact even if it calls
        // set_on_closed.
        auto done = std::move(on_closed);
        done();
    }
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    // Comes last because leaving the tree can drop the reference that keeps the dialog alive.
    removeFromParentAndCleanup(true);
}

void LayerRegistered::close_button_listener(eng::Ref*, eng::Widget::TouchEventType type)
{
    if (type != eng::Widget::TouchEventType::Ended) {
        return;
    }
    MusicManger::getinstance()->playMusic(1, "music/UI_Click_Up.mp3");
    close_ui();
}

std::string LayerRegistered::stored_name()
{
    return ReadStaticJson(kNameFile).select_x_from_Json("nicai", 1);
}

std::string LayerRegistered::stored_player_id()
{
    return ReadStaticJson(kNameFile).select_x_from_Json("player_id", 1);
}
