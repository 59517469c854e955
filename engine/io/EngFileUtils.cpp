/*
 * Works out the writable directory and the asset root on first use, and reads whole files into
 * memory. Both paths sit in the one shared instance, where an empty string means not settled yet,
 * and both end in '/' so that names can simply be appended. The public read methods all go through
 * _read(), which reports failures through _alert().
 */
#include "engine/io/EngFileUtils.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace eng {

namespace {

const char* const kAppFolder = "tidecrest";

// Adds '/' only when missing: "a/b" becomes "a/b/" and "a/b/" stays. An empty string becomes "/",
// so setWritablePath() turns one away first.
std::string withSeparator(std::string directory) {
    if (directory.empty() || directory.back() != '/') directory.push_back('/');
    return directory;
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Testing the first character rejects a relative value and an empty one alike; either falls
    // through to the next choice.
    if (xdg != nullptr && xdg[0] == '/') return withSeparator(xdg) + kAppFolder + "/";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return withSeparator(home) + ".local/share/" + kAppFolder + "/";
    return withSeparator(std::filesystem::temp_directory_path().string()) + kAppFolder + "/";
}

bool makeDirectory(const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    // Asks whether the directory is there now, because create_directories() also returns false
    // when it existed already.
    return std::filesystem::is_directory(directory, error);
}

}  // namespace

FileUtils* FileUtils::get() {
    static FileUtils utils;
    return &utils;
}

FileUtils::FileUtils() = default;

const std::string& FileUtils::getWritablePath() {
    if (_writablePath.empty()) {
        _writablePath = defaultWritablePath();
        // The path is kept even when this fails, so the alert comes once and later calls return
        // the same path.
        if (!makeDirectory(_writablePath)) _alert("cannot create the writable directory " + _writablePath);
    }
    return _writablePath;
}

bool FileUtils::setWritablePath(const std::string& directory) {
    if (directory.empty()) return false;
    const std::string path = withSeparator(directory);
    if (!makeDirectory(path)) return false;
    _writablePath = path;
    return true;
}

void FileUtils::setAssetRoot(const std::string& directory) { _assetRoot = withSeparator(directory); }

const std::string& FileUtils::getAssetRoot() {
    if (_assetRoot.empty()) {
        std::error_code error;
        const std::filesystem::path cwd = std::filesystem::current_path(error);
        _assetRoot = withSeparator(error ? std::string(".") : cwd.string());
    }
    return _assetRoot;
}

std::string FileUtils::fullPathForFilename(const std::string& filename) {
    if (!filename.empty() && filename[0] == '/') return filename;
    return getAssetRoot() + filename;
}

bool FileUtils::isFileExist(const std::string& fullPath) const {
    std::error_code error;
    return std::filesystem::is_regular_file(fullPath, error);
}

template <class Buffer>
bool FileUtils::_read(const std::string& fullPath, Buffer& out) {
    out.clear();
    // fopen() can succeed on a directory, so anything but a regular file is turned away first and
    // reported as not found.
    std::FILE* file = isFileExist(fullPath) ? std::fopen(fullPath.c_str(), "rb") : nullptr;
    if (file == nullptr) {
        if (_missingFileAlerts) _alert("file not found: " + fullPath);
        return false;
    }
    bool ok = true;
    char chunk[16384];
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, file);
        out.insert(out.end(), chunk, chunk + n);
        // A short read means end of file or an error, and ferror() tells which. 40000 bytes arrive
        // as 16384, 16384 and 7232.
        if (n < sizeof chunk) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    if (!ok) {
        // Bytes read before the error are dropped, so a caller does not mistake part of a file for
        // the whole.
        out.clear();
        if (_missingFileAlerts) _alert("cannot read " + fullPath);
    }
    return ok;
}

bool FileUtils::getContents(const std::string& fullPath, std::string& out) { return _read(fullPath, out); }

bool FileUtils::getContents(const std::string& fullPath, std::vector<unsigned char>& out) {
    return _read(fullPath, out);
}

Data* FileUtils::getDataFromFile(const std::string& fullPath) {
    std::vector<unsigned char> bytes;
    // The result is ignored: an unreadable file and an empty one both give an empty buffer, and
    // only the alert tells them apart.
    _read(fullPath, bytes);
    return Data::create(std::move(bytes));
}

void FileUtils::setAlertHandler(AlertHandler handler) { _alertHandler = std::move(handler); }

void FileUtils::_alert(const std::string& message) {
    if (_alertHandler) {
        _alertHandler(message);
    } else {
        std::fprintf(stderr, "eng::FileUtils: %s\n", message.c_str());
    }
}

void FileUtils::reset() {
    _writablePath.clear();
    _assetRoot.clear();
    _missingFileAlerts = true;
    _alertHandler = nullptr;
}

}  // namespace eng
