/*
 * Holds 8-bit colours, with and without alpha, that default to opaque white, and the
 * multiplication used to combine two channel values.
 */
#pragma once

#include <cstdint>

namespace eng {

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
    static constexpr Color3B red() { return {255, 0, 0}; }
    static constexpr Color3B green() { return {0, 255, 0}; }
    static constexpr Color3B gray() { return {166, 166, 166}; }
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_)
    {
    }
    // Not explicit, so a Color3B can be passed where a Color4B is wanted and comes out opaque.
    constexpr Color4B(Color3B c, std::uint8_t a_ = 255) : r(c.r), g(c.g), b(c.b), a(a_) {}
    [[nodiscard]] constexpr Color3B rgb() const { return {r, g, b}; }
    constexpr bool operator==(const Color4B&) const = default;
};

// Multiplies two channel values in 0..255.
constexpr std::uint8_t mulChannel(std::uint8_t a, std::uint8_t b)
{
    // Adding 127 rounds to the nearest value: 100 * 150 gives 15127 / 255 = 59, where plain
    // division would give 58. Multiplying by 255 leaves the other value unchanged.
    return static_cast<std::uint8_t>((a * b + 127) / 255);
}

} // namespace eng
