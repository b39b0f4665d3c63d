/*
 * Passes events between servers through PostgreSQL's LISTEN and NOTIFY. connect() derives a
 * channel from the schema name and listens on it; publish() encodes an event and notifies that
 * channel, and receive() decodes what has arrived. PostgreSQL also delivers a notification to its
 * sender when that listens, so every payload starts with the instance name and receive() drops its
 * own. A lost connection is reopened from receive(), not from publish().
 */
#include "tools/gameserver/PostgresInstanceLink.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <libpq-fe.h>
#include <random>

namespace lbserver {

namespace {

constexpr std::chrono::seconds kRetryEvery{1};

// Flattens libpq's message, which ends in a newline and may span several lines, into one line.
std::string lastMessage(pg_conn* conn)
{
    std::string text = conn ? PQerrorMessage(conn) : "out of memory";
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

char kindLetter(PostgresInstanceLink::Kind kind)
{
    switch (kind) {
    case PostgresInstanceLink::Kind::Everyone: return 'E';
    case PostgresInstanceLink::Kind::PrivateChat: return 'C';
    case PostgresInstanceLink::Kind::Player: return 'P';
    }
    return 'E';
}

template <typename Number> bool readNumber(std::string_view text, Number& out)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be consumed: "7" passes, while "7x" and an empty text fail.
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

PostgresInstanceLink::PostgresInstanceLink()
{
    std::random_device seed;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    for (int i = 0; i < 16; ++i) {
        // Hex digits hold no space or newline, so the name cannot break the header that encode()
        // builds.
        instance_ += "0123456789abcdef"[digit(seed)];
    }
}

PostgresInstanceLink::~PostgresInstanceLink()
{
    if (conn_) {
        PQfinish(conn_);
    }
}

bool PostgresInstanceLink::open(const std::string& address, std::string& error)
{
    address_ = address;
    return connect(error);
}

bool PostgresInstanceLink::connect(std::string& error)
{
    if (conn_) {
        // libpq wants PQfinish even for a connection that failed, so the old one is released
        // whatever its state.
        PQfinish(conn_);
    }
    conn_ = PQconnectdb(address_.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        error = "cannot connect the event link to PostgreSQL: " + lastMessage(conn_);
        return false;
    }
    // Channels are shared by a whole database, so the schema goes into the name to keep servers on
    // different schemas apart.
    PGresult* schema = PQexec(conn_, "SELECT current_schema()");
    const bool named = PQresultStatus(schema) == PGRES_TUPLES_OK && PQntuples(schema) == 1;
    // Copied before PQclear, which frees the memory PQgetvalue points into.
    const std::string schemaName = named ? PQgetvalue(schema, 0, 0) : "";
    PQclear(schema);
    if (!named) {
        error = "cannot tell the schema of the event link: " + lastMessage(conn_);
        return false;
    }
    // Only letters and digits of our own make the name, so it needs no quoting.
    std::uint32_t hash = 2166136261U;
    for (unsigned char c : schemaName) {
        // Unsigned 32-bit arithmetic wraps, so the same schema name gives the same channel on
        // every server.
        hash = (hash ^ c) * 16777619U;
    }
    // Eight hex digits and the closing zero.
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", hash);
    channel_ = std::string(kChannelPrefix) + hex;
    // A subscription belongs to its connection, so each reconnect has to issue LISTEN again.
    PGresult* result = PQexec(conn_, ("LISTEN " + channel_).c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    if (!ok) {
        error = "cannot listen for other servers' events: " + lastMessage(conn_);
        return false;
    }
    PQsetnonblocking(conn_, 0);
    return true;
}

int PostgresInstanceLink::socket() const
{
    // Doubles as the test for a live link; the descriptor can change after a reconnect.
    return conn_ && PQstatus(conn_) == CONNECTION_OK ? PQsocket(conn_) : -1;
}

std::string PostgresInstanceLink::encode(const std::string& instance, const Event& event)
{
    // Player 7, chat 0 and text "hi" from instance "ab" give "ab P 7 0", a newline, then "hi". The
    // text comes last and may hold newlines itself, because decode() splits at the first one.
    return instance + ' ' + kindLetter(event.kind) + ' ' + std::to_string(event.player) + ' ' +
           std::to_string(event.chat_id) + '\n' + event.text;
}

bool PostgresInstanceLink::decode(const std::string& payload, std::string& instance, Event& event)
{
    const size_t lineEnd = payload.find('\n');
    if (lineEnd == std::string::npos) {
        return false;
    }
    const std::string_view head(payload.data(), lineEnd);
    std::vector<std::string_view> words;
    // The <= lets a trailing space yield an empty last word, and doubled spaces also yield empty
    // words, so sloppy headers fail the checks below instead of being repaired.
    for (size_t at = 0; at <= head.size();) {
        size_t space = head.find(' ', at);
        if (space == std::string_view::npos) {
            space = head.size();
        }
        words.push_back(head.substr(at, space - at));
        at = space + 1;
    }
    if (words.size() != 4 || words[0].empty() || words[1].size() != 1) {
        return false;
    }
    switch (words[1][0]) {
    case 'E': event.kind = Kind::Everyone; break;
    case 'C': event.kind = Kind::PrivateChat; break;
    case 'P': event.kind = Kind::Player; break;
    default: return false;
    }
    // On failure here event.kind is already overwritten, so callers must not use the event after
    // false.
    if (!readNumber(words[2], event.player) || !readNumber(words[3], event.chat_id)) {
        return false;
    }
    instance = std::string(words[0]);
    event.text = payload.substr(lineEnd + 1);
    return true;
}

bool PostgresInstanceLink::publish(const Event& event, std::string& error)
{
    const std::string payload = encode(instance_, event);
    // The limit covers the header as well as the text.
    if (payload.size() > kMaxPayload) {
        error = "an event of " + std::to_string(payload.size()) + " bytes is too long for the other servers";
        return false;
    }
    if (socket() == -1) {
        error = "the event link to PostgreSQL is down";
        return false;
    }
    const char* values[] = {channel_.c_str(), payload.c_str()};
    // Bound parameters spare the text any quoting. pg_notify is called through SELECT, so success
    // is a row result and not PGRES_COMMAND_OK.
    PGresult* result = PQexecParams(conn_, "SELECT pg_notify($1, $2)", 2, nullptr, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(result) == PGRES_TUPLES_OK;
    PQclear(result);
    if (!ok) {
        error = "cannot tell the other servers: " + lastMessage(conn_);
    }
    return ok;
}

std::vector<PostgresInstanceLink::Event> PostgresInstanceLink::receive(std::string& error)
{
    std::vector<Event> events;
    if (socket() == -1) {
        const auto now = std::chrono::steady_clock::now();
        if (now < nextRetry_) {
            // Returns with error untouched while waiting, so an outage is reported once per
            // attempt and not on every call.
            return events;
        }
        // Set before connecting, so failed attempts are spaced out too.
        nextRetry_ = now + kRetryEvery;
        if (!connect(error)) {
            return events;
        }
    }
    // Reads what has arrived without waiting for more; PQnotifies itself only hands out
    // notifications already read.
    if (!PQconsumeInput(conn_)) {
        error = "the event link to PostgreSQL broke: " + lastMessage(conn_);
        return events;
    }
    while (PGnotify* notify = PQnotifies(conn_)) {
        std::string instance;
        Event event;
        if (!decode(notify->extra ? notify->extra : "", instance, event)) {
            // A bad payload sets error but does not end the loop, so events can be returned
            // together with an error.
            error = "an event from another server that is not one was ignored";
        } else if (instance != instance_) {
            events.push_back(std::move(event));
        }
        // The caller owns each notification, including those refused or dropped as its own.
        PQfreemem(notify);
    }
    return events;
}

} // namespace lbserver
