/*
 * Plays many game clients from one thread against one or more servers and judges the outcome.
 * run() drives an epoll loop that opens connections at a set rate, signs the clients in, sends
 * random requests during a measured window and then lets late traffic settle. A client has at most
 * one request pending, so onReply() pairs answers by number while chat pushes may arrive in
 * between. messages_ records the chats and each client mirrors its balance from the answers;
 * check() and checkBalances() compare these records with the deliveries seen and the store.
 */
#include "tools/loadtest/LoadRun.h"

#include "tools/gameserver/ServerStore.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lbload {

namespace {

constexpr std::chrono::seconds kSignInTimeout{60};

// Reads leading digits with an optional minus and ignores what follows: "12x" gives 12. Text
// without a number, or one too large, gives 0.
std::int64_t number(std::string_view text)
{
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Keeps empty parts: "a||b" gives "a", "" and "b". Even empty text gives one part, so callers can
// read the first without a check. The views point into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char by)
{
    std::vector<std::string_view> parts;
    for (size_t at = 0;;) {
        const size_t next = text.find(by, at);
        parts.push_back(text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at));
        if (next == std::string_view::npos) {
            return parts;
        }
        at = next + 1;
    }
}

const char* opName(int op)
{
    // Indexed by LoadRun::Op.
    static const char* const names[] = {"none", "register", "ranking", "shop", "buy", "topup", "public", "private"};
    return names[op];
}

} // namespace

LoadRun::LoadRun(LoadSettings settings) : settings_(std::move(settings))
{
}

// True from the start of the window up to but not including its end. New requests depend on it, so
// none start while the run settles.
bool LoadRun::measuring(Clock::time_point now) const
{
    return measureStarted_ && now < measureUntil_;
}

// Begins a connection without waiting for it. EINPROGRESS is the normal outcome of a non-blocking
// connect; the socket turns writable once the attempt ends, and run() then reads the result.
void LoadRun::startConnect(Client& client)
{
    const auto& server = settings_.servers[client.server];
    client.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(server.port));
    ::inet_pton(AF_INET, server.address.c_str(), &address.sin_addr);
    // Small requests leave at once instead of waiting to be joined with later ones, which would
    // distort the latencies.
    int on = 1;
    ::setsockopt(client.fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (client.fd == -1 ||
        (::connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS)) {
        die(client, "connect failed");
        return;
    }
    client.state = Client::State::Connecting;
    epoll_event event{};
    event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP;
    // Events carry the client's index, which run() uses to find it in clients_.
    event.data.u32 = static_cast<std::uint32_t>(client.index);
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, client.fd, &event);
}

void LoadRun::connectSome(Clock::time_point now)
{
    const double seconds = std::chrono::duration<double>(now - begun_).count();
    // The extra 1 starts the first client at once. At 100 connections per second, 0.5 s after the
    // start, 51 are due. connected_ only grows, so a client that died is not connected again.
    const int due = std::min(settings_.clients, static_cast<int>(seconds * settings_.connectPerSecond) + 1);
    for (; connected_ < due; ++connected_) {
        startConnect(clients_[static_cast<size_t>(connected_)]);
    }
}

void LoadRun::die(Client& client, const char* why)
{
    if (client.state == Client::State::Dead) {
        return;
    }
    // The text has no "ERROR", so a lost connection does not by itself fail the run; chaos such as
    // a stopped server can be part of a test.
    stats_.count(std::string("client closed: ") + why + " (server " + std::to_string(client.server) + ")");
    // The server may have carried out the request before the connection broke. checkBalances()
    // uses this mark to accept either outcome.
    if (client.pending == Op::Buy || client.pending == Op::TopUp) {
        client.uncertain = client.pending;
    }
    client.pending = Op::None;
    client.state = Client::State::Dead;
    if (client.fd != -1) {
        ::close(client.fd);
        // Closing also takes the socket out of the epoll set. The -1 keeps run() from closing it a
        // second time at the end.
        client.fd = -1;
    }
}

// Sends as much as the socket takes and keeps the rest in out. A full socket buffer is no failure
// and leaves the remainder for a later flush; other errors kill the client, so callers must check
// its state afterwards.
void LoadRun::flush(Client& client)
{
    while (!client.out.empty()) {
        const ssize_t sent = ::send(client.fd, client.out.data(), client.out.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                die(client, "send failed");
            }
            return;
        }
        client.out.erase(0, static_cast<size_t>(sent));
    }
}

// Queues one numbered request line and makes it the client's pending one. A shop request as number
// 2 reads "09", the time in seconds, then ",2,-1,2,," and a newline. The number rises with each
// request, which lets onReply() tell a late answer from the current one.
void LoadRun::send(Client& client, Op op, int type, int p1, int p2, const std::string& s1, const std::string& s2,
                   Clock::time_point now)
{
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02d", type);
    client.pendingNum = ++client.num;
    client.pending = op;
    client.sentAt = now;
    client.out += std::string(digits) + std::to_string(std::time(nullptr)) + "," + std::to_string(client.pendingNum) +
                  "," + std::to_string(p1) + "," + std::to_string(p2) + "," + s1 + "," + s2 + "\n";
    flush(client);
}

// Draws the pause from an exponential distribution with a mean of 1 / rate seconds, so a rate of
// 0.5 gives 2 s on average. Random pauses keep the clients from falling into step.
void LoadRun::schedule(Client& client, Clock::time_point now)
{
    std::exponential_distribution<double> pause(settings_.rate);
    client.nextAt = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(pause(random_)));
}

void LoadRun::nextRequest(Client& client, Clock::time_point now)
{
    // A public message assigned by run() takes the place of one ordinary request.
    if (client.wantsPublic) {
        client.wantsPublic = false;
        client.pendingMessage = static_cast<std::int64_t>(messages_.size());
        // The record must exist before sending, because a push can arrive before the sender's own
        // answer. Its index travels as the text, "m12" for entry 12, and -1 as receiver marks a
        // public message.
        messages_.push_back({client.index, -1, false, now, 0});
        send(client, Op::PublicChat, 7, -1, -1, "m" + std::to_string(client.pendingMessage), "", now);
        return;
    }
    std::uniform_int_distribution<int> pick(0, 99);
    // The roll of 0 to 99 gives 35% rankings, 15% shop, 25% purchases, 5% top-ups and 20% private
    // messages.
    const int roll = pick(random_);
    // The next client, with the last one wrapping round to the first. With a single client this is
    // the client itself, and the private share turns into ranking requests.
    const Client& partner = clients_[static_cast<size_t>(client.index + 1) % clients_.size()];
    if (roll < 35) {
        send(client, Op::Ranking, 8, -1, 1 + roll % 3, "", "", now);
    } else if (roll < 50) {
        send(client, Op::Shop, 9, -1, 2, "", "", now);
    } else if (roll < 75) {
        send(client, Op::Buy, 10, -1, 1, "", "", now);
    } else if (roll < 80) {
        send(client, Op::TopUp, 13, 0, 0, "", "", now);
    } else if (partner.player != 0 && partner.index != client.index) {
        client.pendingMessage = static_cast<std::int64_t>(messages_.size());
        messages_.push_back({client.index, partner.index, false, now, 0});
        send(client, Op::PrivateChat, 7, -1, partner.player, "m" + std::to_string(client.pendingMessage), "", now);
    } else {
        send(client, Op::Ranking, 8, -1, 1, "", "", now);
    }
}

void LoadRun::onReadable(Client& client, Clock::time_point now)
{
    char buffer[8192];
    // Reads until the socket has nothing left, then handles the lines gathered.
    for (;;) {
        const ssize_t got = ::recv(client.fd, buffer, sizeof buffer, 0);
        if (got == 0) {
            die(client, "server closed the connection");
            return;
        }
        if (got < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                die(client, "receive failed");
            }
            break;
        }
        client.in.append(buffer, static_cast<size_t>(got));
    }
    size_t start = 0;
    for (size_t end = client.in.find('\n'); end != std::string::npos; end = client.in.find('\n', start)) {
        onMessage(client, client.in.substr(start, end - start), now);
        start = end + 1;
        // Handling a line can kill the client, for example when its registration is refused; the
        // lines after it are then dropped.
        if (client.state == Client::State::Dead) {
            return;
        }
    }
    // Keeps an unfinished last line, so that the next read completes it.
    client.in.erase(0, start);
}

// Sorts incoming lines. "?" is answered at once and leaves the pending request alone, "98!" leads
// to registration, a line starting with "7," is a chat push, and the rest are taken as replies.
void LoadRun::onMessage(Client& client, const std::string& text, Clock::time_point now)
{
    if (text == "?") {
        client.out += "97!\n";
        flush(client);
        return;
    }
    if (text == "98!") {
        client.out += "98!\n";
        client.state = Client::State::Registering;
        // The account name is the run's tag plus the client index, so two clients of a run never
        // share one. The comma in the last argument makes it two fields on the wire.
        send(client, Op::Register, 14, 0, -1, settings_.tag + std::to_string(client.index), "pw,pw", now);
        return;
    }
    if (text.rfind("7,", 0) == 0) {
        onChatPush(client, text);
        return;
    }
    onReply(client, text, now);
}

void LoadRun::onChatPush(Client& client, const std::string& text)
{
    const auto fields = split(text, '|');
    // Chat from outside the run can reach these clients too. It is counted without "ERROR" and
    // does not fail the run.
    if (fields.size() < 4 || fields[3].size() < 2 || fields[3][0] != 'm') {
        stats_.count("chat push not from this run");
        return;
    }
    const auto serial = number(fields[3].substr(1));
    if (serial < 0 || serial >= static_cast<std::int64_t>(messages_.size())) {
        stats_.count("chat push not from this run");
        return;
    }
    Message& message = messages_[static_cast<size_t>(serial)];
    if (message.to == -1) {
        // Grows on demand, so a client's list may be shorter than messages_; check() reads a
        // missing entry as zero pushes.
        if (client.publicSeen.size() <= static_cast<size_t>(serial)) {
            client.publicSeen.resize(static_cast<size_t>(serial) + 1);
        }
        ++client.publicSeen[static_cast<size_t>(serial)];
    } else if (message.to == client.index) {
        ++message.received;
    } else {
        stats_.count("ERROR private message pushed to another player");
    }
}

void LoadRun::onReply(Client& client, const std::string& text, Clock::time_point now)
{
    const auto fields = split(text, '|');
    const auto head = split(fields[0], ',');
    // Refuses an answer whose request was already given up: if request 5 timed out and 6 is
    // pending, a late answer to 5 lands here instead of passing for 6.
    if (head.size() < 3 || client.pending == Op::None || number(head[1]) != client.pendingNum) {
        stats_.count("ERROR reply to no request");
        return;
    }
    const Op op = client.pending;
    const auto status = number(head[2]);
    client.pending = Op::None;
    // Taken before the switch, which moves the client to Ready. Sign-in times go under their own
    // names and do not blur those of the measured requests.
    const bool signingIn = client.state == Client::State::Registering;
    stats_.latency(signingIn ? (op == Op::Register ? "sign-in register" : "sign-in shop")
                             : opName(static_cast<int>(op)),
                   std::chrono::duration_cast<std::chrono::microseconds>(now - client.sentAt).count());
    // The time of sending decides, so a request sent in the window still counts when its answer
    // comes while the run settles.
    if (!signingIn && measureStarted_ && client.sentAt >= measureFrom_ && client.sentAt < measureUntil_) {
        ++measuredAnswers_;
    }
    auto field = [&fields](size_t i) { return i < fields.size() ? number(fields[i]) : -1; };
    switch (op) {
    case Op::Register:
        if (status != 0 || fields.size() < 3) {
            stats_.count("ERROR registration refused");
            die(client, "registration refused");
            return;
        }
        client.player = static_cast<int>(field(2));
        // Asks for the shop without a pause, because its answer carries the opening balance that
        // later answers are checked against.
        send(client, Op::Shop, 9, -1, 2, "", "", now);
        return;
    case Op::Shop:
        if (client.state == Client::State::Registering) {
            client.state = Client::State::Ready;
            client.readyAt = now;
            ++ready_;
            if (measureStarted_) {
                schedule(client, now);
            }
        } else if (field(1) != client.rmb) {
            stats_.count("ERROR premium balance differs from the answers so far");
        }
        // Adopts the server's figure even after a mismatch, so that one difference is not reported
        // again by later answers.
        client.rmb = field(1);
        break;
    case Op::Buy:
        if (status == 1) {
            // With a balance of 100 and a price of 10, an answer of 90 is right, while 85 counts
            // as an error that charged 15 instead of 10.
            const auto paid = client.rmb - field(2);
            if (paid != settings_.goldPrice) {
                stats_.count("ERROR purchase charged " + std::to_string(paid) + " instead of " +
                             std::to_string(settings_.goldPrice));
            }
            client.spent += paid;
            client.rmb = field(2);
            stats_.count("purchases done");
        } else if (status == 0) {
            stats_.count("purchases refused: not enough premium");
        } else {
            stats_.count("ERROR purchase failed");
        }
        break;
    case Op::TopUp:
        // A positive status is itself the amount credited.
        if (status > 0) {
            client.rmb += status;
            client.toppedUp += status;
            stats_.count("top-ups done");
        } else {
            stats_.count("ERROR top-up failed");
        }
        break;
    case Op::PublicChat:
    case Op::PrivateChat:
        if (status == 1) {
            // Only confirmed messages are owed to receivers. One held back with status 5 stays
            // unconfirmed, so its absence is no loss.
            messages_[static_cast<size_t>(client.pendingMessage)].confirmed = true;
            stats_.count(op == Op::PublicChat ? "public messages sent" : "private messages sent");
        } else if (status == 5) {
            stats_.count("chat held back by the chat allowance");
        } else {
            stats_.count("ERROR chat refused with status " + std::to_string(status));
        }
        break;
    case Op::Ranking:
        if (status != 1) {
            stats_.count("ERROR ranking refused");
        }
        break;
    case Op::None: break;
    }
    schedule(client, now);
}

// Returns true when chat and balances hold and no error was counted. The report is filled in
// either case; without servers or clients it holds just the reason.
bool LoadRun::run(std::string& report)
{
    if (settings_.servers.empty() || settings_.clients < 1) {
        report = "no servers or no clients";
        return false;
    }
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    clients_.resize(static_cast<size_t>(settings_.clients));
    for (size_t i = 0; i < clients_.size(); ++i) {
        clients_[i].index = static_cast<int>(i);
        // Deals the clients out in turn: with 2 servers, even indexes go to the first and odd ones
        // to the second.
        clients_[i].server = i % settings_.servers.size();
    }
    begun_ = Clock::now();
    auto nextPublic = begun_;
    std::vector<epoll_event> events(1024);
    for (;;) {
        auto now = Clock::now();
        connectSome(now);
        const int dead = static_cast<int>(std::count_if(
            clients_.begin(), clients_.end(), [](const Client& c) { return c.state == Client::State::Dead; }));
        // Measuring waits until the clients have signed in or died, but at most 60 seconds, so one
        // that hangs cannot hold up the run.
        if (!measureStarted_ && (ready_ + dead >= settings_.clients || now - begun_ > kSignInTimeout)) {
            measureStarted_ = true;
            measureFrom_ = now;
            measureUntil_ =
                now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(settings_.seconds));
            nextPublic = now;
            for (auto& client : clients_) {
                if (client.state == Client::State::Ready) {
                    // Draws fresh pauses, because those set at sign-in may have run out long ago
                    // and the clients would then send in one burst.
                    schedule(client, now);
                }
            }
            stats_.count("clients signed in", ready_);
            if (ready_ < settings_.clients) {
                stats_.count("ERROR clients that did not sign in", settings_.clients - ready_);
            }
        }
        // The loop goes on after the window, so that late answers and chat pushes are still read
        // before judging.
        if (measureStarted_ && now >= measureUntil_ + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(settings_.settleSeconds))) {
            break;
        }
        if (measuring(now) && settings_.publicPerSecond > 0 && now >= nextPublic) {
            std::uniform_int_distribution<size_t> anyone(0, clients_.size() - 1);
            Client& speaker = clients_[anyone(random_)];
            // The turn lapses when the chosen client is not ready.
            if (speaker.state == Client::State::Ready) {
                speaker.wantsPublic = true;
            }
            std::exponential_distribution<double> pause(settings_.publicPerSecond);
            // Adding to the planned time rather than to now keeps the average rate when a pass of
            // the loop runs late.
            nextPublic += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(pause(random_)));
        }
        const auto timeout = std::chrono::milliseconds(settings_.timeoutMs);
        for (auto& client : clients_) {
            if (client.state == Client::State::Dead) {
                continue;
            }
            if (client.pending != Op::None && now - client.sentAt > timeout) {
                stats_.count(std::string("ERROR no answer to ") + opName(static_cast<int>(client.pending)) +
                             " (server " + std::to_string(client.server) + ")");
                if (client.pending == Op::Buy || client.pending == Op::TopUp) {
                    client.uncertain = client.pending;
                }
                // Gives the request up, so the client can go on. One that times out while signing
                // in sends nothing further, because only Ready clients reach nextRequest().
                client.pending = Op::None;
                schedule(client, now);
            } else if (client.state == Client::State::Ready && client.pending == Op::None && measuring(now) &&
                       now >= client.nextAt) {
                nextRequest(client, now);
            }
        }
        // The 2 ms limit keeps connections, pauses and timeouts moving when no socket has news.
        const int ready = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 2);
        now = Clock::now();
        for (int i = 0; i < ready; ++i) {
            Client& client = clients_[events[static_cast<size_t>(i)].data.u32];
            const auto flags = events[static_cast<size_t>(i)].events;
            if (client.state == Client::State::Dead) {
                continue;
            }
            if (client.state == Client::State::Connecting && (flags & (EPOLLOUT | EPOLLERR))) {
                // Writable only means that the attempt ended; SO_ERROR tells whether it succeeded.
                int error = 0;
                socklen_t size = sizeof error;
                ::getsockopt(client.fd, SOL_SOCKET, SO_ERROR, &error, &size);
                if (error != 0) {
                    die(client, "connect refused");
                    continue;
                }
                epoll_event event{};
                // Stops watching for writability. A connected socket is nearly always writable,
                // and the loop would wake without rest.
                event.events = EPOLLIN | EPOLLRDHUP;
                event.data.u32 = static_cast<std::uint32_t>(client.index);
                ::epoll_ctl(epoll_, EPOLL_CTL_MOD, client.fd, &event);
                client.state = Client::State::Offered;
                client.out = "98!\n";
                flush(client);
                continue;
            }
            if (flags & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
                onReadable(client, now);
            }
            if (client.state != Client::State::Dead && !client.out.empty()) {
                flush(client);
            }
        }
    }
    const double seconds = std::chrono::duration<double>(measureUntil_ - measureFrom_).count();
    char head[256];
    std::snprintf(head, sizeof head,
                  "clients %d on %zu server(s), %.1f s measured: %lld requests answered, %.0f answers/s\n",
                  settings_.clients, settings_.servers.size(), seconds, static_cast<long long>(measuredAnswers_),
                  seconds > 0 ? static_cast<double>(measuredAnswers_) / seconds : 0.0);
    report = head;
    report += "latency (send to answer):\n" + stats_.latencyTable();
    const bool ok = check(report);
    report += "counts:\n" + stats_.counts();
    ::close(epoll_);
    for (auto& client : clients_) {
        if (client.fd != -1) {
            ::close(client.fd);
        }
    }
    // The word "ERROR" in a counter's name is what fails the run, so renaming a counter can change
    // the result.
    return ok && stats_.counts().find("ERROR") == std::string::npos;
}

// Compares the chats recorded with the pushes seen. A confirmed public message to 3 ready clients
// who saw it 1, 0 and 2 times gives 3 owed, 1 lost and 1 doubled.
bool LoadRun::check(std::string& report)
{
    std::int64_t lost = 0;
    std::int64_t doubled = 0;
    std::int64_t expected = 0;
    std::vector<std::int64_t> survivors(settings_.servers.size(), 0);
    for (const Client& client : clients_) {
        if (client.state == Client::State::Ready) {
            ++survivors[client.server];
        }
    }
    for (size_t serial = 0; serial < messages_.size(); ++serial) {
        const Message& message = messages_[serial];
        auto judge = [&](const Client& receiver, int seen) {
            // A receiver is owed a message only when it was ready before the sending and still is
            // at the end. The sender of a public message is judged like the others.
            const bool owed =
                message.confirmed && receiver.state == Client::State::Ready && receiver.readyAt < message.sentAt;
            expected += owed ? 1 : 0;
            lost += owed && seen == 0 ? 1 : 0;
            // Repeats count even where nothing was owed, and once per receiver however many copies
            // came.
            doubled += seen > 1 ? 1 : 0;
        };
        if (message.to == -1) {
            for (const Client& receiver : clients_) {
                judge(receiver, serial < receiver.publicSeen.size() ? receiver.publicSeen[serial] : 0);
            }
        } else {
            judge(clients_[static_cast<size_t>(message.to)], message.received);
        }
    }
    report += "chat: " + std::to_string(messages_.size()) + " messages, " + std::to_string(expected) +
              " deliveries owed to connected players, " + std::to_string(lost) + " lost, " + std::to_string(doubled) +
              " doubled\n";
    report += "clients still connected by server:";
    for (size_t i = 0; i < survivors.size(); ++i) {
        report += " " + std::to_string(survivors[i]);
    }
    report += "\n";
    bool ok = lost == 0 && doubled == 0;
    if (!settings_.db.empty()) {
        // The call stands first so that the balances are checked and reported even when chat has
        // already failed.
        ok = checkBalances(report) && ok;
    }
    return ok;
}

// Reads the players straight from the store and compares them with the balances the clients last
// learned from answers.
bool LoadRun::checkBalances(std::string& report)
{
    std::string error;
    auto store = lbserver::ServerStore::open(settings_.db, error);
    if (!store) {
        report += "balances: cannot open the store: " + error + "\n";
        return false;
    }
    std::int64_t players = 0;
    std::int64_t negative = 0;
    std::int64_t wrong = 0;
    std::int64_t uncertainAnswered = 0;
    std::int64_t promised = 0;
    std::int64_t held = 0;
    std::int64_t spent = 0;
    std::int64_t toppedUp = 0;
    for (const Client& client : clients_) {
        // Without a player id or a usable balance there is nothing to compare.
        if (client.player == 0 || client.rmb < 0) {
            continue;
        }
        auto row = store->player(client.player);
        // A player the server registered but the store does not hold counts as wrong.
        if (!row) {
            ++wrong;
            continue;
        }
        ++players;
        negative += row->rmb < 0 || row->gold < 0 ? 1 : 0;
        promised += client.rmb;
        held += row->rmb;
        spent += client.spent;
        toppedUp += client.toppedUp;
        if (row->rmb == client.rmb) {
            continue;
        }
        // A purchase or top-up whose answer never came may or may not have happened, never twice.
        const bool explained = (client.uncertain == Op::Buy && row->rmb == client.rmb - settings_.goldPrice) ||
                               (client.uncertain == Op::TopUp && row->rmb > client.rmb);
        // An explained difference is reported but does not fail the check.
        uncertainAnswered += explained ? 1 : 0;
        wrong += explained ? 0 : 1;
    }
    report += "balances: " + std::to_string(players) + " players; the answers spent " + std::to_string(spent) +
              " and credited " + std::to_string(toppedUp) + " premium; they promise " + std::to_string(promised) +
              ", the store holds " + std::to_string(held) + "; " + std::to_string(wrong) + " players differ, " +
              std::to_string(uncertainAnswered) + " by a request whose answer never came; " + std::to_string(negative) +
              " negative\n";
    return wrong == 0 && negative == 0;
}

} // namespace lbload
