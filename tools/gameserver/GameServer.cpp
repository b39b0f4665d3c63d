/*
 * Runs a TCP game server on one poll loop: run() accepts clients, reads their bytes into requests,
 * lets handle() choose an on... method, and sends what queueReply() queued. Players and chat live
 * in the ServerStore behind db_, and link_, present for a Postgres store, passes pushes between
 * servers. Password hashing leaves the loop for worker threads; its follow-up comes back through
 * hashing_->runCompleted(), so client state is changed on the loop alone. open() must succeed
 * before run(). A closed client stays in clients_, marked closed, until run() sweeps it, so that
 * references held further up the call stack stay usable.
 */
#include "tools/gameserver/GameServer.h"

#include "tools/gameserver/PasswordHash.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace lbserver {

namespace {

// How long an unfinished text may wait for its rest before tick() flushes it.
constexpr std::chrono::milliseconds kPartialTimeout{1000};
// Least pause between sends when replies are split, so the two halves do not leave back to back.
constexpr std::chrono::milliseconds kLeastSplitGap{20};
// Upper limit of one poll wait, used when nothing else is due sooner.
constexpr std::chrono::milliseconds kLongestSleep{1000};
constexpr const char* kHeartbeat = "?";
// Sent to a client that offered framing ("98!\n"), before anything else.
constexpr const char* kFramingConfirmation = "98!";

// A framed message carries no '\n' of its own and ends with one.
void frameOutgoing(std::string& text, bool endsMessage)
{
    // Line breaks inside the text become spaces, because a client with framing reads '\n' as the
    // end of the message. For a split reply only the second half gets the closing '\n'.
    std::replace(text.begin(), text.end(), '\n', ' ');
    if (endsMessage) {
        text += '\n';
    }
}
constexpr const char* kAccountAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";

// Every reply starts with type, request number and status: type 9, number 12 and status 2 give
// "9,12,2". Pushes that answer no request may carry number 0.
std::string header(const std::string& type, int num, long long status)
{
    return type + "," + std::to_string(num) + "," + std::to_string(status);
}

std::string header(int type, int num, long long status)
{
    return header(std::to_string(type), num, status);
}

// Puts a '|' before each value, so the result can be appended directly to a header: the values 5
// and "ab" give "|5|ab". Text goes in unescaped, so a '|' inside a value would start a new field.
template <typename... Fields> std::string fields(const Fields&... values)
{
    std::string out;
    auto add = [&out](const auto& value) {
        out += '|';
        // Numbers need to_string(); appending one to a string directly would add it as a single
        // character.
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value)>>) {
            out += std::to_string(value);
        } else {
            out += value;
        }
    };
    (add(values), ...);
    return out;
}

// Two bytes in a row with the high bit set: a multi-byte character.
bool hasWideCharacter(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0x80) && (static_cast<unsigned char>(text[i + 1]) & 0x80)) {
            return true;
        }
    }
    return false;
}

// True for an empty text as well, so onRegister() tests for emptiness separately.
bool onlyAccountCharacters(const std::string& text)
{
    return text.find_first_not_of(kAccountAlphabet) == std::string::npos;
}

// Well-formed UTF-8 without control characters and without the protocol's separators.
bool plainUtf8Name(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx
        // is 4. Length 0 stands for a stray continuation byte or an impossible lead.
        size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        // The shift leaves the payload bits of the lead byte: for length 3, 0x7F >> 3 is 0x0F. The
        // bytes E4 BD A0 begin with 4 and end up as the code 0x4F60.
        char32_t code = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3F);
        }
        // Smallest code that needs each length. It rejects overlong forms: C0 AF decodes to 0x2F,
        // which is below 0x80 and belongs in one byte. Without it a separator could be written in
        // a hidden form.
        static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        // Also refuses codes above the Unicode range, surrogates, both control ranges, DEL, and
        // the ',' and '|' that split protocol messages.
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code < 0x20 ||
            code == 0x7F || (code >= 0x80 && code < 0xA0) || code == ',' || code == '|') {
            return false;
        }
        i += length;
    }
    return true;
}

// The digit limit keeps a later std::stoi() in range: with 2 digits the largest value is 99. Signs
// and spaces are refused, so the number cannot be negative.
bool isDecimal(const std::string& text, size_t maxDigits)
{
    return !text.empty() && text.size() <= maxDigits &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Makes client text fit for one log line: a line break shows as \x0a. Only the first 200 bytes are
// shown, with "..." after a longer text. Bytes from 0x80 up pass through unchanged.
std::string printable(const std::string& text)
{
    constexpr size_t kShown = 200;
    std::string out;
    for (unsigned char c : text.substr(0, kShown)) {
        if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    if (text.size() > kShown) {
        out += "...";
    }
    return out;
}

// A request as the log may show it: a registration's passwords never appear.
std::string masked(const std::string& text)
{
    // Compares two characters, not the whole type field, so other texts that begin with 14 are cut
    // short as well.
    if (text.compare(0, 2, "14") != 0) {
        return text;
    }
    size_t at = 0;
    // Finds the fifth comma: "14,7,1,0,bob,pw,pw" becomes "14,7,1,0,bob,***". With fewer commas
    // only "14..." is left, as it is unclear where a password might begin.
    for (int comma = 0; comma < 5 && at != std::string::npos; ++comma) {
        at = text.find(',', at == 0 ? 0 : at + 1);
    }
    // After the header's four commas and the account: the passwords.
    return at == std::string::npos ? text.substr(0, 2) + "..." : text.substr(0, at + 1) + "***";
}

} // namespace

// A seed other than 0 makes the random names repeat from run to run; 0 takes a fresh seed from the
// system. No socket or file is opened until open().
GameServer::GameServer(ServerOptions options, ServerRules rules, LogSink log)
    : options_(std::move(options)), rules_(std::move(rules)), log_(std::move(log)),
      random_(options_.seed != 0 ? options_.seed : std::random_device{}())
{
}

GameServer::~GameServer()
{
    hashing_.reset(); // its workers write to the wake-up pipe
    // shutDown() already empties clients_, so there are sockets to close here just when run() left
    // early after a failed poll.
    for (auto& [fd, client] : clients_) {
        ::close(fd);
    }
    for (int fd : {listener_, wakeRead_, wakeWrite_}) {
        if (fd != -1) {
            ::close(fd);
        }
    }
}

// A given log sink gets the bare line; without one, the line goes to stderr with a UTC time stamp.
void GameServer::write(const std::string& line) const
{
    if (log_) {
        log_(line);
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::fprintf(stderr, "%s lanebattle-server: %s\n", stamp, line.c_str());
}

void GameServer::info(const std::string& line) const
{
    if (options_.log_level >= LogLevel::Info) {
        write(line);
    }
}

void GameServer::debug(const std::string& line) const
{
    if (options_.log_level >= LogLevel::Debug) {
        write(line);
    }
}

// Written at every log level, and counted for the next health line.
void GameServer::error(const std::string& line)
{
    ++errors_;
    write(line);
}

// Reports on the time since the previous health line and then starts the counters again: 30
// requests in 60 seconds show as 0.5/s. The schema version is read as a small probe of whether the
// database still answers.
void GameServer::logHealth(Clock::time_point now)
{
    const double seconds = std::chrono::duration<double>(now - lastHealth_).count();
    const auto players =
        std::count_if(clients_.begin(), clients_.end(), [](const auto& entry) { return entry.second.player != 0; });
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", seconds > 0 ? static_cast<double>(requests_) / seconds : 0.0);
    std::string line = "health: " + std::to_string(clients_.size()) + " clients (" + std::to_string(players) +
                       " players), " + std::to_string(requests_) + " requests (" + rate + "/s), " +
                       std::to_string(errors_) + " errors, database " + (db_->schemaVersion() > 0 ? "ok" : "failing");
    if (link_) {
        line += std::string(", link ") + (link_->socket() != -1 ? "up" : "down");
    }
    info(line);
    requests_ = 0;
    errors_ = 0;
    lastHealth_ = now;
}

// Sets up the store, the link, the wake-up pipe, the hashing workers and the listener, in that
// order. On failure, why holds the reason and whatever was already opened stays with the object
// for the destructor to close.
bool GameServer::open(std::string& why)
{
    db_ = ServerStore::open(options_.db_path, why);
    if (!db_) {
        return false;
    }
    if (ServerStore::isPostgresAddress(options_.db_path)) {
        link_ = std::make_unique<PostgresInstanceLink>();
        if (!link_->open(options_.db_path, why)) {
            return false;
        }
        info("server " + link_->instanceId() + " shares chat and pushes with the other servers on its database");
    }
    int pipeFds[2];
    // Non-blocking at both ends: the loop can drain the pipe until it is empty, and a writer does
    // not hang when it is full. A byte lost to a full pipe does no harm, as the bytes already in
    // it wake the loop.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        why = std::string("cannot make the wake-up pipe: ") + std::strerror(errno);
        return false;
    }
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    // The pool comes after the pipe because its callback writes to wakeWrite_. The byte gets
    // poll() to return, so a finished hash is picked up at once and not after the longest sleep.
    hashing_ = std::make_unique<HashingPool>(options_.hash_threads, [this] {
        char byte = 1;
        [[maybe_unused]] ssize_t ignored = ::write(wakeWrite_, &byte, 1);
    });

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ == -1) {
        why = std::string("cannot open a socket: ") + std::strerror(errno);
        return false;
    }
    // Lets a restarted server bind its port while old connections of the previous run are still in
    // TIME_WAIT.
    int reuse = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(options_.port));
    // Takes a dotted IPv4 address only; a host name is refused here, not looked up.
    if (::inet_pton(AF_INET, options_.address.c_str(), &address.sin_addr) != 1) {
        why = "not an IPv4 address: " + options_.address;
        return false;
    }
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, SOMAXCONN) != 0) {
        why =
            "cannot listen on " + options_.address + ":" + std::to_string(options_.port) + ": " + std::strerror(errno);
        return false;
    }
    // With port 0 the system picks a free port, so the real number is read back from the socket.
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    info("listening on " + options_.address + ":" + std::to_string(port_));
    return true;
}

// Sets the flag before waking the loop, so that the loop sees it when poll() returns. Before
// open() there is no pipe yet, and only the flag is set.
void GameServer::stop()
{
    stopping_ = true;
    if (wakeWrite_ != -1) {
        char byte = 1;
        [[maybe_unused]] ssize_t ignored = ::write(wakeWrite_, &byte, 1);
    }
}

// Least time between two sends to one client. With split on, a setting of 5 ms becomes 20 ms,
// while 50 ms stays 50 ms.
std::chrono::milliseconds GameServer::gap() const
{
    std::chrono::milliseconds gap{options_.gap_ms};
    return options_.split ? std::max(gap, kLeastSplitGap) : gap;
}

// Each pass works out the nearest deadline, polls until then, runs finished hash jobs, accepts
// clients, takes events from other servers, serves each polled client and sweeps the closed ones.
void GameServer::run()
{
    std::vector<pollfd> fds;
    std::vector<int> order;
    while (!stopping_) {
        auto now = Clock::now();
        auto wake = now + kLongestSleep;
        fds.clear();
        order.clear();
        fds.push_back({wakeRead_, POLLIN, 0});
        fds.push_back({listener_, POLLIN, 0});
        // Without a link the entry holds -1, which poll() skips. It stays in the list so that
        // clients always start at index 3.
        fds.push_back({link_ ? link_->socket() : -1, POLLIN, 0});
        for (auto& [fd, client] : clients_) {
            short events = POLLIN;
            // POLLOUT is asked for only while unsent bytes are left over. An idle socket is nearly
            // always writable, so asking each time would keep poll() from ever sleeping.
            if (!client.writing.empty()) {
                events |= POLLOUT;
            }
            fds.push_back({fd, events, 0});
            // Remembers which client belongs to which poll entry: order[i] matches fds[i + 3].
            // Clients accepted later in this pass are not in it and get their turn in the next
            // one.
            order.push_back(fd);
            wake = std::min(wake, nextWake(client, now));
        }
        if (options_.health_seconds > 0) {
            wake = std::min(wake, lastHealth_ + std::chrono::duration_cast<Clock::duration>(
                                                    std::chrono::duration<double>(options_.health_seconds)));
        }
        auto waitMs = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
        int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::clamp<long long>(waitMs, 0, 1000)));
        // An interrupted poll just goes on with the pass. Other failures leave the loop at once,
        // without shutDown(), so queued replies are not flushed.
        if (ready < 0 && errno != EINTR) {
            error(std::string("poll failed: ") + std::strerror(errno));
            return;
        }
        now = Clock::now();
        if (fds[0].revents & POLLIN) {
            char drain[64];
            // Empties the pipe, since one leftover byte would make the next poll() return
            // immediately.
            while (::read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        if (stopping_) {
            break;
        }
        if (options_.health_seconds > 0 &&
            now - lastHealth_ >= std::chrono::duration<double>(options_.health_seconds)) {
            logHealth(now);
        }
        // Follow-ups of hash jobs run here, on the loop's own thread, before any client is read.
        hashing_->runCompleted();
        if (fds[1].revents & POLLIN) {
            acceptClients(now);
        }
        takeOthersEvents();
        for (size_t i = 0; i < order.size(); ++i) {
            auto it = clients_.find(order[i]);
            if (it == clients_.end()) {
                continue;
            }
            Client& client = it->second;
            // Reading, ticking and writing follow one another so that a reply can leave in the
            // pass that read its request. Each step may close the client, hence the test before
            // each. A hang-up or error also goes to readClient(), where recv() reports it.
            short revents = fds[i + 3].revents;
            if (!client.closed && (revents & (POLLIN | POLLHUP | POLLERR))) {
                readClient(client, now);
            }
            if (!client.closed) {
                tick(client, now);
            }
            if (!client.closed) {
                writeClient(client, now);
            }
        }
        // The place where a running server erases clients. Handlers walk clients_ and hold
        // references into it, so they only mark a client closed; forget() must come before the
        // erase, while the player number can still be read.
        for (auto it = clients_.begin(); it != clients_.end();) {
            if (it->second.closed) {
                forget(it->second);
                it = clients_.erase(it);
            } else {
                ++it;
            }
        }
    }
    shutDown();
}

// Stops listening first, then gives pending hash jobs and queued replies up to shutdown_ms to
// finish. No requests are read from the sockets any more, but requests deferred behind a hash job
// are still served when it ends.
void GameServer::shutDown()
{
    ::close(listener_);
    listener_ = -1;
    const auto deadline = Clock::now() + std::chrono::milliseconds(options_.shutdown_ms);
    std::vector<pollfd> fds;
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        hashing_->runCompleted();
        // Waiting heartbeats do not hold up the stop, as no client needs them; replies and
        // half-sent bytes do.
        const bool busy =
            hashing_->outstanding() > 0 || std::any_of(clients_.begin(), clients_.end(), [](const auto& entry) {
                const Client& client = entry.second;
                return !client.closed &&
                       (!client.writing.empty() || std::any_of(client.queue.begin(), client.queue.end(),
                                                               [](const Outgoing& o) { return !o.heartbeat; }));
            });
        if (!busy) {
            break;
        }
        fds.clear();
        // Waits in short 10 ms turns, because a queued reply may become due by time alone, with no
        // socket event to announce it.
        fds.push_back({wakeRead_, POLLIN, 0});
        for (auto& [fd, client] : clients_) {
            if (!client.closed && !client.writing.empty()) {
                fds.push_back({fd, POLLOUT, 0});
            }
        }
        ::poll(fds.data(), fds.size(), 10);
        char drain[64];
        while (::read(wakeRead_, drain, sizeof drain) > 0) {
        }
        now = Clock::now();
        for (auto& [fd, client] : clients_) {
            if (!client.closed) {
                writeClient(client, now);
            }
        }
    }
    // A clean close is what the game already handles: its receive ends and a later request reconnects.
    size_t told = 0;
    for (auto& [fd, client] : clients_) {
        if (!client.closed) {
            ::shutdown(client.fd, SHUT_RDWR);
            closeClient(client, "the server is stopping");
            ++told;
        }
    }
    clients_.clear();
    connectionsByPlayer_.clear();
    info("stopped; closed " + std::to_string(told) + " connections");
}

// Earliest moment at which this client needs the loop without any socket event, at most one second
// ahead.
GameServer::Clock::time_point GameServer::nextWake(const Client& client, Clock::time_point now) const
{
    auto wake = now + kLongestSleep;
    // A queued message waits for both its due time and the gap: due at 100 ms, with the last send
    // at 90 ms and a gap of 50 ms, it leaves at 140 ms. With bytes still in writing, POLLOUT does
    // the waking instead.
    if (!client.queue.empty() && client.writing.empty()) {
        wake = std::min(wake, std::max(client.queue.front().due, client.lastSend + gap()));
    }
    if (options_.heartbeat_seconds > 0) {
        auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.heartbeat_seconds));
        // Two heartbeat deadlines count: when the next one is sent, and when silence has lasted
        // long enough for tick() to close the client.
        wake = std::min(wake, client.nextHeartbeat);
        wake = std::min(wake, client.lastHeard + period * options_.heartbeat_misses);
    }
    if (client.partialSince) {
        wake = std::min(wake, *client.partialSince + kPartialTimeout);
    }
    return wake;
}

void GameServer::acceptClients(Clock::time_point now)
{
    // At most 64 per pass, so that a burst of newcomers cannot keep connected clients waiting. The
    // rest stay in the listen queue, and poll() reports them again.
    for (int accepted = 0; accepted < 64; ++accepted) {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        int fd = ::accept4(listener_, reinterpret_cast<sockaddr*>(&address), &size, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd == -1) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                error(std::string("accept failed: ") + std::strerror(errno));
            }
            return;
        }
        // A refused client has already been accepted, so it is closed explicitly; left in the
        // listen queue it would wake poll() again and again.
        if (clients_.size() >= static_cast<size_t>(options_.max_clients)) {
            error("too many clients; refusing one");
            ::close(fd);
            continue;
        }
        // Sends small messages at once rather than letting TCP hold them back to join them with
        // later ones.
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
        // Counts open connections by IP address without the port, so several players behind one
        // address share the limit.
        const auto fromThere = std::count_if(clients_.begin(), clients_.end(), [&text](const auto& entry) {
            return !entry.second.closed && entry.second.address == text;
        });
        if (fromThere >= options_.max_per_address) {
            error(std::string("too many connections from ") + text + "; refusing one");
            ::close(fd);
            continue;
        }
        Client client;
        client.fd = fd;
        // The system reuses descriptor numbers, so the serial is what tells this connection from a
        // later one with the same fd; hashThen() depends on it.
        client.serial = nextSerial_++;
        client.address = text;
        client.peer = std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
        client.lastHeard = now;
        // Set one gap back, so the first reply does not have to wait for the gap.
        client.lastSend = now - gap();
        client.nextHeartbeat = now + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(options_.heartbeat_seconds));
        info("client " + client.peer + " connected");
        clients_.emplace(fd, std::move(client));
    }
}

// Closes the socket but leaves the entry in clients_. A second call does nothing, which keeps a
// descriptor number that may since belong to another connection from being closed.
void GameServer::closeClient(Client& client, const std::string& why)
{
    if (client.closed) {
        return;
    }
    info("client " + client.peer + " closed: " + why);
    ::close(client.fd);
    client.closed = true;
}

// Collects bytes first, then cuts them into items and serves those in order. Any bytes received,
// whole request or not, count as a sign of life for the heartbeat check.
void GameServer::readClient(Client& client, Clock::time_point now)
{
    char buffer[4096];
    // At most 16 reads of 4096 bytes, 65536 in all, so one busy client cannot hold the loop. What
    // is left in the socket makes the next poll() return at once.
    for (int reads = 0; reads < 16; ++reads) {
        ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
        if (n == 0) {
            closeClient(client, "the client went away");
            return;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                closeClient(client, std::string("receive failed: ") + std::strerror(errno));
            }
            break;
        }
        client.lastHeard = now;
        client.stream.append(std::string_view(buffer, static_cast<size_t>(n)));
        // Limits the memory that one client can take up with bytes that have not yet been cut into
        // items.
        if (client.stream.pending() > RequestStream::kMaxBuffered) {
            closeClient(client, "sent too much without a whole request");
            return;
        }
    }
    for (auto& item : client.stream.take()) {
        // Also defers while older items are still waiting, even when no hash is running; otherwise
        // a new request could overtake them.
        if (client.hashing || !client.deferred.empty()) {
            client.deferred.push_back(std::move(item)); // in order, after the registration it waits for
            continue;
        }
        serveItem(client, item);
        if (client.closed) {
            return;
        }
    }
    if (client.stream.pending() == 0) {
        client.partialSince.reset();
    } else if (!client.partialSince) {
        client.partialSince = now;
    }
}

// Called when a hash job is done. It stops again when a deferred item starts another hash, and the
// remaining items wait for that one.
void GameServer::resumeClient(Client& client)
{
    while (!client.closed && !client.hashing && !client.deferred.empty()) {
        RequestStream::Item item = std::move(client.deferred.front());
        client.deferred.pop_front();
        serveItem(client, item);
    }
}

void GameServer::serveItem(Client& client, RequestStream::Item& item)
{
    // Junk adds up over several texts and only a real request sets it back to 0; heartbeat answers
    // and framing offers leave it as it is.
    if (item.kind == RequestStream::Item::Kind::Malformed) {
        client.junkBytes += item.text.size();
    } else if (item.kind == RequestStream::Item::Kind::Request) {
        client.junkBytes = 0;
    }
    {
        switch (item.kind) {
        case RequestStream::Item::Kind::HeartbeatAnswer: break;
        case RequestStream::Item::Kind::FramingOffer:
            // Confirmed ahead of everything still queued; from here on every message ends with '\n'.
            client.framed = true;
            // Queued as a heartbeat, so it is not merged with replies, is not counted as one, and
            // still gets its closing '\n'.
            enqueue(client, {std::string(kFramingConfirmation), Clock::now(), true, false}, true);
            break;
        case RequestStream::Item::Kind::Malformed:
            // Masked before it is shortened and escaped, so that the search for the commas works
            // on the whole text.
            error("client " + client.peer + " sent a malformed text: " + printable(masked(item.text)));
            if (client.junkBytes > static_cast<size_t>(options_.max_junk_bytes)) {
                closeClient(client, "sent more than " + std::to_string(options_.max_junk_bytes) +
                                        " bytes that hold no request");
            }
            break;
        case RequestStream::Item::Kind::Request: {
            const auto started = Clock::now();
            handle(client, item.request);
            ++requests_;
            if (options_.log_level >= LogLevel::Info) {
                const auto micros =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started).count();
                info("client " + client.peer + " request: " + printable(masked(item.text)) + " (" +
                     std::to_string(micros) + " us)");
            }
            break;
        }
        }
    }
}

// Work that depends on time: it flushes an unfinished text, closes a silent client and queues
// heartbeats. It runs for each polled client in every pass, whether or not bytes arrived.
void GameServer::tick(Client& client, Clock::time_point now)
{
    if (client.partialSince && now - *client.partialSince >= kPartialTimeout) {
        // flush() hands over what is left in the stream. It may turn out to be a request after
        // all, which is then served; anything else is logged and counted as junk.
        for (auto& item : client.stream.flush()) {
            if (item.kind == RequestStream::Item::Kind::Request) {
                serveItem(client, item);
                continue;
            }
            error("client " + client.peer + " left an incomplete text: " + printable(masked(item.text)));
            client.junkBytes += item.text.size();
        }
        if (client.closed) {
            return;
        }
        if (client.junkBytes > static_cast<size_t>(options_.max_junk_bytes)) {
            closeClient(client,
                        "sent more than " + std::to_string(options_.max_junk_bytes) + " bytes that hold no request");
            return;
        }
        client.partialSince.reset();
    }
    if (options_.heartbeat_seconds <= 0) {
        return;
    }
    auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.heartbeat_seconds));
    // With a period of 5 seconds and 3 misses, a client is closed after 15 seconds without a byte.
    // A heartbeat setting of 0 or less turns off both this check and the heartbeats.
    if (now - client.lastHeard >= period * options_.heartbeat_misses) {
        closeClient(client, "silent for " + std::to_string(options_.heartbeat_misses) + " heartbeat periods");
        return;
    }
    if (now >= client.nextHeartbeat) {
        // Adds no second heartbeat while one is still queued, so they do not pile up for a slow
        // client.
        bool waiting =
            std::any_of(client.queue.begin(), client.queue.end(), [](const Outgoing& o) { return o.heartbeat; });
        if (!waiting) {
            enqueue(client, {kHeartbeat, now, true, false});
        }
        client.nextHeartbeat = now + period;
    }
}

// Finishes the bytes in writing before it takes the next message from the queue, so messages do
// not mix. With no gap set it may send several messages in one call, up to 64.
void GameServer::writeClient(Client& client, Clock::time_point now)
{
    for (int sends = 0; sends < 64; ++sends) {
        if (!client.writing.empty()) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error code; without it the
            // SIGPIPE signal would end the whole server.
            ssize_t n = ::send(client.fd, client.writing.data(), client.writing.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                    return;
                }
                closeClient(client, std::string("send failed: ") + std::strerror(errno));
                return;
            }
            client.writing.erase(0, static_cast<size_t>(n));
            client.outgoingBytes -= static_cast<size_t>(n);
            // A partial send means that the socket buffer is full. The rest stays in writing, and
            // run() then asks poll() for POLLOUT.
            if (!client.writing.empty()) {
                return;
            }
            client.lastSend = now;
            // Replies count as sent only once their last byte has been handed to the system, which
            // is what close_after measures.
            client.repliesSent += client.writingReplies;
            client.writingReplies = 0;
            if (options_.close_after > 0 && client.repliesSent >= options_.close_after) {
                closeClient(client, "--close-after " + std::to_string(options_.close_after) + " replies");
                return;
            }
        }
        if (client.queue.empty()) {
            // After a leave request the connection closes here, when both the buffer and the queue
            // are empty, so earlier replies still go out.
            if (client.closeWhenFlushed) {
                closeClient(client, "the player left");
            }
            return;
        }
        if (client.queue.front().due > now || now < client.lastSend + gap()) {
            return;
        }
        // One message per send; with --merge every reply that is due goes out together.
        do {
            Outgoing next = std::move(client.queue.front());
            client.queue.pop_front();
            client.outgoingBytes -= next.text.size();
            // Framing is applied when a message leaves the queue, so messages queued before the
            // client's offer are framed too. The size is taken off before and added after, because
            // the closing '\n' may change it.
            if (client.framed) {
                frameOutgoing(next.text, next.endsReply || next.heartbeat);
            }
            client.writing += next.text;
            client.outgoingBytes += next.text.size();
            client.writingReplies += next.endsReply ? 1 : 0;
            // A heartbeat goes out by itself even with merge on, so the client does not find it
            // stuck to a reply.
            if (next.heartbeat || !options_.merge) {
                break;
            }
        } while (!client.queue.empty() && !client.queue.front().heartbeat && client.queue.front().due <= now);
    }
}

// With first set, the message goes ahead of the queue but behind bytes already in writing. This
// may close the client, so callers that go on using it have to test closed.
void GameServer::enqueue(Client& client, Outgoing outgoing, bool first)
{
    if (client.closed) {
        return;
    }
    client.outgoingBytes += outgoing.text.size();
    if (first) {
        client.queue.push_front(std::move(outgoing));
    } else {
        client.queue.push_back(std::move(outgoing));
    }
    // A client that does not read must not make the server hold its replies without end.
    if (client.outgoingBytes > static_cast<size_t>(options_.max_outgoing_kb) * 1024) {
        client.queue.clear();
        client.outgoingBytes = client.writing.size();
        closeClient(client, "does not read: more than " + std::to_string(options_.max_outgoing_kb) +
                                " KiB were waiting for it");
    }
}

// A token bucket for each player, shared by all of the player's connections. A new player starts
// full: with a burst of 5 and 1 per second, five messages pass at once and then one each second.
bool GameServer::allowChat(int player)
{
    const auto now = Clock::now();
    auto [it, added] = chatAllowance_.try_emplace(player, ChatAllowance{static_cast<double>(options_.chat_burst), now});
    ChatAllowance& allowance = it->second;
    const double seconds = std::chrono::duration<double>(now - allowance.refilled).count();
    // Refills for the time passed, up to the burst size. Fractions are kept even when the message
    // is refused, so trying again early loses no credit.
    allowance.tokens = std::min<double>(options_.chat_burst, allowance.tokens + seconds * options_.chat_per_second);
    allowance.refilled = now;
    if (allowance.tokens < 1) {
        return false;
    }
    allowance.tokens -= 1;
    return true;
}

// The way out for replies and pushes, and the place where the test options act: drop, malform,
// delay and split, in that order.
void GameServer::queueReply(Client& client, std::string text, bool isChatPush)
{
    if (client.closed) {
        return;
    }
    ++client.repliesMade;
    // Counts replies made, dropped ones included: with drop_every 3, replies 3, 6 and 9 are left
    // out.
    if (options_.drop_every > 0 && client.repliesMade % options_.drop_every == 0) {
        info("dropping reply " + std::to_string(client.repliesMade) + " to " + client.peer + " (--drop-every)");
        return;
    }
    if (options_.malformed) {
        text = malform(text, isChatPush);
    }
    auto due = Clock::now() + std::chrono::milliseconds(options_.delay_ms);
    // A reply of 7 bytes goes out as 3 and 4. Only the second half is marked as the end, so the
    // pair counts as one reply; a single byte is not split, as one half would be empty.
    if (options_.split && text.size() >= 2) {
        size_t half = text.size() / 2;
        enqueue(client, {text.substr(0, half), due, false, false});
        enqueue(client, {text.substr(half), due, false, true});
        return;
    }
    enqueue(client, {std::move(text), due, false, true});
}

// Produces the broken replies of the malformed option, which let a client's handling of bad input
// be tried out.
std::string GameServer::malform(const std::string& text, bool isChatPush) const
{
    if (isChatPush) {
        // The sender picture (f3) becomes a path out of the picture folder.
        std::vector<size_t> bars;
        for (size_t i = text.find('|'); i != std::string::npos; i = text.find('|', i + 1)) {
            bars.push_back(i);
        }
        // The fourth field lies between the fourth and fifth bars, so at least five bars are
        // needed; a shorter text stays as it is.
        if (bars.size() >= 5) {
            return text.substr(0, bars[3] + 1) + "../../../../etc/hosts" + text.substr(bars[4]);
        }
        return text;
    }
    // Only the type and the request number are left.
    size_t first = text.find(',');
    size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    size_t bar = text.find('|');
    // Cuts at the second comma or the first bar, whichever comes first: "9,12,2|500" becomes
    // "9,12". When neither exists the whole text stays.
    return text.substr(0, std::min(second, bar));
}

void GameServer::pushToPlayer(int player, const std::string& text, bool isChatPush)
{
    for (Client* client : connectionsOf(player)) {
        queueReply(*client, text, isChatPush);
    }
}

// One player may be connected several times. Connections closed in this pass are still in the map
// and are skipped; the pointers are meant for immediate use, not for keeping.
std::vector<GameServer::Client*> GameServer::connectionsOf(int player)
{
    std::vector<Client*> open;
    auto [first, last] = connectionsByPlayer_.equal_range(player);
    for (auto it = first; it != last; ++it) {
        auto found = clients_.find(it->second);
        if (found != clients_.end() && !found->second.closed) {
            open.push_back(&found->second);
        }
    }
    return open;
}

// Removes the old entry first, so a connection is listed under one player at a time. Otherwise a
// client that signs in as someone else would go on getting the guest's messages.
void GameServer::setPlayer(Client& client, int player)
{
    forget(client);
    client.player = player;
    connectionsByPlayer_.emplace(player, client.fd);
}

// Erases the entry of this one connection and leaves the player's others. A client without a
// player has none, and the loop finds nothing.
void GameServer::forget(const Client& client)
{
    auto [first, last] = connectionsByPlayer_.equal_range(client.player);
    for (auto it = first; it != last; ++it) {
        if (it->second == client.fd) {
            connectionsByPlayer_.erase(it);
            return;
        }
    }
}

// Makes a guest player at the first request that needs one, so a connection that only asks for the
// version leaves no row behind. On failure it logs, and the callers return without changing
// anything.
std::optional<int> GameServer::playerOf(Client& client)
{
    if (client.player != 0) {
        return client.player;
    }
    std::optional<int> made = db_->createPlayer(rules_);
    if (!made) {
        error("cannot create a player for " + client.peer);
        return std::nullopt;
    }
    setPlayer(client, *made);
    info("client " + client.peer + " is guest player " + std::to_string(client.player));
    return made;
}

// Callers queue the sign-in answer first, so the game learns who it is before the waiting messages
// arrive. The message ids are kept because the same message may also come in as an event from
// another server; takeOthersEvents() then skips it.
void GameServer::bindPlayer(Client& client, int player)
{
    setPlayer(client, player);
    // Private messages that came while the player had no connection.
    for (const ChatRow& row : db_->claimUndelivered(player)) {
        queueReply(client, chatPush(0, row), true);
        client.claimedChats.insert(row.id);
    }
}

// Does nothing without a link. A failure is only logged, since clients on this server are served
// without it.
void GameServer::tellOthers(PostgresInstanceLink::Kind kind, int player, std::int64_t chatId, const std::string& text)
{
    std::string why;
    if (link_ && !link_->publish({kind, player, chatId, text}, why)) {
        error(why);
    }
}

// Passes on what other servers published, and does not publish it again. The events received are
// handled before an error from the same call is logged.
void GameServer::takeOthersEvents()
{
    if (!link_) {
        return;
    }
    std::string why;
    for (const auto& event : link_->receive(why)) {
        using Kind = PostgresInstanceLink::Kind;
        debug("event from another server for player " + std::to_string(event.player) + ": " + printable(event.text));
        if (event.kind == Kind::Everyone) {
            for (auto& [fd, client] : clients_) {
                if (!client.closed) {
                    queueReply(client, event.text, true);
                }
            }
            continue;
        }
        const auto connections = connectionsOf(event.player);
        for (Client* client : connections) {
            // A connection that signed in meanwhile may have taken this message from the store already.
            if (event.kind == Kind::PrivateChat && client->claimedChats.count(event.chat_id) != 0) {
                continue;
            }
            queueReply(*client, event.text, event.kind == Kind::PrivateChat);
        }
        // The sending server stored the message as undelivered when the player was not connected
        // there. It is marked only when a connection exists here; otherwise it waits for the
        // player's next sign-in.
        if (!connections.empty() && event.kind == Kind::PrivateChat) {
            db_->markDelivered(event.chat_id);
        }
    }
    if (!why.empty()) {
        error(why);
    }
}

// Builds one chat record, with the fields in this order: sender, recipient, text, sender's picture
// and frame, recipient's picture and frame, sender's name, time. A public message has -1 as
// recipient and zeros for the recipient's picture and frame. A sender who cannot be found gets a
// default row, so the number of fields stays the same.
std::string GameServer::chatPush(int num, const ChatRow& row)
{
    PlayerRow sender = db_->player(row.from_id).value_or(PlayerRow{});
    std::optional<PlayerRow> other = row.to_id == -1 ? std::nullopt : db_->player(row.to_id);
    return header("7", num, 0) + fields(row.from_id, row.to_id, row.text, sender.picture, sender.frame,
                                        other ? other->picture : 0, other ? other->frame : 0, sender.shownName(),
                                        row.time);
}

// Joins two or three syllables and raises the first letter: "ka" and "ri" give "Kari". Syllables
// may repeat, and the name may already be in use, which onRandomNames() checks.
std::string GameServer::randomName()
{
    static const char* const syllables[] = {"ka", "ri",  "mo", "ta", "shi", "ren", "lu",  "fei",
                                            "an", "jin", "bo", "xi", "yan", "hu",  "lan", "qi"};
    constexpr size_t count = sizeof syllables / sizeof syllables[0];
    std::uniform_int_distribution<size_t> pick(0, count - 1);
    std::uniform_int_distribution<int> length(2, 3);
    std::string name;
    for (int i = length(random_); i > 0; --i) {
        name += syllables[pick(random_)];
    }
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// Chooses the handler by request type. Gold and huoli share onBuy() with different prices and
// amounts; the -1 means that gold has no upper limit. An unknown type is logged and gets no
// answer.
void GameServer::handle(Client& client, const Request& request)
{
    switch (request.type) {
    case 3: onHeroContract(client, request); break;
    case 7: onChat(client, request); break;
    case 8: onRanking(client, request); break;
    case 9: onShopOpening(client, request); break;
    case 10: onBuy(client, request, Balance::Gold, rules_.rmbPreOneGolds, rules_.oneGolds, -1); break;
    case 11: onVersion(client, request); break;
    case 12: onOfferList(client, request); break;
    case 13: onTopUp(client, request); break;
    case 14: onRegister(client, request); break;
    case 19: onBuy(client, request, Balance::Huoli, rules_.rmbPreOneHuoli, rules_.oneHuoli, rules_.maxHuoli); break;
    case 21: onRename(client, request); break;
    case 22: onPicture(client, request); break;
    case 23: onRandomNames(client, request); break;
    case 99: onLeave(client, request); break;
    case kProgressRequest: onProgress(client, request); break;
    default: error("client " + client.peer + " sent unknown request type " + std::to_string(request.type)); break;
    }
}

// Takes the currency from p2 (0 gold, 1 rmb), the days from s1 and the hero from s2. Status 0
// means done, 1 too little money and 2 bad input; a database failure is logged without an answer.
void GameServer::onHeroContract(Client& client, const Request& r)
{
    auto player = playerOf(client);
    if (!player) {
        return;
    }
    const int currency = r.p2;
    const bool valid = (currency == 0 || currency == 1) && isDecimal(r.s1, 2) && isDecimal(r.s2, 2);
    // std::stoi() runs only on texts already checked to be one or two digits, so it cannot throw
    // here.
    const int days = valid ? std::stoi(r.s1) : 0;
    const int hero = valid ? std::stoi(r.s2) : -1;
    if (!valid || days < 1 || days > kMaxContractDays || hero > kMaxHeroIndex) {
        queueReply(client, header(3, r.num, 2));
        return;
    }
    // Widened before the multiplication, so a large price cannot overflow int: 7 days at 100 cost
    // 700.
    const long long cost = static_cast<long long>(days) * (currency == 0 ? rules_.goldsPreday : rules_.rmbPreday);
    // Heroes beyond the end of startHeroDays start with 0 days. The store uses this number for a
    // first contract.
    const int start = hero >= 0 && static_cast<size_t>(hero) < rules_.startHeroDays.size()
                          ? rules_.startHeroDays[static_cast<size_t>(hero)]
                          : 0;
    auto result = db_->heroContract(*player, currency == 0 ? Balance::Gold : Balance::Rmb, cost, hero, days, start);
    switch (result.outcome) {
    case Outcome::Done:
        queueReply(client, header(3, r.num, 0) + fields(currency, result.balance, result.days, cost));
        break;
    case Outcome::NotEnough: queueReply(client, header(3, r.num, 1) + fields(currency)); break;
    default: error("hero contract failed for player " + std::to_string(*player)); break;
    }
}

// Checks the message, stores it, answers the sender and then sends it on. Status 1 means accepted,
// 0 empty, 2 too long, 3 an unknown recipient and 4 a text with '|', which would add a field to
// the chat record.
void GameServer::onChat(Client& client, const Request& r)
{
    auto player = playerOf(client);
    if (!player) {
        return;
    }
    // The answer's first field is 70: the game takes a message beginning with 7 for a chat record.
    const std::string type = "70";
    // Comes before the other checks, so refused messages use up the allowance too and cannot be
    // sent without limit.
    if (!allowChat(*player)) {
        queueReply(client, header(type, r.num, kChatTooFast));
        return;
    }
    if (r.s1.empty()) {
        queueReply(client, header(type, r.num, 0));
        return;
    }
    if (r.s1.size() > kMaxChatBytes) {
        queueReply(client, header(type, r.num, 2));
        return;
    }
    if (r.s1.find('|') != std::string::npos) {
        queueReply(client, header(type, r.num, 4));
        return;
    }
    const int to = r.p2;
    if (to != -1 && (to < 1 || !db_->playerExists(to))) {
        queueReply(client, header(type, r.num, 3));
        return;
    }
    ChatRow row{0, *player, to, r.s1, static_cast<std::int64_t>(std::time(nullptr))};
    // Public messages count as delivered at once. A private one is stored as undelivered unless
    // the recipient is connected to this server, so it is not lost if nobody is there to receive
    // it.
    const bool online = to == -1 || !connectionsOf(to).empty();
    auto id = db_->addChat(row, online);
    if (!id) {
        error("cannot store a chat message of player " + std::to_string(*player));
        return;
    }
    row.id = *id;
    // The answer is queued before the push, so a sender who also receives the message sees the
    // answer first.
    queueReply(client, header(type, r.num, 1));
    const std::string push = chatPush(r.num, row);
    if (to == -1) {
        // Includes the sender's own connection, so the sender gets a public message back like
        // everyone else.
        for (auto& [fd, other] : clients_) {
            if (!other.closed) {
                queueReply(other, push, true);
            }
        }
        tellOthers(PostgresInstanceLink::Kind::Everyone, 0, row.id, push);
    } else {
        pushToPlayer(to, push, true);
        tellOthers(PostgresInstanceLink::Kind::PrivateChat, to, row.id, push);
    }
}

// Three requests in one: p2 of 0 asks for the titles, s1 of "999" for the player's own position,
// and anything else for the top rows. The status tells the game which it got: 0, 999 or 1, with 2
// for an unknown kind.
void GameServer::onRanking(Client& client, const Request& r)
{
    if (r.p2 == 0) {
        std::string text = header(8, r.num, 0);
        for (const auto& title : rules_.rankingTitles) {
            text += fields(title);
        }
        queueReply(client, text);
        return;
    }
    // Both limits apply: with two titles kind 3 is refused, and with five titles kind 4 is
    // refused.
    if (r.p2 < 1 || r.p2 > static_cast<int>(rules_.rankingTitles.size()) || r.p2 > 3) {
        queueReply(client, header(8, r.num, 2));
        return;
    }
    if (r.s1 == "999") {
        auto player = playerOf(client);
        auto position = player ? db_->rankOf(r.p2, *player) : std::nullopt;
        if (!position) {
            error("no ranking position for " + client.peer);
            return;
        }
        queueReply(client, header(8, r.num, 999) + fields(*position));
        return;
    }
    std::string text = header(8, r.num, 1);
    for (const RankRow& row : db_->ranking(r.p2, kRankingRows)) {
        text += fields(row.rank, row.name, row.chapter, row.level);
    }
    queueReply(client, text);
}

// Only p2 of 2 gets a balance; other values are answered with status 1 and no fields.
void GameServer::onShopOpening(Client& client, const Request& r)
{
    // Looking makes no player: a connection without one sees the starting balance.
    auto row = client.player != 0 ? db_->player(client.player) : std::nullopt;
    if (client.player != 0 && !row) {
        return;
    }
    if (r.p2 != 2) {
        queueReply(client, header(9, r.num, 1));
        return;
    }
    queueReply(client, header(9, r.num, 2) + fields(row ? row->rmb : rules_.startRmb));
}

// Pays in rmb and multiplies by the units bought: 3 units at price 10 and amount 100 cost 30 and
// bring 300. Status 1 is done, 0 too little money, 2 a bad number of units or a full balance, and
// 3 a failure in the store.
void GameServer::onBuy(Client& client, const Request& r, Balance gain, int unitPrice, int unitAmount, int cap)
{
    auto player = playerOf(client);
    if (!player) {
        return;
    }
    const int units = r.p2;
    if (units < 1 || units > rules_.maxPurchaseUnits) {
        queueReply(client, header(r.type, r.num, 2));
        return;
    }
    // Widened before multiplying, so neither product is computed in int. The cap applies to the
    // balance after the purchase.
    auto result = db_->exchange(*player, Balance::Rmb, static_cast<std::int64_t>(units) * unitPrice, gain,
                                static_cast<std::int64_t>(units) * unitAmount, cap);
    switch (result.outcome) {
    case Outcome::Done:
        queueReply(client, header(r.type, r.num, 1) + fields(result.gained_balance, result.paid_balance));
        break;
    case Outcome::NotEnough: queueReply(client, header(r.type, r.num, 0)); break;
    case Outcome::OverCap: queueReply(client, header(r.type, r.num, 2)); break;
    case Outcome::Taken:
    case Outcome::Failed:
        error("purchase failed for player " + std::to_string(*player) + ": " + db_->lastError());
        queueReply(client, header(r.type, r.num, 3));
        break;
    }
}

// Compares versions for equality, so a newer game is refused like an older one. Status 2 carries
// the notice and the expected version, 1 the notice alone, and 0 means there is nothing to show.
void GameServer::onVersion(Client& client, const Request& r)
{
    if (r.s1 != options_.version) {
        queueReply(client, header(11, r.num, 2) + fields(options_.notice, options_.version));
    } else if (!options_.notice.empty()) {
        queueReply(client, header(11, r.num, 1) + fields(options_.notice));
    } else {
        queueReply(client, header(11, r.num, 0));
    }
}

void GameServer::onOfferList(Client& client, const Request& r)
{
    std::string text = header(12, r.num, 0);
    for (const Offer& offer : rules_.offers) {
        // The shop writes the third field, " for ", the fourth and " gems": the price, then the amount.
        text += fields(offer.key, offer.picture, offer.price, offer.amount);
    }
    queueReply(client, text);
}

// p2 is the position in the offer list, counted from 0 in the order onOfferList() sends it. The
// status carries the result: the amount on success, -2 for an unknown offer and -3 for a failure.
void GameServer::onTopUp(Client& client, const Request& r)
{
    auto player = playerOf(client);
    if (!player) {
        return;
    }
    if (r.p2 < 0 || r.p2 >= static_cast<int>(rules_.offers.size())) {
        queueReply(client, header("16", r.num, -2));
        return;
    }
    const Offer& offer = rules_.offers[static_cast<size_t>(r.p2)];
    auto balance = db_->topUp(*player, offer.key, offer.amount, static_cast<std::int64_t>(std::time(nullptr)));
    if (!balance) {
        error("top-up failed for player " + std::to_string(*player));
        queueReply(client, header("16", r.num, -3));
        return;
    }
    info("player " + std::to_string(*player) + " topped up " + std::to_string(offer.amount));
    const std::string push = header("16", r.num, offer.amount);
    // Sent to all of the player's connections, so each one learns of the new balance. The asking
    // connection is among them, because playerOf() has listed it, and this push is its answer.
    pushToPlayer(*player, push, false);
    tellOthers(PostgresInstanceLink::Kind::Player, *player, 0, push);
}

// Serves both sign-up and sign-in: a known account has its password checked, an unknown one is
// created. s2 holds the password twice, parted by a comma, as in "abc1,abc1".
void GameServer::onRegister(Client& client, const Request& r)
{
    const std::string& account = r.s1;
    const size_t comma = r.s2.find(',');
    const std::string password = r.s2.substr(0, comma);
    const std::string repeated = comma == std::string::npos ? std::string() : r.s2.substr(comma + 1);
    int status = 0;
    if (comma == std::string::npos || password != repeated) {
        status = 1;
    } else if (hasWideCharacter(account)) {
        status = 2;
    } else if (hasWideCharacter(password)) {
        status = 3;
    } else if (account.empty() || password.empty()) {
        status = 6;
    } else if (!onlyAccountCharacters(account) || account.size() > kMaxAccountBytes) {
        status = 4;
    } else if (!onlyAccountCharacters(password) || password.size() > kMaxPasswordBytes) {
        status = 5;
    }
    if (status != 0) {
        queueReply(client, header(14, r.num, status));
        return;
    }
    // The hashing is slow on purpose: it runs on a worker, and the rest of the
    // registration when it is done; this client's later requests wait for it.
    const int num = r.num;
    if (auto existing = db_->findAccount(account)) {
        // A known account with its own password signs this connection in.
        auto verified = std::make_shared<bool>(false);
        hashThen(
            client,
            [verified, password, stored = existing->password_hash] {
                *verified = PasswordHash::verify(password, stored);
            },
            [this, verified, num, playerId = existing->player_id](Client& client) {
                if (!*verified) {
                    queueReply(client, header(14, num, 7));
                    return;
                }
                auto row = db_->player(playerId);
                if (!row) {
                    return;
                }
                // f1, the player's id, lets the game tell its own chat messages from others'.
                queueReply(client, header(14, num, 0) + fields(row->shownName(), row->id));
                bindPlayer(client, row->id);
            });
        return;
    }
    auto record = std::make_shared<std::string>();
    hashThen(
        client,
        [record, password, iterations = options_.pbkdf2_iterations] {
            *record = PasswordHash::make(password, iterations);
        },
        [this, record, num, account](Client& client) { finishRegistration(client, num, account, *record); });
}

// Runs work on a worker thread and then, with the client, on the loop. work must not touch the
// server or the client; it gets copies of what it needs. While hashing is set, readClient() sets
// later requests aside.
void GameServer::hashThen(Client& client, std::function<void()> work, std::function<void(Client&)> then)
{
    client.hashing = true;
    hashing_->submit(std::move(work), [this, fd = client.fd, serial = client.serial, then = std::move(then)] {
        // The client is looked up again instead of kept by pointer, since it may have been erased
        // during the hash. The serial guards against a new connection that got the same descriptor
        // number.
        auto it = clients_.find(fd);
        if (it == clients_.end() || it->second.serial != serial || it->second.closed) {
            return; // the client went away meanwhile
        }
        Client& client = it->second;
        // Cleared before resumeClient(), which would otherwise stop at once and leave the deferred
        // requests waiting.
        client.hashing = false;
        then(client);
        resumeClient(client);
    });
}

void GameServer::finishRegistration(Client& client, int num, const std::string& account, const std::string& record)
{
    if (db_->findAccount(account)) {
        queueReply(client, header(14, num, 7)); // registered by another connection meanwhile
        return;
    }
    // A guest keeps its player, and so its gold and progress, when it registers; a connection
    // without a player gets one now.
    std::optional<int> player = client.player != 0 ? std::optional<int>(client.player) : playerOf(client);
    auto row = player ? db_->player(*player) : std::nullopt;
    if (row && !row->account.empty()) {
        // This connection already holds an account: the new one gets its own player.
        player = db_->createPlayer(rules_);
        row = player ? db_->player(*player) : std::nullopt;
    }
    if (!row) {
        return;
    }
    // The store checks the account once more while writing, which covers a registration on another
    // server after the lookup above.
    auto registered = record.empty() ? ServerStore::Registration{} : db_->registerAccount(row->id, account, record);
    if (registered.outcome == Outcome::Taken) {
        queueReply(client, header(14, num, 7)); // registered on another server meanwhile
        return;
    }
    if (registered.outcome != Outcome::Done) {
        error("cannot store account " + account + ": " + db_->lastError());
        return;
    }
    info("account " + account + " registered as player " + std::to_string(row->id));
    queueReply(client, header(14, num, 0) + fields(registered.name, row->id));
    bindPlayer(client, row->id);
}

// Checks the name, then lets the store charge and rename in one call. The tests run from cheap to
// costly, with the database lookup last, and a refused name costs nothing.
void GameServer::onRename(Client& client, const Request& r)
{
    auto player = playerOf(client);
    if (!player) {
        return;
    }
    // The statuses are those the profile shows: 1 taken, 2 empty or bad characters,
    // 3 too long, 4 not enough premium, 5 a word that is not allowed.
    const std::string& name = r.s1;
    int status = -1;
    if (name.empty() || !plainUtf8Name(name)) {
        status = 2;
    } else if (name.size() > kMaxNameBytes) {
        status = 3;
    } else if (bannedName(name)) {
        status = 5;
    } else if (db_->nameTaken(name, *player)) {
        status = 1;
    }
    if (status != -1) {
        queueReply(client, header(21, r.num, status));
        return;
    }
    // The name may be taken between the check above and this call, so Taken is answered here with
    // the same status 1.
    auto result = db_->rename(*player, name, rules_.renameRmb);
    switch (result.outcome) {
    case Outcome::Done: queueReply(client, header(21, r.num, 0) + fields(result.rmb)); break;
    case Outcome::NotEnough: queueReply(client, header(21, r.num, 4)); break;
    case Outcome::Taken: queueReply(client, header(21, r.num, 1)); break;
    default: error("rename failed for player " + std::to_string(*player)); break;
    }
}

// Ignores upper and lower case on both sides. The default name is refused just as a whole, while a
// banned word is refused anywhere inside the name.
bool GameServer::bannedName(const std::string& name) const
{
    auto lower = [](std::string text) {
        for (char& c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return text;
    };
    const std::string folded = lower(name);
    if (folded == ServerStore::kDefaultName) {
        return true; // the name every new player has
    }
    return std::any_of(rules_.bannedNameWords.begin(), rules_.bannedNameWords.end(),
                       [&](const std::string& word) { return folded.find(lower(word)) != std::string::npos; });
}

// A bad number is logged and gets no answer. Success is answered with "ok" in place of the type
// number.
void GameServer::onPicture(Client& client, const Request& r)
{
    auto player = playerOf(client);
    if (!player) {
        return;
    }
    if (r.p2 < 0 || r.p2 > kMaxPicture) {
        error("client " + client.peer + " chose picture " + std::to_string(r.p2) + ", which is not a picture number");
        return;
    }
    if (!db_->setPicture(*player, r.p2)) {
        error("cannot store the picture of player " + std::to_string(*player));
        return;
    }
    queueReply(client, header("ok", r.num, 0));
}

void GameServer::onRandomNames(Client& client, const Request& r)
{
    std::string text = header(23, r.num, 0);
    for (int made = 0; made < kNameCandidates; ++made) {
        std::string name = randomName();
        // Up to 20 new tries for each candidate, so a crowded name list cannot hold the loop for
        // long. After that a taken name may be offered; onRename() checks again. Player 0 does not
        // exist, so no row is left out of the search.
        for (int tries = 0; tries < 20 && db_->nameTaken(name, 0); ++tries) {
            name = randomName();
        }
        text += fields(name);
    }
    queueReply(client, text);
}

// Only sets the flag; writeClient() closes the connection once the queued replies are out.
void GameServer::onLeave(Client& client, const Request&)
{
    info("client " + client.peer + " is leaving the game");
    client.closeWhenFlushed = true;
}

// The game reports each won level (p1 chapter, p2 level); no answer is sent.
void GameServer::onProgress(Client& client, const Request& r)
{
    auto player = playerOf(client);
    if (!player) {
        return;
    }
    // Checked before storing, because a report that is too high would stay: raiseProgress() does
    // not lower progress again.
    if (r.p1 < 1 || r.p1 > kMaxChapter || r.p2 < 1 || r.p2 > kLevelsPerChapter) {
        error("client " + client.peer + " reported an impossible level " + std::to_string(r.p1) + "-" +
              std::to_string(r.p2));
        return;
    }
    if (!db_->raiseProgress(*player, r.p1, r.p2)) {
        error("cannot store the progress of player " + std::to_string(*player));
    }
}

} // namespace lbserver
