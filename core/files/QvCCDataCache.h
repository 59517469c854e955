#pragma once

// Raw bytes of packaged files (chiefly layout files) by relative path, read
// from the assets once and kept until cleared. The cache holds one reference
// on each buffer. Main thread only.

#include <map>
#include <string>

#include "engine/base/EngData.h"

class QvCCDataCache {
public:
    QvCCDataCache() = default;
    ~QvCCDataCache();
    QvCCDataCache(const QvCCDataCache&) = delete;
    QvCCDataCache& operator=(const QvCCDataCache&) = delete;

    // The cached bytes of the packaged file; read on the first call for the
    // path. A file that cannot be read is cached as an empty buffer. Valid
    // until the entry is cleared (retain it to keep it longer).
    eng::Data* getCCData(const std::string& path);
    bool isCCData(const std::string& path) const;
    // Drops one entry; nothing when the path is not cached.
    void clearCCData(const std::string& path);

private:
    std::map<std::string, eng::Data*> _data;
};
