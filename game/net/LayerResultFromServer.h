#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefString.h"
#include "engine/scene/Sprite.h"
#include "game/widgets/ModalDialog.h"

#include <cstdint>
#include <string>

// The waiting overlay of one request: a full-screen layer that takes every
// touch, shows a turning circle once the wait passes two seconds, and hands the
// reply carrying its request number to the screen that asked, through the
// notification of its route, then removes itself. Without that reply within
// eighteen seconds it cuts the waiting screens off from the notification
// centre and puts the login-again dialog (or, for a version check that keeps
// failing, the server-stopped dialog) on top of itself.
//
// It is its own mask: the layer itself takes the touches, so the circle shows
// over the screen rather than over a dimmed one.
//
// Fed by "to_LayerResultFromServer": "<number>,client" from the screen that
// just made it, "<server text>,server" from the dispatcher.
class LayerResultFromServer : public ModalDialog {
public:
    static constexpr const char* kNotification = "to_LayerResultFromServer";
    static constexpr const char* kTimerKey = "load_circle_sprite_can_see_jishiqi";
    static constexpr const char* kCirclePicture = "ui/CircleLoad.png";
    static constexpr float kTimerInterval = 0.1f;
    static constexpr float kCircleDegreesPerSecond = 150.0f;

    // Routes of set_who_call_me.
    static constexpr int kRouteNext = 0;
    static constexpr int kRouteSecondOne = 1;
    static constexpr int kRouteXuanGuan = 2;
    static constexpr int kRouteUpdateVer = 3;
    static constexpr int kRouteDrop = 4;
    static constexpr int kRouteBuyRmb = 5;
    static constexpr int kRouteRegistered = 6;
    static constexpr int kRouteFindPasswords = 7;
    static constexpr int kRouteRePasswords = 8;
    static constexpr int kRouteBuyTouFW = 9;
    static constexpr int kRouteWinLose = 10;

    static eng::RefPtr<LayerResultFromServer> create();
    // The notification a route hands replies to; null for routes that post nothing.
    static const char* route_notification(int route);

    LayerResultFromServer();
    bool init() override;

    void get_msg();
    // Takes every touch that reaches node, so nothing below it is touched.
    void the_layer_Listener(eng::Node* node);
    void set_who_call_me(int route) { who_call_me = route; }
    [[nodiscard]] int get_who_call_me() const { return who_call_me; }
    // One "to_LayerResultFromServer" notification.
    void chuli_msg(eng::Ref* payload);
    // Posts the stored reply through the route's notification.
    void sent_msg();
    // Stops the timer, leaves the notification centre and the tree.
    void close_ui();
    void load_circle_sprite_can_see_jishiqi(float dt);

    [[nodiscard]] double get_elapsed() const { return elapsed; }
    [[nodiscard]] int get_waited_number() const { return waited_number; }
    [[nodiscard]] int get_time_out_count() const { return time_out_count; }
    [[nodiscard]] bool is_timed_out() const { return timed_out; }
    [[nodiscard]] const std::string& get_reply() const { return reply->getString(); }
    [[nodiscard]] eng::Sprite* get_circle() const { return circle.get(); }

    // Version checks that ended in a time-out since the last one answered. The
    // first sends the player to log in again; a second in a row means the
    // server is down, and the server-stopped dialog is shown instead.
    static int version_check_time_outs() { return version_time_outs; }
    static void reset_version_check_time_outs() { version_time_outs = 0; }

private:
    // Whether the wait, counted to the millisecond, is past `seconds` less one
    // timer period: the tick at 1.9 s or 17.9 s is still inside the wait even
    // when the summed frame times come out a hair above it.
    [[nodiscard]] bool waited_past(int seconds) const;
    void time_out();
    void show_dialog(bool server_stopped);

    int who_call_me = kRouteNext;
    int time_out_count = 0;
    double elapsed = 0; // summed in double: 180 ticks of 0.1 s stay exact to the millisecond
    int show_delay = 2;
    int time_limit = 18;
    int waited_number = 0;
    eng::RefPtr<eng::RefString> reply;
    eng::RefPtr<eng::Sprite> circle;
    bool timed_out = false;
    // Order of creation. Only the newest overlay takes a "client" number: it is
    // the one the posting screen has just made, and an older overlay still
    // waiting must keep its own number.
    std::uint64_t serial = 0;

    static std::uint64_t last_serial;
    static int version_time_outs;
};
