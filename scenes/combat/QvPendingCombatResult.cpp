/*
 * Stores undelivered battle results in a local JSON file and sends them again one after another.
 * keep() turns a request's form string into pairs and adds them to the file, and sendKept() hands
 * the playing account's first entry to the remote API with Sender as the target. Sender::onAnswer
 * removes the answered entry, applies its data and calls sendKept() again, so the answers drive
 * the chain until nothing is left or a send fails. The list is read from the file for each
 * operation and not cached; what stays in memory is the identity of the result on its way.
 */
#include "scenes/combat/QvPendingCombatResult.h"

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvRemoteAPIParam.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/base/EngObject.h"
#include "engine/io/EngFileUtils.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Checked when a result is stored and again when the file is read, so an entry that names another
// endpoint is never sent.
bool keptEndpoint(const std::string& endpoint) {
    return endpoint == "combat_result.php" || endpoint == "quill_combat_result.php";
}

// Gives 0 to 15, or -1 for a character that is no hex digit; decodeForm relies on the -1 to leave
// a malformed escape as it stands.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The key=value pairs of a form-encoded string, values %XX-decoded.
Pairs decodeForm(const std::string& form) {
    Pairs pairs;
    size_t start = 0;
    // An empty form gives no pairs. The <= lets a trailing '&' give one last empty pair: in "a=1&"
    // the second round starts at 4, which equals the size.
    while (start <= form.size() && !form.empty()) {
        // find gives npos for the last item; min turns that into the end of the string, and start
        // = end + 1 then ends the loop.
        const size_t end = std::min(form.find('&', start), form.size());
        const std::string item = form.substr(start, end - start);
        const size_t equals = item.find('=');
        std::string value;
        const std::string raw = equals == std::string::npos ? std::string() : item.substr(equals + 1);
        for (size_t i = 0; i < raw.size(); ++i) {
            // The bounds check makes sure both digits exist before they are read. "%41" gives high
            // 4 and low 1, so 65, the letter A; "%4" or "%zz" is copied unchanged, and so is a
            // '+'.
            const int high = raw[i] == '%' && i + 2 < raw.size() ? hexValue(raw[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(raw[i + 2]) : -1;
            if (low >= 0) {
                value += static_cast<char>(high * 16 + low);
                i += 2;
            } else {
                value += raw[i];
            }
        }
        // Without an '=' the substr takes the whole item as the key, and the value is empty.
        pairs.emplace_back(item.substr(0, equals), value);
        start = end + 1;
    }
    return pairs;
}

struct stKept {
    int32_t owner = 0;  // the account that fought the battle
    std::string endpoint;
    Pairs params;  // without the session

    // Owner, endpoint and cid together identify a battle. The result is empty when no cid was
    // stored, and two such entries of one owner and endpoint count as the same battle.
    std::string cid() const {
        for (const auto& pair : params) {
            if (pair.first == "cid") return pair.second;
        }
        return std::string();
    }
};

// 0 stands for no known account: keep() refuses then and sendKept() does nothing.
int32_t playingUID() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    return r != nullptr && r->gameData != nullptr ? r->gameData->getEgoUID() : 0;
}

// The kept results; a file that cannot be read holds none.
std::vector<stKept> readKept() {
    std::vector<stKept> kept;
    rapidjson::Document file;
    if (!QvJSONFileUtil::readFile(eng::FileUtils::get()->getWritablePath() + QvPendingCombatResult::kFile, file,
                                  true) ||
        !file.IsObject()) {
        return kept;
    }
    const auto results = file.FindMember("results");
    if (results == file.MemberEnd() || !results->value.IsArray()) {
        return kept;
    }
    // A malformed entry is skipped by itself and the others are still read. As writeKept stores
    // just what was read, a skipped entry is gone from the file after the next write.
    for (const rapidjson::Value& result : results->value.GetArray()) {
        stKept one;
        const auto params = result.IsObject() ? result.FindMember("params") : result.MemberEnd();
        if (!result.IsObject() || !QvJSONReadUtil::readInt(result, "owner", one.owner) || one.owner == 0 ||
            !QvJSONReadUtil::readString(result, "endpoint", one.endpoint) || !keptEndpoint(one.endpoint) ||
            params == result.MemberEnd() || !params->value.IsArray()) {
            continue;
        }
        // One bad pair discards the whole result, so a request with some of its parameters missing
        // is not sent.
        bool whole = true;
        for (const rapidjson::Value& pair : params->value.GetArray()) {
            if (!pair.IsArray() || pair.Size() != 2 || !pair[0].IsString() || !pair[1].IsString()) {
                whole = false;
                break;
            }
            // The explicit length keeps text with a zero byte whole, which a decoded "%00" can
            // produce.
            one.params.emplace_back(std::string(pair[0].GetString(), pair[0].GetStringLength()),
                                    std::string(pair[1].GetString(), pair[1].GetStringLength()));
        }
        if (whole) {
            kept.push_back(std::move(one));
        }
    }
    return kept;
}

// The file holds `kept`; none left, no file.
bool writeKept(const std::vector<stKept>& kept) {
    if (kept.empty()) {
        QvJSONFileUtil::deleteFile(QvPendingCombatResult::kFile);
        return true;
    }
    rapidjson::Document file(rapidjson::kObjectType);
    rapidjson::Document::AllocatorType& a = file.GetAllocator();
    // Passing the allocator makes rapidjson copy the characters, so the document does not depend
    // on the strings in kept.
    const auto text = [&a](const std::string& s) {
        return rapidjson::Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
    };
    rapidjson::Value results(rapidjson::kArrayType);
    for (const stKept& one : kept) {
        rapidjson::Value params(rapidjson::kArrayType);
        for (const auto& pair : one.params) {
            // PushBack and AddMember move their argument and leave it null, so each value is
            // filled before it is added and made afresh in every round.
            rapidjson::Value item(rapidjson::kArrayType);
            item.PushBack(text(pair.first), a);
            item.PushBack(text(pair.second), a);
            params.PushBack(item, a);
        }
        rapidjson::Value result(rapidjson::kObjectType);
        result.AddMember("owner", one.owner, a);
        result.AddMember("endpoint", text(one.endpoint), a);
        result.AddMember("params", params, a);
        results.PushBack(result, a);
    }
    file.AddMember("results", results, a);
    return QvJSONFileUtil::writeFileToLocal(QvPendingCombatResult::kFile, file);
}

// The answer's target: it lives for the process and holds itself while a
// re-send is on its way.
class Sender : public eng::Object {
public:
    static Sender* get() {
        static Sender* sender = new Sender();
        return sender;
    }

    // True from sendKept() until onAnswer(); it keeps a second request from overwriting the three
    // fields below, which identify the entry to remove.
    bool busy = false;
    int32_t owner = 0;  // of the result on its way
    std::string endpoint;
    std::string cid;

    void onAnswer(int status, rapidjson::Document& answer) {
        // Cleared first, because sendKept() at the end returns at once while it is set.
        busy = false;
        int error = 0;
        // Without a readable "error" number the entry stays, and the chain stops here, so a
        // failing server is not asked again straight away.
        if (status != 0 || !answer.IsObject() || !QvJSONReadUtil::readInt(answer, "error", error)) {
            return;  // kept for the next time
        }
        // Answered, taken or refused: it goes from the file.
        std::vector<stKept> kept = readKept();
        // The list was read anew because keep() may have changed the file during the request; the
        // entry is therefore found by its identity and not by position.
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [this](const stKept& one) {
                                      return one.owner == owner && one.endpoint == endpoint && one.cid() == cid;
                                  }),
                   kept.end());
        writeKept(kept);
        QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
        QvGameData* data = r != nullptr ? r->gameData : nullptr;
        // The account may have changed while the request was on its way, and another player's data
        // must not be overwritten. A negative error applies nothing, though the entry is already
        // removed.
        if (error >= 0 && data != nullptr && data->getEgoUID() == owner) {
            if (auto user = answer.FindMember("user"); user != answer.MemberEnd() && user->value.IsObject()) {
                data->updateUserInfoFromJSON(user->value);
            }
            if (auto army = answer.FindMember("army");
                army != answer.MemberEnd() && (army->value.IsObject() || army->value.IsArray())) {
                data->updateArmyInfoFromJSON(army->value, true);
            }
        }
        QvPendingCombatResult::sendKept();  // the account's next one
    }
};

}  // namespace

namespace QvPendingCombatResult {

bool keep(const std::string& endpoint, const std::string& paramString) {
    const int32_t owner = playingUID();
    if (!keptEndpoint(endpoint) || owner == 0) {
        return false;
    }
    stKept one;
    one.owner = owner;
    one.endpoint = endpoint;
    for (auto& pair : decodeForm(paramString)) {
        if (pair.first != "session") {
            one.params.push_back(std::move(pair));
        }
    }
    std::vector<stKept> kept = readKept();
    // A result of the same battle replaces the one kept before.
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&one](const stKept& other) {
                                  return other.owner == one.owner && other.endpoint == one.endpoint &&
                                         other.cid() == one.cid();
                              }),
               kept.end());
    // Added at the end, while sendKept() takes the first match: older results go first, and a
    // replaced one moves to the back.
    kept.push_back(std::move(one));
    return writeKept(kept);
}

// Counts results of any account, so it can be true while sendKept() finds nothing for the one
// playing.
bool isKept() { return !readKept().empty(); }

void sendKept() {
    Sender* sender = Sender::get();
    QvSharedInstanceManager* r = QvSharedInstanceManager::peekInstance();
    const int32_t uid = playingUID();
    if (sender->busy || r == nullptr || r->gameData == nullptr || uid == 0) {
        return;
    }
    const std::vector<stKept> kept = readKept();
    const auto mine = std::find_if(kept.begin(), kept.end(), [uid](const stKept& one) { return one.owner == uid; });
    if (mine == kept.end()) {
        return;  // another account's results wait for it
    }
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(mine->endpoint);
    param->addString("session", r->gameData->session);
    for (const auto& pair : mine->params) {
        param->addString(pair.first, pair.second);
    }
    param->setCallback(qv_remoteapi_selector(Sender::onAnswer));
    param->setCallbackTarget(sender);
    // A failure keeps it for the next time, without a second disconnection.
    param->setReloadOnError(false);
    param->setRetryCount(0);
    // Set before the call, so onAnswer finds them however early it comes. They are copies, because
    // mine points into the local list.
    sender->busy = true;
    sender->owner = uid;
    sender->endpoint = mine->endpoint;
    sender->cid = mine->cid();
    QvRemoteAPI::call(param);
}

}  // namespace QvPendingCombatResult
