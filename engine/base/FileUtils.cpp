/*
 * Finds, reads and writes files by name. Reading and existence checks go through
 * fullPathForFilename, so they agree on which file a name means: it refuses relative names that
 * climb out, then tries the search folders in order. Writing uses the given path directly and does
 * not consult those folders. Search folders are stored with a trailing slash, so joining one to a
 * name is plain concatenation. Failures come back as false, an empty string or nullopt.
 */
#include "engine/base/FileUtils.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;

namespace {
std::string defaultWritablePath()
{
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/lanebattle/";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/lanebattle/";
    }
    return "./lanebattle-data/";
}
} // namespace

FileUtils::FileUtils() : writablePath_(defaultWritablePath())
{
}

std::string FileUtils::withSlash(std::string path)
{
    // An empty path stays empty and so means the current folder; a slash added to it would make it
    // the root.
    if (!path.empty() && path.back() != '/') {
        path.push_back('/');
    }
    return path;
}

void FileUtils::setWritablePath(const std::string& path)
{
    writablePath_ = withSlash(path);
    createDirectory(writablePath_);
}

void FileUtils::setSearchPaths(std::vector<std::string> paths)
{
    searchPaths_.clear();
    for (auto& p : paths) {
        searchPaths_.push_back(withSlash(std::move(p)));
    }
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    auto p = withSlash(path);
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), p);
    } else {
        searchPaths_.push_back(p);
    }
}

bool FileUtils::isAbsolutePath(const std::string& path)
{
    return !path.empty() && path.front() == '/';
}

bool FileUtils::staysInside(const std::string& path)
{
    // A NUL is refused because C calls would see the path end there.
    if (path.empty() || isAbsolutePath(path) || path.find('\0') != std::string::npos) {
        return false;
    }
    // Counts how deep the path is below its starting folder, from the text alone. "a/../b" goes 1,
    // 0, 1 and passes; "a/../../b" goes 1, 0, -1 and is refused, even though it descends again
    // afterwards.
    int depth = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string_view part(path.data() + start, end - start);
        if (part == "..") {
            if (--depth < 0) {
                return false;
            }
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return true;
}

bool FileUtils::isUnderSearchPaths(const std::string& fullPath) const
{
    std::error_code ec;
    // Both sides are made absolute and lose their "." and ".." parts, so relative and absolute
    // spellings can be compared.
    const fs::path file = fs::absolute(fullPath, ec).lexically_normal();
    if (ec) {
        return false;
    }
    for (const auto& dir : searchPaths_) {
        const fs::path root = fs::absolute(dir, ec).lexically_normal();
        if (ec) {
            continue;
        }
        // Both end as folders or files; compare whole components.
        auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
        // A root "/data/" ends in an empty component, which "/data/a.png" does not match, so
        // stopping there still counts as inside. "/database/a.png" already differs at "data" and
        // is not.
        if (r == root.end() || (r->empty() && std::next(r) == root.end())) {
            return true;
        }
    }
    return false;
}

bool FileUtils::checkDocumentPath(const std::string& path, const std::string& document)
{
    if (staysInside(path)) {
        return true;
    }
    log("%s: refused the path \"%s\": documents may only name files inside the game's folders", document.c_str(),
        path.c_str());
    return false;
}

bool FileUtils::fileExistsAt(const std::string& path)
{
    // With an error code, a path that cannot be examined gives false instead of an exception.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool FileUtils::isDirectoryExist(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool FileUtils::createDirectory(const std::string& path)
{
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories also returns false when the folder already exists, so success is judged
    // by whether the folder is there afterwards.
    return isDirectoryExist(path);
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const
{
    if (filename.empty()) {
        return {};
    }
    if (isAbsolutePath(filename)) {
        return fileExistsAt(filename) ? filename : std::string();
    }
    if (!staysInside(filename)) {
        log("files: refused \"%s\": it leaves the search paths", filename.c_str());
        return {};
    }
    // The first folder that has the file wins, so a path added with front set overrides the same
    // name in later ones.
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + filename;
        if (fileExistsAt(candidate)) {
            return candidate;
        }
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& filename) const
{
    return !fullPathForFilename(filename).empty();
}

// An empty file gives an empty vector; nullopt means it was not found or could not be opened.
std::optional<std::vector<unsigned char>> FileUtils::readBytes(const std::string& filename) const
{
    auto full = fullPathForFilename(filename);
    if (full.empty()) {
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::string> FileUtils::readText(const std::string& filename) const
{
    auto full = fullPathForFilename(filename);
    if (full.empty()) {
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& contents)
{
    auto dir = directoryOf(path);
    if (!dir.empty() && !createDirectory(dir)) {
        return false;
    }
    // Unique per write, so two writers of one file never share a half-written temporary.
    static std::atomic<unsigned> writes{0};
    // The temporary sits beside the target because rename cannot move a file between file systems.
    std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(++writes);
    {
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f) {
            return false;
        }
        bool ok = std::fwrite(contents.data(), 1, contents.size(), f) == contents.size();
        // The call stands before "&& ok" here and below so that it runs even after a failure;
        // otherwise fclose could be skipped and the handle leaked.
        ok = std::fflush(f) == 0 && ok;
        // The data must reach the disk before the rename, or a crash could leave the final name on
        // incomplete contents.
        ok = ::fsync(::fileno(f)) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
        if (!ok) {
            std::remove(temp.c_str());
            return false;
        }
    }
    // Replaces an existing target in one step, so readers see either the old contents or the new.
    // On failure the old file is untouched.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::string FileUtils::directoryOf(const std::string& path)
{
    auto slash = path.rfind('/');
    // "saves/a.json" gives "saves/", slash included; a bare "a.json" gives an empty string, and
    // writeFileAtomically then creates no folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace eng
