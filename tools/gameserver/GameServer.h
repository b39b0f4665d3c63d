#pragma once

#include "tools/gameserver/HashingPool.h"
#include "tools/gameserver/PostgresInstanceLink.h"
#include "tools/gameserver/RequestStream.h"
#include "tools/gameserver/ServerOptions.h"
#include "tools/gameserver/ServerRules.h"
#include "tools/gameserver/ServerStore.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace lbserver {

// The reference game server: one thread, poll() over the listening socket and
// every client. It answers the game's requests from its store, pushes
// chat records and top-up results, and keeps clients alive with the heartbeat.
// On a shared PostgreSQL store it passes its pushes on to the other servers.
class GameServer {
public:
    using LogSink = std::function<void(const std::string& line)>;
    using Clock = std::chrono::steady_clock;

    static constexpr int kRankingRows = 20;
    static constexpr int kNameCandidates = 3;
    static constexpr size_t kMaxChatBytes = 60;
    static constexpr size_t kMaxNameBytes = 24;
    static constexpr size_t kMaxAccountBytes = 32;
    static constexpr size_t kMaxPasswordBytes = 64;
    static constexpr int kMaxContractDays = 30;
    static constexpr int kMaxHeroIndex = 99;
    static constexpr int kMaxPicture = 9999;
    static constexpr int kProgressRequest = 24;
    static constexpr int kMaxChapter = 99;
    static constexpr int kLevelsPerChapter = 14;
    static constexpr int kChatTooFast = 5; // chat status: the player's allowance is used up

    GameServer(ServerOptions options, ServerRules rules, LogSink log = {});
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Opens the database and starts listening; false with a reason on failure.
    bool open(std::string& error);
    [[nodiscard]] unsigned short port() const { return port_; }
    // Serves until stop() is called.
    void run();
    // Safe from any thread and from a signal handler.
    void stop();

private:
    struct Outgoing {
        std::string text;
        Clock::time_point due;
        bool heartbeat = false;
        bool endsReply = true; // false for the first part of a split reply
    };
    struct Client {
        int fd = -1;
        std::string peer;
        RequestStream stream;
        int player = 0; // 0: none yet
        std::deque<Outgoing> queue;
        std::string writing;
        bool writingEndsReplies = false;
        int writingReplies = 0;
        Clock::time_point lastHeard;
        Clock::time_point nextHeartbeat;
        Clock::time_point lastSend;
        std::optional<Clock::time_point> partialSince;
        int repliesMade = 0;
        int repliesSent = 0;
        bool closeWhenFlushed = false;
        bool closed = false;
        bool framed = false;      // offered framing: every message ends with '\n'
        std::uint64_t serial = 0; // tells a connection from a later one on the same descriptor
        std::string address;      // the peer's IPv4 address, for the per-address limit
        size_t outgoingBytes = 0; // queued and being written
        size_t junkBytes = 0;     // received since the last request that held none
        bool hashing = false;     // a password is being hashed for it: later requests wait
        std::deque<RequestStream::Item> deferred;
        std::set<std::int64_t> claimedChats; // private messages it took from the store on sign-in
    };
    // What a player may still say before the chat limit holds them back.
    struct ChatAllowance {
        double tokens = 0;
        Clock::time_point refilled;
    };

    void write(const std::string& line) const;
    void info(const std::string& line) const;
    void debug(const std::string& line) const;
    void error(const std::string& line);
    void logHealth(Clock::time_point now);
    // After stop(): no new clients or requests; registrations under way finish
    // and what is queued is sent, for at most --shutdown-ms; then every connection is closed.
    void shutDown();

    void acceptClients(Clock::time_point now);
    void readClient(Client& client, Clock::time_point now);
    void writeClient(Client& client, Clock::time_point now);
    void tick(Client& client, Clock::time_point now);
    void closeClient(Client& client, const std::string& why);
    [[nodiscard]] std::chrono::milliseconds gap() const;
    [[nodiscard]] Clock::time_point nextWake(const Client& client, Clock::time_point now) const;

    void handle(Client& client, const Request& request);
    void serveItem(Client& client, RequestStream::Item& item);
    void resumeClient(Client& client);
    void enqueue(Client& client, Outgoing outgoing, bool first = false);
    bool allowChat(int player);
    void queueReply(Client& client, std::string text, bool chatPush = false);
    void pushToPlayer(int player, const std::string& text, bool chatPush);
    // The open connections signed in as the player.
    std::vector<Client*> connectionsOf(int player);
    void setPlayer(Client& client, int player);
    void forget(const Client& client);
    // The same push for the other servers on this database.
    void tellOthers(PostgresInstanceLink::Kind kind, int player, std::int64_t chatId, const std::string& text);
    void takeOthersEvents();
    std::optional<int> playerOf(Client& client);
    void bindPlayer(Client& client, int player);

    void onHeroContract(Client& client, const Request& request);
    void onChat(Client& client, const Request& request);
    void onRanking(Client& client, const Request& request);
    void onShopOpening(Client& client, const Request& request);
    void onBuy(Client& client, const Request& request, Balance gain, int unitPrice, int unitAmount, int cap);
    void onVersion(Client& client, const Request& request);
    void onOfferList(Client& client, const Request& request);
    void onTopUp(Client& client, const Request& request);
    void onRegister(Client& client, const Request& request);
    // Runs work on the hashing pool, then `then` on this loop if the client is still there.
    void hashThen(Client& client, std::function<void()> work, std::function<void(Client&)> then);
    void finishRegistration(Client& client, int num, const std::string& account, const std::string& record);
    void onRename(Client& client, const Request& request);
    void onPicture(Client& client, const Request& request);
    void onRandomNames(Client& client, const Request& request);
    void onLeave(Client& client, const Request& request);
    void onProgress(Client& client, const Request& request);

    std::string chatPush(int num, const ChatRow& row);
    std::string malform(const std::string& text, bool chatPush) const;
    std::string randomName();
    [[nodiscard]] bool bannedName(const std::string& name) const;

    ServerOptions options_;
    ServerRules rules_;
    LogSink log_;
    std::unique_ptr<ServerStore> db_;
    std::mt19937 random_;
    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stopping_{false};
    std::map<int, Client> clients_;
    std::unordered_multimap<int, int> connectionsByPlayer_; // player -> descriptor
    std::map<int, ChatAllowance> chatAllowance_;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t requests_ = 0; // since the last health line
    std::uint64_t errors_ = 0;
    Clock::time_point lastHealth_ = Clock::now();
    std::unique_ptr<HashingPool> hashing_;
    std::unique_ptr<PostgresInstanceLink> link_; // only on a shared PostgreSQL database
};

} // namespace lbserver
