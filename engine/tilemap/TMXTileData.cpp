/*
 * Turns the text of a layer's data element into 32-bit gids. decodeTMXTileData picks the path: csv
 * goes straight to parseCsv, while base64 goes through decodeBase64, then inflateExactly when
 * compressed, and is then put together four bytes at a time. Either path gives exactly the
 * expected number of gids, or nothing and a reason in `fault`. No state is kept between calls.
 */
#include "engine/tilemap/TMXTileData.h"

#include <charconv>
#include <climits>
#include <zlib.h>

namespace eng {

namespace {

// A fixed set, independent of the locale. A negative char is simply no space here, whereas
// std::isspace would need a cast first.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The result is a view into the same text and must not outlive it.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Gives 0..63, or -1 for a character outside the alphabet. '=' gives -1 too, so decodeBase64 has
// to deal with it first.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

std::string quoted(std::string_view s)
{
    constexpr std::size_t kShown = 24;
    std::string out = "\"" + std::string(s.substr(0, kShown));
    if (s.size() > kShown) {
        out += "...";
    }
    return out + "\"";
}

// Splits at commas and trims each piece, so a line break after a row's comma falls to the next
// value. "1,2,3,4," gives four gids and an empty last piece, which ends the list; an empty piece
// further in, as in "1,,2", is a fault, and so is text with no value at all.
std::optional<std::vector<std::uint32_t>> parseCsv(std::string_view text, std::size_t expected, std::string& fault)
{
    std::vector<std::uint32_t> gids;
    gids.reserve(expected);
    std::size_t start = 0;
    // After a closing comma `start` equals the size; `<=` lets that empty last piece be seen.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        const bool last = comma == std::string_view::npos;
        std::string_view token = trimmed(text.substr(start, last ? std::string_view::npos : comma - start));
        if (token.empty()) {
            // Some tools end every row with a comma, the last one included.
            if (last && !gids.empty()) {
                break;
            }
            fault = "csv data has an empty value after " + std::to_string(gids.size()) + " tiles";
            return std::nullopt;
        }
        // Unsigned 32-bit, because flipped tiles use the top bits: 2147483649 is 0x80000001, gid 1
        // with the horizontal flag. A minus sign or a larger number fails.
        std::uint32_t gid = 0;
        auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), gid);
        if (ec != std::errc() || end != token.data() + token.size()) {
            fault = "csv value " + quoted(token) + " is not a tile gid";
            return std::nullopt;
        }
        if (gids.size() == expected) {
            fault = "layer data holds more than the " + std::to_string(expected) + " tiles of the layer";
            return std::nullopt;
        }
        gids.push_back(gid);
        if (last) {
            break;
        }
        start = comma + 1;
    }
    if (gids.size() != expected) {
        fault = "layer data holds " + std::to_string(gids.size()) + " tiles, expected " + std::to_string(expected);
        return std::nullopt;
    }
    return gids;
}

// Inflates into exactly `expected` bytes; a stream that is longer, shorter or damaged is a fault.
std::optional<std::vector<std::uint8_t>> inflateExactly(const std::vector<std::uint8_t>& packed, bool gzip,
                                                        std::size_t expected, std::string& fault)
{
    // zlib counts in uInt, and `expected` must stay below UINT_MAX because the output buffer is
    // one byte longer.
    if (packed.size() > UINT_MAX || expected >= UINT_MAX) {
        fault = "compressed layer data is too large";
        return std::nullopt;
    }
    z_stream stream{};
    // 15 is zlib's largest window; +16 makes zlib expect a gzip header instead of a zlib one.
    if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK) {
        fault = "cannot start decompressing layer data";
        return std::nullopt;
    }
    // One spare byte: if it gets written, the stream holds more than the layer.
    std::vector<std::uint8_t> out(expected + 1);
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    // The whole input and the whole output buffer are in place, so one call with Z_FINISH is
    // enough to reach the end of the stream or learn why it cannot.
    const int rc = inflate(&stream, Z_FINISH);
    const std::size_t produced = stream.total_out;
    std::string message = stream.msg ? stream.msg : "";
    inflateEnd(&stream);

    const char* name = gzip ? "gzip" : "zlib";
    // Even a stream that ended properly can have the wrong size: with 16 bytes expected, 17 means
    // the spare byte was used and 12 means tiles are lacking.
    if (rc == Z_STREAM_END) {
        if (produced != expected) {
            fault = "layer data is " + std::to_string(produced) + " bytes after " + name + ", expected " +
                    std::to_string(expected);
            return std::nullopt;
        }
        out.resize(expected);
        return out;
    }
    if (produced > expected) {
        fault = std::string("layer data is more than ") + std::to_string(expected) + " bytes after " + name;
        return std::nullopt;
    }
    // The output still had room and the input is used up, so the end of the stream is what is
    // lacking.
    if (rc == Z_BUF_ERROR && stream.avail_in == 0) {
        fault = std::string(name) + " layer data is cut short";
        return std::nullopt;
    }
    fault = std::string(name) + " layer data is damaged" + (message.empty() ? "" : " (" + message + ")");
    return std::nullopt;
}

} // namespace

// Gathers four 6-bit values into 24 bits and splits those into up to three bytes. "TQ==" gives 19,
// 16, 0, 0, which make 0x4D0000, and two paddings leave only the byte 0x4D. Empty text gives an
// empty list, not a failure.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text)
{
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t quad[4] = {};
    int filled = 0;
    int padding = 0;
    for (char c : text) {
        if (isSpace(c)) {
            continue;
        }
        if (c == '=') {
            // Padding only ever fills the last one or two places of the final group.
            if (filled < 2 || ++padding > 2) {
                return std::nullopt;
            }
            quad[filled++] = 0;
        } else {
            const int value = base64Value(c);
            // Refuses a value after '='. As '=' cannot open a group either, nothing but whitespace
            // can follow a padded group.
            if (value < 0 || padding > 0) {
                return std::nullopt;
            }
            quad[filled++] = static_cast<std::uint32_t>(value);
        }
        if (filled == 4) {
            const std::uint32_t triple = quad[0] << 18 | quad[1] << 12 | quad[2] << 6 | quad[3];
            out.push_back(static_cast<std::uint8_t>(triple >> 16));
            if (padding < 2) {
                out.push_back(static_cast<std::uint8_t>(triple >> 8));
            }
            if (padding < 1) {
                out.push_back(static_cast<std::uint8_t>(triple));
            }
            filled = 0;
        }
    }
    // Leftover characters mean the length was no multiple of four, as when the padding was left
    // off.
    if (filled != 0) {
        return std::nullopt;
    }
    return out;
}

// Both attributes are settled before any decoding, so an unsupported form is named as such and not
// reported as bad data.
std::optional<std::vector<std::uint32_t>> decodeTMXTileData(std::string_view encoding, std::string_view compression,
                                                            std::string_view text, std::size_t expected,
                                                            std::string& fault)
{
    if (encoding == "csv") {
        if (!compression.empty()) {
            fault = "csv layer data cannot be compressed (compression " + quoted(compression) + ")";
            return std::nullopt;
        }
        return parseCsv(text, expected, fault);
    }
    if (encoding != "base64") {
        fault = "unknown layer data encoding " + quoted(encoding);
        return std::nullopt;
    }
    if (!compression.empty() && compression != "zlib" && compression != "gzip") {
        fault = "unsupported layer data compression " + quoted(compression);
        return std::nullopt;
    }
    auto bytes = decodeBase64(text);
    if (!bytes) {
        fault = "layer data is not valid base64";
        return std::nullopt;
    }
    // Four bytes per gid: a 20x15 layer needs 300 * 4 = 1200.
    const std::size_t expectedBytes = expected * 4;
    if (!compression.empty()) {
        bytes = inflateExactly(*bytes, compression == "gzip", expectedBytes, fault);
        if (!bytes) {
            return std::nullopt;
        }
    }
    // Compressed data already has this size from inflateExactly, so this catches plain base64 of
    // the wrong length.
    if (bytes->size() != expectedBytes) {
        fault = "layer data is " + std::to_string(bytes->size()) + " bytes, expected " + std::to_string(expectedBytes) +
                " (" + std::to_string(expected) + " tiles)";
        return std::nullopt;
    }
    std::vector<std::uint32_t> gids(expected);
    // The bytes are little-endian; joining them by shifts makes the result independent of the
    // host's byte order: 01 00 00 80 gives 0x80000001. Each byte is cast first, because it would
    // otherwise be promoted to int, which 0x80 shifted by 24 does not fit.
    for (std::size_t i = 0; i < expected; ++i) {
        const std::uint8_t* p = bytes->data() + i * 4;
        gids[i] = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                  static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }
    return gids;
}

} // namespace eng
