#pragma once

#include <optional>
#include <string>
#include <vector>

namespace eng {

// Resolves relative resource paths through an ordered list of search paths and
// owns the writable directory. Paths passed in use '/' and are relative unless
// they start with '/'.
class FileUtils {
public:
    FileUtils();

    // The per-user writable directory, always ending in '/'. Created on demand.
    [[nodiscard]] const std::string& writablePath() const { return writablePath_; }
    void setWritablePath(const std::string& path);

    [[nodiscard]] const std::vector<std::string>& searchPaths() const { return searchPaths_; }
    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path, bool front = false);

    // The first existing file for a relative path through the search paths; the
    // path itself when absolute; empty when nothing exists. A relative path whose
    // ".." would leave the search paths is refused (logged).
    [[nodiscard]] std::string fullPathForFilename(const std::string& filename) const;

    [[nodiscard]] std::optional<std::string> readText(const std::string& filename) const;
    [[nodiscard]] std::optional<std::vector<unsigned char>> readBytes(const std::string& filename) const;

    [[nodiscard]] bool isFileExist(const std::string& filename) const;
    [[nodiscard]] static bool isAbsolutePath(const std::string& path);
    // Relative, and still inside whatever folder it is resolved in once "." and
    // ".." are folded: the only kind of path a document may name.
    [[nodiscard]] static bool staysInside(const std::string& path);
    // Whether a full path lies inside one of the search paths.
    [[nodiscard]] bool isUnderSearchPaths(const std::string& fullPath) const;
    // staysInside, or one log line naming the document and the refused path.
    static bool checkDocumentPath(const std::string& path, const std::string& document);
    [[nodiscard]] static bool isDirectoryExist(const std::string& path);
    [[nodiscard]] static bool fileExistsAt(const std::string& path);
    static bool createDirectory(const std::string& path);
    // Writes beside the target and renames over it, so readers never see half a file.
    static bool writeFileAtomically(const std::string& path, const std::string& contents);

    // Directory of a path with a trailing '/', or "" when it has none.
    [[nodiscard]] static std::string directoryOf(const std::string& path);

private:
    static std::string withSlash(std::string path);

    std::string writablePath_;
    std::vector<std::string> searchPaths_;
};

} // namespace eng
