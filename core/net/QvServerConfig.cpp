#include "net/QvServerConfig.h"

namespace {

std::string& gameServerURL() {
    static std::string url = QvServerConfig::kDefaultGameServerURL;
    return url;
}

}  // namespace

const std::string& QvServerConfig::getGameServerURL() {
    return gameServerURL();
}

void QvServerConfig::setGameServerURL(const std::string& url) {
    gameServerURL() = url;
}
