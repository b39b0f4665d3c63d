/*
 * Builds the wire text of a request, numbered from a counter that all requests share, so building
 * the same request twice gives two numbers.
 */
#include "game/net/Msg.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

int Msg::msg_num = 0;

Msg::Msg(int msg_type, int p1, int p2, std::string s1, std::string s2)
    : msg_type(msg_type), p1(p1), p2(p2), s1(std::move(s1)), s2(std::move(s2))
{
}

int Msg::get_curtTime()
{
    curt_time = static_cast<int>(eng::Clock::now());
    return curt_time;
}

std::string Msg::createMsg()
{
    // Counted before the type is checked, so a refused type uses up a number too.
    ++msg_num;
    get_curtTime();
    std::string text;
    if (msg_type > 99) {
        eng::log("msttype can not >99");
    } else if (msg_type < 0) {
        eng::log("msttype can not <0");
    } else {
        // Type 7 gives "07", so the time can follow without a comma.
        text.push_back(static_cast<char>('0' + msg_type / 10));
        text.push_back(static_cast<char>('0' + msg_type % 10));
    }
    text += std::to_string(curt_time);
    text += ',' + std::to_string(msg_num);
    text += ',' + std::to_string(p1);
    text += ',' + std::to_string(p2);
    text += ',' + s1;
    text += ',' + s2;
    return text;
}
