#include "QvTiledMap.h"

#include <cctype>
#include <cstdlib>

#include "EngFileUtils.h"

namespace {

// The value of attribute `name` inside one element's opening tag.
bool attribute(const std::string& tag, const std::string& name, std::string& value) {
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string::npos) {
        const bool startsWord = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
        size_t p = at + name.size();
        while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
        if (startsWord && p < tag.size() && tag[p] == '=') {
            ++p;
            while (p < tag.size() && std::isspace(static_cast<unsigned char>(tag[p]))) ++p;
            if (p < tag.size() && (tag[p] == '"' || tag[p] == '\'')) {
                const size_t end = tag.find(tag[p], p + 1);
                if (end == std::string::npos) return false;
                value = tag.substr(p + 1, end - p - 1);
                return true;
            }
            return false;
        }
        at += name.size();
    }
    return false;
}

// A whole number from 1 to 10000.
bool positive(const std::string& tag, const std::string& name, float& out) {
    std::string text;
    if (!attribute(tag, name, text) || text.empty() || text.size() > 5) return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    const int value = std::atoi(text.c_str());
    if (value < 1 || value > 10000) return false;
    out = static_cast<float>(value);
    return true;
}

}  // namespace

bool QvTiledMap::init() {
    if (_initialised) {
        return true;
    }
    eng::FileUtils* files = eng::FileUtils::get();
    std::string text;
    if (!files->getContents(files->fullPathForFilename(kTiledMapFile), text)) {
        return false;
    }
    // The sizes are attributes of the opening tag of the root element <map>.
    size_t start = text.find("<map");
    while (start != std::string::npos && start + 4 < text.size() &&
           !std::isspace(static_cast<unsigned char>(text[start + 4]))) {
        start = text.find("<map", start + 4);
    }
    if (start == std::string::npos) {
        return false;
    }
    const size_t end = text.find('>', start);
    if (end == std::string::npos) {
        return false;
    }
    const std::string tag = text.substr(start, end - start);
    eng::Size mapSize;
    eng::Size tileSize;
    if (!positive(tag, "width", mapSize.width) || !positive(tag, "height", mapSize.height) ||
        !positive(tag, "tilewidth", tileSize.width) || !positive(tag, "tileheight", tileSize.height)) {
        return false;
    }
    _mapSize = mapSize;
    _tileSize = tileSize;
    _initialised = true;
    return true;
}
