#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct pg_conn;

namespace lbserver {

// What one server tells the others that share its PostgreSQL database, through
// LISTEN/NOTIFY on a connection of its own. Each server has an id of its own
// and ignores what it sent itself, having delivered that already.
class PostgresInstanceLink {
public:
    enum class Kind {
        Everyone,    // a public chat push, for every connection
        PrivateChat, // a private chat push for one player's connections; chat_id marks it delivered
        Player,      // any other push for one player's connections (top-ups)
    };
    struct Event {
        Kind kind = Kind::Everyone;
        int player = 0;
        std::int64_t chat_id = 0;
        std::string text;
    };

    // The channel's name is this and a hash of the schema, since NOTIFY reaches
    // the whole database and servers on other schemas must not hear each other.
    static constexpr const char* kChannelPrefix = "lanebattle_events_";
    // PostgreSQL refuses longer payloads.
    static constexpr size_t kMaxPayload = 7900;

    PostgresInstanceLink();
    ~PostgresInstanceLink();
    PostgresInstanceLink(const PostgresInstanceLink&) = delete;
    PostgresInstanceLink& operator=(const PostgresInstanceLink&) = delete;

    bool open(const std::string& address, std::string& error);
    [[nodiscard]] const std::string& instanceId() const { return instance_; }
    [[nodiscard]] const std::string& channel() const { return channel_; }
    // The socket to wait on for events; -1 while the connection is down.
    [[nodiscard]] int socket() const;

    // False with a reason when the event did not go out.
    bool publish(const Event& event, std::string& error);
    // Events from the other servers that have arrived; reconnects, at most once a
    // second, when the connection broke (what was sent meanwhile is not seen).
    std::vector<Event> receive(std::string& error);

    // The payload as it travels, and back; false for a payload that is not one.
    static std::string encode(const std::string& instance, const Event& event);
    static bool decode(const std::string& payload, std::string& instance, Event& event);

private:
    bool connect(std::string& error);

    std::string address_;
    std::string instance_;
    std::string channel_;
    pg_conn* conn_ = nullptr;
    std::chrono::steady_clock::time_point nextRetry_{};
};

} // namespace lbserver
