#pragma once

// Reads the packaged data files shipped with the app (plain, read-only).
// Names are relative to the root folder of the packaged files.

#include <string>

class QvPackagedFileUtil {
public:
    QvPackagedFileUtil() = delete;

    // The folder the names are taken from; empty means the working directory.
    static void setRootPath(const std::string& path);
    static const std::string& getRootPath();

    // The whole file into `out`; false (and `out` emptied) when it cannot be read.
    static bool readFile(const std::string& name, std::string& out);
};
