/*
 * Decodes UTF-8 in one pass: the lead byte sets the length, continuation bytes add six bits each,
 * and the finished code is checked before it is kept. Damaged input is skipped without an error.
 */
#include "engine/base/Utf8.h"

#include <cstdint>

namespace eng {

std::vector<Utf8Character> splitUtf8(const std::string& text)
{
    std::vector<Utf8Character> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = s[i];
        size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            // Leads C0 and C1 are left out since they could only spell overlong forms, so the
            // check below needs no two-byte case.
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            ++i; // not a lead byte
            continue;
        }
        if (i + length > n) {
            break;
        }
        bool valid = true;
        for (size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            // E2 82 AC builds 0x2, then 0x82, then 0x20AC.
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        if (!valid) {
            // Skipping one byte only keeps a good character after a broken lead: C3 41 still
            // yields "A".
            ++i; // resynchronise on the next byte
            continue;
        }
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
        if (!overlong && !surrogate && code <= 0x10FFFF) {
            out.push_back({static_cast<char32_t>(code), text.substr(i, length)});
        }
        // Refused codes are skipped whole, as their bytes were structurally sound.
        i += length;
    }
    return out;
}

} // namespace eng
