/*
 * Turns a password into a self-describing text record and checks a password against such a record.
 * Both directions share derive(), so verify() repeats the computation of make() with the salt and
 * iteration count read back from the record. Any failure yields an empty record or false.
 */
#include "tools/gameserver/PasswordHash.h"

#include <cstdlib>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <vector>

namespace lbserver {

namespace {

constexpr const char* kScheme = "pbkdf2-sha256";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::string toHex(const unsigned char* bytes, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // High nibble first: the byte 0xa7 becomes "a7".
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0xf]);
    }
    return out;
}

bool fromHex(const std::string& text, std::vector<unsigned char>& out)
{
    if (text.size() % 2 != 0) {
        return false;
    }
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        // Uppercase digits are refused too, since toHex() writes only lowercase.
        return -1;
    };
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = nibble(text[i]);
        int low = nibble(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        // For "a7" this is 10 * 16 + 7 = 167.
        out.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return true;
}

bool derive(const std::string& password, const std::vector<unsigned char>& salt, int iterations, unsigned char* out)
{
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(kHashBytes),
                             out) == 1;
}

} // namespace

std::string PasswordHash::make(const std::string& password, int iterations)
{
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
        return {};
    }
    unsigned char hash[kHashBytes];
    if (!derive(password, salt, iterations, hash)) {
        return {};
    }
    return std::string(kScheme) + "$" + std::to_string(iterations) + "$" + toHex(salt.data(), salt.size()) + "$" +
           toHex(hash, kHashBytes);
}

bool PasswordHash::verify(const std::string& password, const std::string& record)
{
    size_t a = record.find('$');
    // A missing separator carries npos forward, so the single test of c covers all three.
    size_t b = a == std::string::npos ? a : record.find('$', a + 1);
    size_t c = b == std::string::npos ? b : record.find('$', b + 1);
    if (c == std::string::npos || record.substr(0, a) != kScheme) {
        return false;
    }
    const std::string count = record.substr(a + 1, b - a - 1);
    char* end = nullptr;
    long iterations = std::strtol(count.c_str(), &end, 10);
    std::vector<unsigned char> salt;
    std::vector<unsigned char> expected;
    // The count must be used up to its end, so "12x" fails. The upper limit also makes the later
    // cast to int lossless. The hash field runs to the end of the record, so a fourth '$' fails as
    // a hex digit, and its length must match the buffer compared below.
    if (count.empty() || *end != '\0' || iterations < 1 || iterations > 100000000 ||
        !fromHex(record.substr(b + 1, c - b - 1), salt) || !fromHex(record.substr(c + 1), expected) ||
        expected.size() != kHashBytes) {
        return false;
    }
    unsigned char hash[kHashBytes];
    if (!derive(password, salt, static_cast<int>(iterations), hash)) {
        return false;
    }
    // Takes the same time wherever the first difference lies, unlike memcmp.
    return CRYPTO_memcmp(hash, expected.data(), kHashBytes) == 0;
}

} // namespace lbserver
