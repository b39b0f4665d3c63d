#pragma once

#include <string>
#include <vector>

namespace eng {

// One character of UTF-8 text: its code point and the bytes that spell it.
struct Utf8Character {
    char32_t code;
    std::string bytes;
};

// Splits UTF-8 text into characters, dropping malformed sequences (overlong
// forms, surrogates, values past U+10FFFF, stray continuation bytes, a
// sequence cut short at the end).
std::vector<Utf8Character> splitUtf8(const std::string& text);

} // namespace eng
