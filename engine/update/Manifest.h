#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// One file an update may bring: where it goes under the writable directory, how
// many bytes it has and its SHA-256. A compressed entry is a zip archive that
// is unpacked into the writable directory instead of being stored itself.
struct ManifestAsset {
    std::string path;
    std::uint64_t size = 0;
    std::string sha256; // 64 lower-case hex digits
    bool compressed = false;
};

// The update manifest (docs/formats.md): a version, where the files are
// downloaded from, where the newest manifest is, and the files.
class Manifest {
public:
    static constexpr std::uint64_t kMaxAssetBytes = 512ull * 1024 * 1024;

    // Nothing, with the reason in `error`, for a text that is not a manifest or
    // names a path that is not a safe relative path.
    static std::optional<Manifest> parse(const std::string& text, std::string& error);
    [[nodiscard]] std::string toJson() const;

    // A relative path of plain segments: not empty, not absolute, no "." or
    // ".." segment, no empty segment, no backslash, no control character.
    static bool isSafeRelativePath(const std::string& path);

    [[nodiscard]] const ManifestAsset* find(const std::string& path) const;

    std::string version;
    std::string packageUrl;        // base of every file's address, ends in '/'
    std::string remoteManifestUrl; // where the newest manifest is
    std::vector<ManifestAsset> assets;
};

} // namespace eng
