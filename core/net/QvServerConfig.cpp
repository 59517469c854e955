#include "core/net/QvServerConfig.h"

namespace {

std::string& gameServerURL() {
    static std::string url = QvServerConfig::kDefaultGameServerURL;
    return url;
}

std::string& statusServerURL() {
    static std::string url;
    return url;
}

// "http://host:port" of a URL: everything before the first '/' after the
// scheme; the whole text when it has no path.
std::string origin(const std::string& url) {
    const size_t scheme = url.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t path = url.find('/', hostStart);
    return path == std::string::npos ? url : url.substr(0, path);
}

}  // namespace

const std::string& QvServerConfig::getGameServerURL() { return gameServerURL(); }

void QvServerConfig::setGameServerURL(const std::string& url) { gameServerURL() = url; }

std::string QvServerConfig::getStatusServerURL() {
    if (!statusServerURL().empty()) {
        return statusServerURL();
    }
    return origin(gameServerURL()) + "/" + kStatusServerPath;
}

void QvServerConfig::setStatusServerURL(const std::string& url) { statusServerURL() = url; }
