#pragma once

// The key every local file and every scrambled packaged asset is combined
// with. It is a setting: the environment variable QV_LOCAL_FILE_KEY, read
// once at start-up, overrides the default key when it holds exactly 36
// printable ASCII characters; anything else leaves the default. The build
// scrambles the packaged assets with the same setting, so a device and its
// packaged files must agree on it.

#include <string>

class QvLocalFileKey {
public:
    static constexpr size_t kLength = 36;
    static constexpr const char* kEnvironmentVariable = "QV_LOCAL_FILE_KEY";
    static const char* const kDefault;

    QvLocalFileKey() = delete;

    // The key in use: chosen on the first call and kept for the process.
    static const std::string& get();

    // The key a configured value gives: the value when it is valid, else the
    // default. Null means "not configured".
    static std::string choose(const char* configured);
    static bool isValid(const std::string& key);
};
