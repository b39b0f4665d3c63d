/*
 * Holds one request's wait until its numbered reply arrives or the time is up. Messages enter
 * through chuli_msg: a client message sets the number to wait for, and a server message with that
 * number is stored without its last field and posted through the route. Meanwhile a timer sums the
 * frame times, shows the circle and finally calls time_out, which ends the listening and opens a
 * dialog. The number has to come before the reply, or the reply is ignored. Two statics outlive
 * the single overlay: one tells which is the newest, the other counts unanswered version checks.
 */
#include "game/net/LayerResultFromServer.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/core/actions/RepeatForever.h"
#include "engine/core/actions/RotateBy.h"
#include "game/data/MySelfFunction.h"
#include "game/nav/Navigator.h"
#include "game/net/CSManger.h"
#include "game/net/LayerLoginAgain.h"
#include "game/net/LayerServerStoped.h"
#include "game/widgets/LayerZheZhao.h"

#include <cmath>

std::uint64_t LayerResultFromServer::last_serial = 0;
int LayerResultFromServer::version_time_outs = 0;

namespace {
// How many ancestors lose their observers on a time-out besides the overlay:
// the requesting screen and the screens it sits on.
constexpr int kAncestorsCutOff = 3;
} // namespace

eng::RefPtr<LayerResultFromServer> LayerResultFromServer::create()
{
    return eng::makeInitialized<LayerResultFromServer>();
}

const char* LayerResultFromServer::route_notification(int route)
{
    switch (route) {
    case kRouteNext: return "LayerResultFromServer_to_next";
    case kRouteSecondOne: return "LayerResultFromServer_to_LayerSecondOne";
    case kRouteXuanGuan: return "LayerResultFromServer_to_XuanGuanLayer";
    case kRouteUpdateVer: return "LayerResultFromServer_to_UpdateVerLayer";
    // With this route the reply still ends the wait and closes the overlay, but sent_msg finds no
    // name and posts nothing.
    case kRouteDrop: return nullptr;
    case kRouteBuyRmb: return "LayerResultFromServer_to_LayerBuyRmb";
    case kRouteRegistered: return "LayerResultFromServer_to_LayerRegistered";
    case kRouteFindPasswords: return "LayerResultFromServer_to_scenelogin_findPasswords";
    case kRouteRePasswords: return "LayerResultFromServer_to_scenelogin_rePasswords";
    case kRouteBuyTouFW: return "LayerResultFromServer_to_LayerBuyTouFW";
    case kRouteWinLose: return "LayerResultFromServer_to_WinLoseLayer";
    default: return nullptr;
    }
}

// Creating an overlay raises last_serial, and from then on older ones fail the serial test in
// chuli_msg. The reply string exists from the start, so get_reply can be called before an answer.
LayerResultFromServer::LayerResultFromServer() : reply(eng::RefString::create()), serial(++last_serial)
{
}

bool LayerResultFromServer::init()
{
    if (!Layer::init()) {
        return false;
    }
    get_msg();
    circle = eng::Sprite::create(kCirclePicture);
    if (!circle) {
        eng::log("layerResultFromServer: no %s; waiting without the circle", kCirclePicture);
        // An empty sprite takes the picture's place, because the code below and the timer use
        // circle without a null test.
        circle = eng::Sprite::create();
    }
    circle->setVisible(false);
    circle->setRotation(0);
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    const eng::Vec2 origin = eng::Director::getInstance().getVisibleOrigin();
    circle->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
    // At 150 degrees a second a full turn takes 2.4 seconds. The turning runs from the start, even
    // while the circle is hidden.
    circle->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.0f, kCircleDegreesPerSecond)));
    the_layer_Listener(this);
    // While a request waits for its answer, Back does nothing beneath the overlay.
    on_back({});
    addChild(circle);
    schedule([this](float dt) { load_circle_sprite_can_see_jishiqi(dt); }, kTimerInterval, kTimerKey);
    return true;
}

void LayerResultFromServer::get_msg()
{
    eng::Director::getInstance().getNotificationCenter().addObserver(this, kNotification,
                                                                     [this](eng::Ref* payload) { chuli_msg(payload); });
}

void LayerResultFromServer::the_layer_Listener(eng::Node* node)
{
    LayerZheZhao::the_layer_Listener(node);
}

void LayerResultFromServer::chuli_msg(eng::Ref* payload)
{
    auto* text = dynamic_cast<eng::RefString*>(payload);
    if (!text || timed_out) {
        return;
    }
    const std::string message = text->getString();
    MySelfFunction functions;
    // The last field tells the sender: "57,client" splits into "57" and "client".
    const std::vector<std::string> fields = functions.to_vector(message, ',');
    const std::string& kind = fields.back();

    if (kind == "client") {
        if (serial != last_serial) {
            return; // the number of a newer overlay's request
        }
        waited_number = functions.stringToNum(fields.front());
        return;
    }
    if (kind != "server") {
        return;
    }
    // An acknowledgement of sending is not the answer, so the wait and its timer go on.
    if (fields.front() == "ok") {
        eng::log("msg send success");
        return;
    }
    // Request numbers start at 1: an overlay that was never told its number matches nothing.
    const int number = fields.size() >= 3 ? functions.stringToNum(fields[1]) : 0;
    // With 57 awaited, "x,57,y,server" has four fields and 57 in the second, so it matches. A
    // message of two fields counts as number 0 and is dropped.
    if (waited_number <= 0 || number != waited_number) {
        eng::log("layerResultFromServer.cpp 51");
        return;
    }
    // The screen that gets the reply may close itself, and this overlay with it.
    eng::RefPtr<LayerResultFromServer> keep(this);
    // Cuts at the last comma: "x,57,y,server" is stored as "x,57,y".
    reply->setString(message.substr(0, message.rfind(',')));
    // An answered check clears the count, so that only time-outs in a row add up to the
    // server-stopped dialog.
    if (who_call_me == kRouteUpdateVer) {
        version_time_outs = 0;
    }
    sent_msg();
    close_ui();
}

void LayerResultFromServer::sent_msg()
{
    if (const char* name = route_notification(who_call_me)) {
        eng::Director::getInstance().getNotificationCenter().postNotification(name, reply.get());
    }
}

void LayerResultFromServer::close_ui()
{
    unscheduleAllCallbacks();
    eng::Director::getInstance().getNotificationCenter().removeAllObservers(this);
    removeFromParentAndCleanup(true);
}

bool LayerResultFromServer::waited_past(int seconds) const
{
    // For 2 seconds the bound is 2000 - 100 = 1900 ms. Tick 19 rounds to 1900 and is not past it;
    // tick 20, at 2000, is. For 18 seconds the bound is 17900, passed at tick 180.
    const long long waited_ms = std::llround(elapsed * 1000.0);
    return waited_ms > static_cast<long long>(seconds) * 1000 - std::llround(kTimerInterval * 1000.0);
}

void LayerResultFromServer::load_circle_sprite_can_see_jishiqi(float dt)
{
    eng::log("time:%f", elapsed);
    elapsed += dt;
    if (!circle->isVisible() && waited_past(show_delay)) {
        circle->setVisible(true);
    }
    // Tested apart from the circle, so one very long frame can pass both limits in the same tick.
    if (waited_past(time_limit)) {
        time_out();
    }
}

void LayerResultFromServer::time_out()
{
    elapsed = 0;
    unschedule(kTimerKey);
    // chuli_msg is public and can be called without the notification centre, so the flag refuses
    // messages there as well.
    timed_out = true;
    // Late replies must reach neither the screen that asked nor the ones below it.
    auto& notifications = eng::Director::getInstance().getNotificationCenter();
    notifications.removeAllObservers(this);
    eng::Node* node = getParent();
    // Climbs from the parent and stops early at the root of a shallow tree.
    for (int i = 0; i < kAncestorsCutOff && node; ++i, node = node->getParent()) {
        notifications.removeAllObservers(node);
    }
    if (who_call_me == kRouteUpdateVer) {
        time_out_count = ++version_time_outs;
        // The first time-out makes the count 1 and goes on to the login-again dialog below; the
        // second makes it 2 and ends here.
        if (time_out_count > 1) {
            show_dialog(true);
            return;
        }
    }
    CSManger::getIstance()->set_is_connect(false);
    show_dialog(false);
}

void LayerResultFromServer::show_dialog(bool server_stopped)
{
    eng::RefPtr<eng::Layer> dialog;
    if (server_stopped) {
        dialog = LayerServerStoped::create();
    } else {
        dialog = LayerLoginAgain::create();
    }
    // A null dialog from either create() falls through to the restart below.
    if (dialog) {
        // On the overlay: the screens beneath stay blocked, the dialog's buttons work.
        addChild(dialog);
        return;
    }
    // Without its dialog the overlay would block the game for good; restart as
    // the dialog's only way on would.
    eng::log("layerResultFromServer: the %s dialog could not be made; restarting",
             server_stopped ? "server-stopped" : "login-again");
    Navigator::go_login_again();
}
