#include "game/battle/GoldWriter.h"

#include "engine/base/Log.h"
#include "game/data/SqliteData.h"

#include <sqlite3.h>

GoldWriter::GoldWriter(std::string path) : db_path(std::move(path)), worker([this] { run(); })
{
}

GoldWriter::~GoldWriter()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

void GoldWriter::post(int gold)
{
    {
        std::lock_guard lock(mutex);
        pending.push_back(gold);
    }
    wake.notify_one();
}

void GoldWriter::drain()
{
    std::unique_lock lock(mutex);
    ++draining;
    wake.notify_all();
    idle.wait(lock, [this] { return pending.empty() && !writing; });
    --draining;
}

long long GoldWriter::finished() const
{
    std::lock_guard lock(mutex);
    return done;
}

void GoldWriter::run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return stopping || !pending.empty(); });
        if (pending.empty()) {
            // Stopping with nothing left: everything posted has landed.
            return;
        }
        // Machines change gold in bursts; a moment's wait writes a burst once. Whoever
        // needs the row now (a settlement, the end of the battle) cuts it short.
        wake.wait_for(lock, kGatherTime, [this] { return stopping || draining > 0; });
        // Values posted while the last write ran are stale but for the newest: writing
        // that one alone leaves the row as the whole sequence would.
        const int gold = pending.back();
        const auto taken = static_cast<long long>(pending.size());
        pending.clear();
        writing = true;
        lock.unlock();
        write(gold);
        lock.lock();
        writing = false;
        done += taken;
        if (pending.empty()) {
            idle.notify_all();
        }
    }
}

void GoldWriter::write(int gold) const
{
    sqlite3* db = nullptr;
    if (SqliteData::open_db(db_path, &db) != SQLITE_OK) {
        return;
    }
    const std::string sql = "update user set gold=" + std::to_string(gold) + " where id=1";
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        eng::log("FightScene::save_golds() %s", error ? error : "");
    } else {
        eng::log("is_ok");
    }
    sqlite3_free(error);
    sqlite3_close(db);
}
