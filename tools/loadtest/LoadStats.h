#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lbload {

// Latencies by request kind and counted events, for the report.
class LoadStats {
public:
    void latency(const std::string& kind, std::int64_t micros);
    void count(const std::string& what, std::int64_t by = 1);
    [[nodiscard]] std::int64_t counted(const std::string& what) const;

    // One line per kind and one for all but the sign-in kinds: count, p50, p95, p99 and the largest, in ms.
    [[nodiscard]] std::string latencyTable() const;
    [[nodiscard]] std::string counts() const;

private:
    std::map<std::string, std::vector<std::int64_t>> latencies_;
    std::map<std::string, std::int64_t> counts_;
};

} // namespace lbload
