/*
 * Carries a screen's question to the server. connect() makes sure that a live connection and the
 * dispatcher exist, then send() or send_no_wait() turns the arguments into a Msg and passes its
 * text to CSManger. send() also ties a new overlay to the request's number, and read_int() checks
 * a number found in a reply. connect() comes first, because neither send looks at the connection
 * state itself.
 */
#include "game/net/ServerRequest.h"

#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "game/net/CSManger.h"
#include "game/net/Msg.h"
#include "game/net/socketMsgManger.h"

#include <charconv>

bool ServerRequest::connect()
{
    // Replies reach the screens through the dispatcher's drain: it must run.
    socketMsgManger::getIstance();
    CSManger* manager = CSManger::getIstance();
    if (manager->get_is_connect() && manager->is_receiving()) {
        return true;
    }
    // A connection whose reader has ended is gone (the server closed it): make a new one.
    manager->set_is_connect(false);
    if (!manager->start()) {
        eng::log("server request: the server cannot be reached");
        return false;
    }
    return true;
}

eng::RefPtr<LayerResultFromServer> ServerRequest::send(int type, int p1, int p2, const std::string& s1,
                                                       const std::string& s2, int route, eng::Node* host)
{
    if (!host) {
        return {};
    }
    Msg msg(type, p1, p2, s1, s2);
    if (CSManger::getIstance()->sendmsg(msg.createMsg()) < 0) {
        eng::log("server request: type %d could not be sent", type);
        return {};
    }
    auto overlay = LayerResultFromServer::create();
    if (!overlay) {
        return {};
    }
    overlay->set_who_call_me(route);
    // The number is read after createMsg() has built the text and goes out as, for example,
    // "12,client"; texts that socketMsgManger forwards end in ",server" instead.
    auto number = eng::RefString::create(std::to_string(Msg::get_msgNum()) + ",client");
    eng::Director::getInstance().getNotificationCenter().postNotification(LayerResultFromServer::kNotification,
                                                                          number.get());
    host->addChild(overlay);
    return overlay;
}

bool ServerRequest::send_no_wait(int type, int p1, int p2, const std::string& s1, const std::string& s2)
{
    Msg msg(type, p1, p2, s1, s2);
    if (CSManger::getIstance()->sendmsg(msg.createMsg()) < 0) {
        eng::log("server request: type %d could not be sent", type);
        return false;
    }
    return true;
}

// out changes on success alone. std::from_chars skips no blanks, takes no plus sign and reports
// overflow as an error; for "12ab" it stops at "a", so at != end rejects the field.
bool ServerRequest::read_int(const std::string& field, int& out)
{
    int value = 0;
    const char* end = field.data() + field.size();
    auto [at, error] = std::from_chars(field.data(), end, value);
    if (field.empty() || error != std::errc() || at != end) {
        return false;
    }
    out = value;
    return true;
}
