#pragma once

#include "tools/loadtest/LoadStats.h"

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace lbload {

struct LoadSettings {
    struct Server {
        std::string address = "127.0.0.1";
        unsigned port = 7777;
    };
    std::vector<Server> servers;
    int clients = 100;
    double seconds = 10;        // the measured part, after every client has signed in
    double rate = 0.5;          // requests per client per second, spread at random
    double publicPerSecond = 2; // public chat messages per second over all clients
    double connectPerSecond = 2000;
    double settleSeconds = 3; // after the measured part, for the last replies and pushes
    int timeoutMs = 10000;    // a reply later than this counts as lost
    int goldPrice = 10;       // premium per unit of gold (the server's rmbPreOneGolds)
    std::string db;           // the servers' store, to check the balances against
    std::string tag;          // accounts are <tag><index>
};

// Clients speaking the game's protocol (framing, heartbeat answers,
// registration) that send a mix of rankings, shop looks, gold purchases,
// top-ups and chat, one request at a time with random pauses; then checks
// that every chat message reached each connection that should have it once,
// and that the balances the store holds are the ones the answers promised.
class LoadRun {
public:
    explicit LoadRun(LoadSettings settings);
    // The report; false when a check failed.
    bool run(std::string& report);

private:
    using Clock = std::chrono::steady_clock;
    enum class Op { None, Register, Ranking, Shop, Buy, TopUp, PublicChat, PrivateChat };
    struct Client {
        int index = 0;
        size_t server = 0;
        int fd = -1;
        enum class State { Idle, Connecting, Offered, Registering, Ready, Dead } state = State::Idle;
        std::string in;
        std::string out;
        int player = 0;
        int num = 0;
        Op pending = Op::None;
        int pendingNum = 0;
        std::int64_t pendingMessage = -1;
        Clock::time_point sentAt;
        Clock::time_point nextAt;
        Clock::time_point readyAt;
        bool wantsPublic = false;
        std::int64_t rmb = -1;                // as the latest answer had it
        std::int64_t spent = 0;               // premium the answers say was paid
        std::int64_t toppedUp = 0;            // premium the answers say was credited
        Op uncertain = Op::None;              // a paying request whose answer never came
        std::vector<std::uint8_t> publicSeen; // by message serial
    };
    struct Message {
        int sender = 0;
        int to = -1; // a client index; -1 public
        bool confirmed = false;
        Clock::time_point sentAt;
        int received = 0; // private: pushes that reached the addressee
    };

    void connectSome(Clock::time_point now);
    void startConnect(Client& client);
    void onReadable(Client& client, Clock::time_point now);
    void onMessage(Client& client, const std::string& text, Clock::time_point now);
    void onReply(Client& client, const std::string& text, Clock::time_point now);
    void onChatPush(Client& client, const std::string& text);
    void flush(Client& client);
    void die(Client& client, const char* why);
    void send(Client& client, Op op, int type, int p1, int p2, const std::string& s1, const std::string& s2,
              Clock::time_point now);
    void nextRequest(Client& client, Clock::time_point now);
    void schedule(Client& client, Clock::time_point now);
    [[nodiscard]] bool measuring(Clock::time_point now) const;
    bool check(std::string& report);
    bool checkBalances(std::string& report);

    LoadSettings settings_;
    LoadStats stats_;
    std::vector<Client> clients_;
    std::vector<Message> messages_;
    std::mt19937 random_{12345};
    int epoll_ = -1;
    int connected_ = 0;
    int ready_ = 0;
    std::int64_t measuredAnswers_ = 0; // to requests sent in the measured time
    Clock::time_point begun_;
    Clock::time_point measureFrom_;
    Clock::time_point measureUntil_;
    bool measureStarted_ = false;
};

} // namespace lbload
