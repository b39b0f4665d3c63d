// Round trip of one request against the reference server on 127.0.0.1: from
// CSManger::sendmsg to the reply posted on the main thread, with the
// dispatcher's 0.05 s drain running on real time, and the same without the drain
// (until the receive thread has queued the reply). The whole request of a screen
// through the waiting overlay, send to the reply relayed on its route, is timed
// the same way, with the part spent waiting for the drain.
#include "engine/base/Log.h"
#include "engine/base/RefString.h"
#include "engine/core/Director.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/scene/Layer.h"
#include "game/net/CSManger.h"
#include "game/net/LayerResultFromServer.h"
#include "game/net/Msg.h"
#include "game/net/socketMsgManger.h"
#include "tools/gameserver/GameServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <numeric>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Rig {
    std::string dir;
    std::unique_ptr<lbserver::GameServer> server;
    std::thread serverThread;
    eng::RefPtr<socketMsgManger> dispatcher;
    eng::RefPtr<CSManger> manager;
    int replies = 0;

    bool open()
    {
        eng::setLogSink([](const std::string&) {});
        std::string pattern = (std::filesystem::temp_directory_path() / "lanebattle-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            return false;
        }
        dir = pattern;
        lbserver::ServerOptions options;
        options.port = 0;
        options.db_path = dir + "/server.db";
        options.heartbeat_seconds = 0;
        options.log_level = lbserver::LogLevel::Error;
        options.gap_ms = 0; // requests follow each other at once here; the pacing would dominate
        server = std::make_unique<lbserver::GameServer>(options, lbserver::ServerRules{});
        std::string error;
        if (!server->open(error)) {
            return false;
        }
        serverThread = std::thread([this] { server->run(); });
        eng::Director::getInstance().getNotificationCenter().addObserver(this, "to_LayerResultFromServer",
                                                                         [this](eng::Ref*) { ++replies; });
        dispatcher = socketMsgManger::create();
        manager = CSManger::create();
        ServerSettings settings;
        settings.server_port = server->port();
        manager->set_settings(settings);
        manager->set_msg_manger(dispatcher);
        return manager->start();
    }

    ~Rig()
    {
        manager.reset();
        dispatcher.reset();
        if (serverThread.joinable()) {
            server->stop();
            serverThread.join();
        }
        eng::Director::resetInstance();
        eng::setLogSink({});
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void report(benchmark::State& state, std::vector<double>& micros)
{
    if (micros.empty()) {
        return;
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["max_us"] = micros.back();
}

double since(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Send to the reply posted by the dispatcher, frames running on real time and
// each request made at a random moment of the drain period.
void BM_RoundTripToMainThread(benchmark::State& state)
{
    Rig rig;
    if (!rig.open()) {
        state.SkipWithError("no server");
        return;
    }
    auto& director = eng::Director::getInstance();
    std::vector<double> micros;
    auto lastFrame = Clock::now();
    auto runFrames = [&](Clock::time_point until, const std::function<bool()>& done) {
        for (int spin = 0; spin < 1000000 && !done() && Clock::now() < until; ++spin) {
            auto now = Clock::now();
            director.mainLoop(std::chrono::duration<float>(now - lastFrame).count());
            lastFrame = now;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    };
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> phase(0, 50000);
    for (auto _ : state) {
        // A screen asks at any moment of the drain period.
        state.PauseTiming();
        runFrames(Clock::now() + std::chrono::microseconds(phase(random)), [] { return false; });
        state.ResumeTiming();
        const int before = rig.replies;
        const auto start = Clock::now();
        Msg msg(11, -1, -1, "1.0.0", "");
        rig.manager->sendmsg(msg.createMsg());
        runFrames(Clock::now() + std::chrono::seconds(5), [&] { return rig.replies != before; });
        micros.push_back(since(start));
    }
    report(state, micros);
}

// What a screen does for one request: send, make the overlay, tell it the
// number, put it on the screen; timed until the overlay relays the reply on its
// route. drain_share is the part of each request spent with the reply already
// queued, waiting for the next 0.05 s drain.
void BM_RequestThroughOverlay(benchmark::State& state)
{
    Rig rig;
    if (!rig.open()) {
        state.SkipWithError("no server");
        return;
    }
    auto& director = eng::Director::getInstance();
    auto scene = eng::Scene::create();
    auto screen = eng::Layer::create();
    scene->addChild(screen);
    int relayed = 0;
    director.getNotificationCenter().addObserver(screen.get(), "LayerResultFromServer_to_UpdateVerLayer",
                                                 [&](eng::Ref*) { ++relayed; });
    director.runWithScene(scene);
    auto lastFrame = Clock::now();
    director.mainLoop(0);
    // When the receive thread had queued the reply (seen between two frames).
    Clock::time_point queuedAt{};
    bool queued = false;
    auto runFrames = [&](Clock::time_point until, const std::function<bool()>& done) {
        for (int spin = 0; spin < 1000000 && !done() && Clock::now() < until; ++spin) {
            auto now = Clock::now();
            if (!queued && rig.dispatcher->queued_count() > 0) {
                queuedAt = now;
                queued = true;
            }
            director.mainLoop(std::chrono::duration<float>(now - lastFrame).count());
            lastFrame = now;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    };
    std::mt19937 random(54321);
    std::uniform_int_distribution<int> phase(0, 50000);
    std::vector<double> micros;
    std::vector<double> drainMicros;
    std::vector<double> drainShares;
    for (auto _ : state) {
        state.PauseTiming();
        runFrames(Clock::now() + std::chrono::microseconds(phase(random)), [] { return false; });
        queued = false;
        state.ResumeTiming();
        const int before = relayed;
        const auto start = Clock::now();
        Msg msg(11, -1, -1, "1.0.0", "");
        rig.manager->sendmsg(msg.createMsg());
        auto overlay = LayerResultFromServer::create();
        overlay->set_who_call_me(LayerResultFromServer::kRouteUpdateVer);
        director.getNotificationCenter().postNotification(
            LayerResultFromServer::kNotification,
            eng::RefString::create(std::to_string(Msg::get_msgNum()) + ",client").get());
        screen->addChild(overlay);
        runFrames(Clock::now() + std::chrono::seconds(5), [&] { return relayed != before; });
        const auto end = Clock::now();
        const double total = std::chrono::duration<double, std::micro>(end - start).count();
        micros.push_back(total);
        if (queued) {
            const double waited = std::chrono::duration<double, std::micro>(end - queuedAt).count();
            drainMicros.push_back(waited);
            drainShares.push_back(total > 0 ? waited / total : 0);
        }
    }
    state.counters["drain_wait_median_us"] = median(drainMicros);
    state.counters["drain_share_median"] = median(drainShares);
    const double sumWait = std::accumulate(drainMicros.begin(), drainMicros.end(), 0.0);
    const double sumTotal = std::accumulate(micros.begin(), micros.end(), 0.0);
    state.counters["drain_share_of_all"] = sumTotal > 0 ? sumWait / sumTotal : 0;
    report(state, micros);
}

// Send to the reply waiting in the dispatcher's queue: the network and the receive thread only.
void BM_RoundTripToQueue(benchmark::State& state)
{
    Rig rig;
    if (!rig.open()) {
        state.SkipWithError("no server");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = Clock::now();
        Msg msg(11, -1, -1, "1.0.0", "");
        rig.manager->sendmsg(msg.createMsg());
        for (int spin = 0; spin < 10000000 && rig.dispatcher->queued_count() == 0; ++spin) {
            std::this_thread::yield();
        }
        micros.push_back(since(start));
        state.PauseTiming();
        rig.dispatcher->update(0.05f);
        state.ResumeTiming();
    }
    report(state, micros);
}

// A connect to a server that never answers: three attempts, each given up after
// the default time-out.
void BM_ConnectToSilentServer(benchmark::State& state)
{
    eng::setLogSink([](const std::string&) {});
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 50);
        fillers.push_back(fd);
    }
    for (auto _ : state) {
        auto manager = CSManger::create();
        ServerSettings settings;
        settings.server_port = ntohs(address.sin_port);
        manager->set_settings(settings);
        benchmark::DoNotOptimize(manager->connect_server());
    }
    for (int fd : fillers) {
        ::close(fd);
    }
    ::close(listener);
    eng::Director::resetInstance();
    eng::setLogSink({});
}

} // namespace

BENCHMARK(BM_RoundTripToMainThread)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RequestThroughOverlay)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RoundTripToQueue)->Iterations(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ConnectToSilentServer)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
