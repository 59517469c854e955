/*
 * Loads whole files into reference-counted buffers and keeps them in a map under the path exactly
 * as the caller gave it. A repeated request returns the same object without another read, even if
 * the file has changed since, until the entry is cleared.
 */
#include "core/files/QvCCDataCache.h"

#include <utility>
#include <vector>

#include "engine/io/EngFileUtils.h"

QvCCDataCache::~QvCCDataCache() {
    for (auto& entry : _data) {
        entry.second->release();
    }
    _data.clear();
}

eng::Data* QvCCDataCache::getCCData(const std::string& path) {
    const auto it = _data.find(path);
    if (it != _data.end()) {
        return it->second;
    }
    eng::FileUtils* files = eng::FileUtils::get();
    std::vector<unsigned char> bytes;
    files->getContents(files->fullPathForFilename(path), bytes);  // empty when unreadable
    eng::Data* data = new eng::Data(std::move(bytes));            // the cache's reference
    _data.emplace(path, data);
    return data;
}

bool QvCCDataCache::isCCData(const std::string& path) const { return _data.count(path) != 0; }

void QvCCDataCache::clearCCData(const std::string& path) {
    const auto it = _data.find(path);
    if (it == _data.end()) {
        return;
    }
    // A caller that retained the buffer keeps it alive; the cache gives up its own reference.
    it->second->release();
    _data.erase(it);
}
