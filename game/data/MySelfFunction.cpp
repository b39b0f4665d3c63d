/*
 * Converts between numbers and separated lists, and makes draws whose outcome depends entirely on
 * a seed. The conversions keep no state, while the pin and the draw hook are shared by all
 * instances in the process. A draw takes its seed from the clock or the pin, passes it through the
 * hook if one is set, and uses just the first number of a fresh generator.
 */
#include "game/data/MySelfFunction.h"

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {

// The drand48 family's generator: X' = (a X + c) mod 2^48, seeded like srand48.
class Rand48 {
public:
    explicit Rand48(std::uint32_t seed) : state_((std::uint64_t{seed} << 16) | 0x330E) {}

    // The next non-negative 31-bit number, as lrand48 gives it.
    std::int64_t next()
    {
        // The product may wrap at 64 bits without harm, because the mask keeps only the low 48.
        state_ = (0x5DEECE66DULL * state_ + 0xB) & ((1ULL << 48) - 1);
        // Dropping 17 of the 48 bits leaves the top 31, so the result is never negative and can go
        // straight into a remainder.
        return static_cast<std::int64_t>(state_ >> 17);
    }

private:
    std::uint64_t state_;
};

// atoi's reading of a field, clamped to int instead of overflowing.
int leadingInt(const std::string& field)
{
    // "12abc" gives 12 and "" gives 0. strtol itself stops at the limits of long, and the checks
    // below narrow that to int where long is wider.
    long value = std::strtol(field.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Shared by the list writers; write turns one element into text. With index 1 and replacement "9",
// the list 3, 4, 5 becomes "3,9,5". A negative index or one past the end replaces nothing.
template <typename List, typename Write>
std::string join(const List& list, int replace_index, const std::string& replacement, Write write)
{
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            out += ",";
        }
        if (replace_index >= 0 && static_cast<size_t>(replace_index) == i) {
            out += replacement;
        } else {
            out += write(list[i]);
        }
    }
    if (out.empty()) {
        eng::log("what the fuck: myselfFunction 41 line");
    }
    return out;
}

} // namespace

std::vector<std::string> MySelfFunction::to_vector(std::string text, const std::string& separator)
{
    std::vector<std::string> parts;
    // An empty separator would match at every position without moving start, so the loop below
    // would never end.
    if (separator.empty()) {
        parts.push_back(std::move(text));
        return parts;
    }
    if (text.compare(0, separator.size(), separator) == 0) {
        text.erase(0, 1);
    }
    // The added separator closes the last field, so the loop needs no special case for it: "1,2"
    // yields 1 and 2, and "1,2," yields a third, empty field.
    text += separator;
    size_t start = 0;
    for (size_t found = text.find(separator, start); found != std::string::npos; found = text.find(separator, start)) {
        parts.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
    return parts;
}

std::vector<std::string> MySelfFunction::to_vector(const std::string& text, char separator)
{
    return to_vector(text, std::string(1, separator));
}

int MySelfFunction::stringToNum(const std::string& text)
{
    std::istringstream in(text);
    // A number too large for int comes back as the nearest int limit, since the stream stores that
    // when it fails.
    int value = 0;
    in >> value;
    return value;
}

std::string MySelfFunction::ToString(int value)
{
    return std::to_string(value);
}

std::string MySelfFunction::ToString(double value)
{
    std::ostringstream out;
    // The stream's default of six significant digits applies, so 1234567.0 is written as
    // 1.23457e+06.
    out << value;
    return out.str();
}

std::vector<int> MySelfFunction::change_stringVector_to_intVector(const std::vector<std::string>& texts)
{
    std::vector<int> numbers;
    numbers.reserve(texts.size());
    for (const auto& text : texts) {
        numbers.push_back(stringToNum(text));
    }
    return numbers;
}

std::string MySelfFunction::valueVector_to_string(const eng::ValueVector& values)
{
    return valueVector_to_string(values, -1, "");
}

std::string MySelfFunction::valueVector_to_string(const eng::ValueVector& values, int replace_index,
                                                  const std::string& replacement)
{
    // Elements go out as whole numbers without a decimal point, the form string_to_valueVector
    // reads back.
    return join(values, replace_index, replacement, [](const eng::Value& v) { return std::to_string(v.asInt()); });
}

std::string MySelfFunction::vector_to_string(const std::vector<std::string>& texts, int replace_index,
                                             const std::string& replacement)
{
    return join(texts, replace_index, replacement, [](const std::string& s) { return s; });
}

eng::ValueVector MySelfFunction::string_to_valueVector(const std::string& text)
{
    eng::ValueVector values;
    std::string field;
    // The extra comma flushes the last field. Empty text therefore gives one 0.0, not an empty
    // list, and "3,,5" gives 3, 0, 5.
    for (char c : text + ",") {
        if (c == ',') {
            values.emplace_back(static_cast<double>(leadingInt(field)));
            field.clear();
        } else {
            field.push_back(c);
        }
    }
    return values;
}

namespace {
bool pinned = false;
long long pinned_seed = 0;
// A function-local static is built on first use, so the hook can be set even during static
// initialization. An empty function means no hook.
std::function<long long(long long)>& draw_hook()
{
    static std::function<long long(long long)> hook;
    return hook;
}
} // namespace

void MySelfFunction::set_draw_hook(std::function<long long(long long seed)> hook)
{
    draw_hook() = std::move(hook);
}

void MySelfFunction::pin_draws(long long seed)
{
    pinned = true;
    pinned_seed = seed;
}

void MySelfFunction::unpin_draws()
{
    pinned = false;
}

bool MySelfFunction::draws_pinned()
{
    return pinned;
}

int MySelfFunction::get_random_num(int mode, int low, int high, const std::vector<int>& items, int pick_mode,
                                   const std::vector<int>& weights)
{
    // The cast drops the fraction: seed 100 at 12.7 seconds of game time gives 112.
    long long seconds =
        pinned ? pinned_seed + static_cast<long long>(eng::Director::getInstance().totalTime()) : eng::Clock::now();
    // The hook runs before the arguments are checked, so draws that end in a fallback value are
    // seen too and a replay stays in step.
    if (draw_hook()) {
        seconds = draw_hook()(seconds);
    }
    Rand48 generator(static_cast<std::uint32_t>(seconds));
    const std::int64_t r = generator.next();

    if (mode == 0) {
        if (high < low) {
            eng::log("get_random_num: empty range %d..%d", low, high);
            return low;
        }
        // 64-bit arithmetic keeps a range as wide as all of int from overflowing. For 5..8 the
        // span is 4, so r = 10 gives 5 + 2 = 7.
        const std::int64_t span = std::int64_t{high} - low + 1;
        return static_cast<int>(low + r % span);
    }
    if (mode != 1) {
        eng::log("get_random_num: unknown mode %d", mode);
        return 0;
    }
    if (items.empty()) {
        eng::log("get_random_num: no items to pick from");
        return 0;
    }
    if (pick_mode == 0) {
        return items[static_cast<size_t>(r % static_cast<std::int64_t>(items.size()))];
    }
    if (pick_mode != 1) {
        eng::log("get_random_num: unknown pick mode %d", pick_mode);
        return items.front();
    }
    std::int64_t sum = 0;
    for (int w : weights) {
        sum += w;
    }
    if (weights.size() != items.size() || sum <= 0) {
        eng::log("get_random_num: %zu weights for %zu items, sum %lld", weights.size(), items.size(),
                 static_cast<long long>(sum));
        return items.front();
    }
    // d lies in 1..sum, and the loop walks the weights until one covers it. With weights 2, 3, 5
    // and r = 14, d is 5; the first weight leaves 3, which the second covers. Starting at 1 means
    // an item of weight 0 is never picked.
    std::int64_t d = r % sum + 1;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] >= d) {
            return items[i];
        }
        d -= weights[i];
    }
    return items.back();
}
