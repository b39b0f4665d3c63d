/*
 * Gathers latency samples in microseconds and event counts under text keys, then renders both as
 * report lines. Samples stay raw until the table is built, so recording is a plain append and
 * memory grows with each sample. The maps are ordered, so lines come out sorted by key.
 */
#include "tools/loadtest/LoadStats.h"

#include <algorithm>
#include <cstdio>

namespace lbload {

namespace {

// Needs at least one sample, since size() - 1 would wrap on an empty vector. Takes its own copy
// because it sorts.
std::string row(const std::string& kind, std::vector<std::int64_t> micros)
{
    std::sort(micros.begin(), micros.end());
    auto at = [&micros](double share) {
        // Truncates to a lower rank: with 10 samples, p95 gives 0.95 * 9 = 8.55, so index 8, the
        // ninth smallest.
        const auto index = static_cast<size_t>(share * static_cast<double>(micros.size() - 1));
        return static_cast<double>(micros[index]) / 1000.0;
    };
    char line[160];
    std::snprintf(line, sizeof line, "  %-16s %9zu  p50 %8.2f  p95 %8.2f  p99 %8.2f  max %8.2f ms\n", kind.c_str(),
                  micros.size(), at(0.5), at(0.95), at(0.99), at(1.0));
    return line;
}

} // namespace

void LoadStats::latency(const std::string& kind, std::int64_t micros)
{
    latencies_[kind].push_back(micros);
}

void LoadStats::count(const std::string& what, std::int64_t by)
{
    counts_[what] += by;
}

std::int64_t LoadStats::counted(const std::string& what) const
{
    auto found = counts_.find(what);
    return found == counts_.end() ? 0 : found->second;
}

std::string LoadStats::latencyTable() const
{
    std::string out;
    std::vector<std::int64_t> all;
    for (const auto& [kind, micros] : latencies_) {
        if (micros.empty()) {
            continue;
        }
        out += row(kind, micros);
        // rfind from position 0 can only match at the start, so this is a prefix test.
        if (kind.rfind("sign-in", 0) != 0) {
            all.insert(all.end(), micros.begin(), micros.end());
        }
    }
    if (!all.empty()) {
        out += row("all", std::move(all));
    }
    return out;
}

std::string LoadStats::counts() const
{
    std::string out;
    for (const auto& [what, n] : counts_) {
        out += "  " + what + ": " + std::to_string(n) + "\n";
    }
    return out;
}

} // namespace lbload
