/*
 * Keeps the player's combat history in three places in step: a JSON array in memory, a file in the
 * writable path and the game data the dialogs read. init() loads the file and listens for two
 * notifications, one to read the file again and one to ask the server for news. An answer is
 * merged into the array by cid, passed to the game data, then trimmed and written back. A failed
 * read or a bad answer leaves what is already held untouched.
 */
#include "scenes/menu/QvCombatHistoryController.h"

#include <utility>

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvRemoteAPIParam.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngFileUtils.h"
#include "scenes/flow/QvSceneNotifications.h"

namespace {

using J = QvJSONReadUtil;

std::string filePath() { return eng::FileUtils::get()->getWritablePath() + QvCombatHistoryController::kFileName; }

// A file that parses but holds anything other than an array counts as unreadable, so callers may
// walk the result without a check.
bool readFile(rapidjson::Document& document) {
    return QvJSONFileUtil::readFile(filePath(), document, true) && document.IsArray();
}

// False for an entry that is no object or has no readable cid. The loops below skip such entries,
// so they also drop out when the file is rewritten.
bool recordCid(const rapidjson::Value& record, int32_t& cid) {
    return record.IsObject() && J::readInt(record, "cid", cid);
}

// The cached record of a cid, or null.
rapidjson::Value* findRecord(rapidjson::Value& cache, int32_t cid) {
    for (rapidjson::Value& record : cache.GetArray()) {
        int32_t known = 0;
        if (recordCid(record, known) && known == cid) {
            return &record;
        }
    }
    return nullptr;
}

// Sets the record's integer `key` to the new record's, when that is an integer.
void takeInt(rapidjson::Value& record, const rapidjson::Value& from, const char* key,
             rapidjson::Document::AllocatorType& allocator) {
    // An absent or non-integer value leaves the cached one alone, so a partial record from the
    // server can't erase a flag.
    const rapidjson::Value* value = J::member(from, key);
    if (value == nullptr || !value->IsInt()) {
        return;
    }
    auto it = record.FindMember(key);
    if (it != record.MemberEnd()) {
        it->value.SetInt(value->GetInt());
    } else {
        // The key is copied into the cache's allocator, as the name must live as long as the
        // record.
        record.AddMember(rapidjson::Value(key, allocator), rapidjson::Value(value->GetInt()), allocator);
    }
}

}  // namespace

QvCombatHistoryController::~QvCombatHistoryController() { uninit(); }

bool QvCombatHistoryController::init() {
    _loadFromDiskCache();
    // A repeated init() reads the file again but must not register the observers twice.
    if (!_observing) {
        eng::NotificationCenter* center = eng::NotificationCenter::get();
        center->addObserver(this, eng_callfuncO_selector(QvCombatHistoryController::_requestCombatHistoryData),
                            QvSceneNotifications::kOnRequestUpdateCombatHistory);
        center->addObserver(this, eng_callfuncO_selector(QvCombatHistoryController::_loadFromDiskCache),
                            QvSceneNotifications::kOnRequestLoadCombatHistoryCache);
        _observing = true;
    }
    return true;
}

// Called by the destructor too; the flag makes a second call do nothing.
void QvCombatHistoryController::uninit() {
    if (_observing) {
        eng::NotificationCenter* center = eng::NotificationCenter::get();
        center->removeObserver(this, QvSceneNotifications::kOnRequestUpdateCombatHistory);
        center->removeObserver(this, QvSceneNotifications::kOnRequestLoadCombatHistoryCache);
        _observing = false;
    }
}

void QvCombatHistoryController::_loadFromDiskCache(eng::Object*) {
    rapidjson::Document document;
    if (!readFile(document)) {
        return;
    }
    // Swapped only after a good read, so a missing or broken file keeps the current array.
    _cache.Swap(document);
    if (QvGameData* data = QvSharedInstanceManager::sharedInstance()->gameData) {
        data->updateCombatHistoryFromJSON(_cache);
    }
}

void QvCombatHistoryController::_requestCombatHistoryData(eng::Object*) {
    QvGameData* data = QvSharedInstanceManager::sharedInstance()->gameData;
    if (data == nullptr) {
        return;
    }
    const QvCombatHistoryInfo* history = data->getCombatHistoryInfo();
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setAPIName(kEndpoint);
    // Both ends of the range of cids already held go with the request.
    param->addInt("cid", history->getLastCID());
    param->addInt("min_cid", history->getFirstCID());
    if (!_firstRequest) {
        param->addInt("refresh", 1);
    }
    param->addString("session", data->session);
    param->setCallbackTarget(this);
    param->setCallback(qv_remoteapi_selector(QvCombatHistoryController::_onCombatHistoryReceived));
    QvRemoteAPI::call(param);
}

void QvCombatHistoryController::_onCombatHistoryReceived(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    // The error code is read only once the answer is known to be an object; a failed transfer ends
    // here without a message.
    if (status < 0 || !answer.IsObject() || !J::readInt(answer, "error", error)) {
        return;
    }
    if (error < 0) {
        if (QvCommonPacketController* errors = QvSharedInstanceManager::sharedInstance()->commonPacketController) {
            errors->HandleError(error);
        }
        return;
    }
    auto history = answer.FindMember("history");
    // A positive error code is dropped silently, unlike a negative one, which goes to the common
    // handler.
    if (error > 0 || history == answer.MemberEnd() || !history->value.IsArray()) {
        return;
    }
    QvGameData* data = QvSharedInstanceManager::sharedInstance()->gameData;
    if (data == nullptr) {
        return;
    }
    // The order matters: the game data must know the merged records before it can name the lowest
    // cid to keep.
    _mergeCombatHistoryData(_cache, history->value);
    data->updateCombatHistoryFromJSON(_cache);

    const int32_t limit = data->getCombatHistoryInfo()->getLastNthID(kKeptBeforeNewest);
    rapidjson::Document kept(rapidjson::kArrayType);
    for (rapidjson::Value& record : _cache.GetArray()) {
        int32_t cid = 0;
        if (recordCid(record, cid) && cid >= limit) {
            // Deep copies into the new document's own allocator, since the old array is given up
            // by the swap below.
            kept.PushBack(rapidjson::Value(record, kept.GetAllocator()), kept.GetAllocator());
        }
    }
    rapidjson::Document reread;
    // What was written is read back, so memory matches the file; if either step fails, the trimmed
    // copy is used and nothing is lost for this session.
    if (QvJSONFileUtil::writeFileToLocal(kFileName, kept) && readFile(reread)) {
        _cache.Swap(reread);
    } else {
        _cache.Swap(kept);
    }
    // Reached only after an answer was merged, so requests carry "refresh" from then on and not
    // after a failed first try.
    _firstRequest = false;
}

void QvCombatHistoryController::_mergeCombatHistoryData(rapidjson::Document& cache, rapidjson::Value& records) {
    if (!cache.IsArray()) {
        cache.SetArray();
    }
    if (!records.IsArray()) {
        return;
    }
    rapidjson::Document::AllocatorType& allocator = cache.GetAllocator();
    for (rapidjson::Value& record : records.GetArray()) {
        int32_t cid = 0;
        if (!recordCid(record, cid)) {
            continue;
        }
        // A known record takes over only the two flags that can change after the battle; its other
        // fields stay as first received. A cid repeated within one answer is found here as well,
        // so it isn't added twice.
        if (rapidjson::Value* known = findRecord(cache, cid)) {
            takeInt(*known, record, "revenge", allocator);
            takeInt(*known, record, "replay", allocator);
        } else {
            // Copied into the cache's allocator: the answer's goes with it.
            cache.PushBack(rapidjson::Value(record, allocator), allocator);
        }
    }
}

// Changes the file alone; the array in memory and the game data see the flag when the file is next
// loaded.
void QvCombatHistoryController::setRevengedOnDiskCache(int32_t cid) {
    rapidjson::Document file;
    if (!readFile(file)) {
        return;  // nothing read, nothing written over it
    }
    bool changed = false;
    for (rapidjson::Value& record : file.GetArray()) {
        int32_t known = 0;
        if (!recordCid(record, known) || known != cid) {
            continue;
        }
        auto revenge = record.FindMember("revenge");
        // Only an existing integer flag is set, and a record already at 1 doesn't cause a write.
        if (revenge != record.MemberEnd() && revenge->value.IsInt() && revenge->value.GetInt() != 1) {
            revenge->value.SetInt(1);
            changed = true;
        }
    }
    if (changed) {
        QvJSONFileUtil::writeFileToLocal(kFileName, file);
    }
}
