#pragma once

#include <string>

namespace lbserver {

// Salted PBKDF2-HMAC-SHA256 password records: "pbkdf2-sha256$iterations$salt$hash"
// (salt and hash in hex). The iteration count travels with the record.
class PasswordHash {
public:
    // An empty text when the system could not give random bytes for the salt.
    static std::string make(const std::string& password, int iterations);
    // Constant-time comparison against a stored record; false for a malformed record.
    static bool verify(const std::string& password, const std::string& record);
};

} // namespace lbserver
