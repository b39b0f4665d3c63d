#pragma once

#include <string>

// One request to the game server. Its wire text is the type as two digits, the
// Unix time, then ",number,p1,p2,s1,s2" with nothing after s2.
class Msg {
public:
    Msg(int msg_type, int p1, int p2, std::string s1, std::string s2);

    // Takes the next request number and the current time and returns the wire text.
    std::string createMsg();
    // Reads the clock into the request and returns it.
    int get_curtTime();
    // The number of the request built last (0 before the first).
    static int get_msgNum() { return msg_num; }

    [[nodiscard]] int get_msgType() const { return msg_type; }

private:
    int msg_type;
    int curt_time = 0;
    int p1;
    int p2;
    std::string s1;
    std::string s2;

    // Shared by every request of the run; main thread only.
    static int msg_num;
};
