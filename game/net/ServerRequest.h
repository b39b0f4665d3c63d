#pragma once

#include "engine/core/Node.h"
#include "game/net/LayerResultFromServer.h"

#include <string>

// The steps every screen takes to ask the server something: connect when the
// connection is not open yet, send the request, and put a waiting overlay that
// knows the request's number on the node that must outlive the reply.
class ServerRequest {
public:
    // Opens the connection unless it is open; false when the server cannot be reached.
    static bool connect();

    // Sends the request and adds its overlay (route `route`) to `host`. Returns
    // the overlay, or nothing when the text could not be sent: no overlay waits
    // then, and the caller tells the player.
    static eng::RefPtr<LayerResultFromServer> send(int type, int p1, int p2, const std::string& s1,
                                                   const std::string& s2, int route, eng::Node* host);

    // Sends a request nobody waits for; false when it could not be sent.
    static bool send_no_wait(int type, int p1, int p2, const std::string& s1, const std::string& s2);

    // A reply field that must be a whole decimal number (an optional minus sign,
    // digits, within int); false for anything else, "12ab" and "" included.
    static bool read_int(const std::string& field, int& out);

    // The text shown when the server cannot be reached.
    static constexpr int kUnreachableText = 120;
};
