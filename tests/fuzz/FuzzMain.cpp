// One libFuzzer program per target; LB_FUZZ_TARGET names it at build time.
#include "tests/fuzz/FuzzTargets.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::Target* target = [] {
        for (const auto& t : fuzz::targets()) {
            if (std::strcmp(t.name, LB_FUZZ_TARGET) == 0) {
                return &t;
            }
        }
        return static_cast<const fuzz::Target*>(nullptr);
    }();
    if (target) {
        target->run(data, size);
    }
    return 0;
}
