#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The parsers that take outside input, each as one function of the bytes it is
// given. libFuzzer drives them in the fuzz preset; the test suite replays the
// regression corpus through the same functions.
namespace fuzz {

struct Target {
    const char* name;
    void (*run)(const std::uint8_t* data, std::size_t size);
};

// Every target, by the name of its corpus folder.
const std::vector<Target>& targets();

// Makes the engine the targets need once per process: no window, a scratch writable folder.
void prepareEngine();
// The caller has set the engine up already (the test suite's replay).
void useHostEngine();

} // namespace fuzz
