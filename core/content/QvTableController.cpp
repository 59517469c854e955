/*
 * Loads the game tables from a cached or packaged JSON document, asks the server what has changed
 * and merges the differing tables into the cache. Without a cached document, loadTable() requests
 * all tables at once; otherwise the steps are total version, version list and then only the tables
 * that differ. Each answer handler either sends the next request or finishes in onTableLoaded() or
 * onTableLoadedFailed(), which restore the read timeout, end the load and report through
 * _deliver(). The handlers share _cachedDocument, which a download replaces only after it was
 * written to the file.
 */
#include "core/content/QvTableController.h"

#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvServerConfig.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngFileUtils.h"
#include "engine/io/EngHttpClient.h"
#include "logic/tables/QvTable.h"

#include <cstdint>
#include <map>
#include <utility>

namespace {

// Only the initial size of the parser's stack; rapidjson enlarges it when a document needs more.
const size_t kParseStackCapacity = 1024;
const char* const kVersionTable = "version";

// The string "name" of a table element, or null when it has none.
const rapidjson::Value* elementName(const rapidjson::Value& element) {
    if (!element.IsObject()) {
        return nullptr;
    }
    const auto name = element.FindMember("name");
    if (name == element.MemberEnd() || !name->value.IsString()) {
        return nullptr;
    }
    return &name->value;
}

bool hasName(const rapidjson::Value& element, const rapidjson::Value& name) {
    const rapidjson::Value* own = elementName(element);
    // An element without a string name matches nothing; otherwise rapidjson compares length and
    // content.
    return own != nullptr && *own == name;
}

std::string nameOf(const rapidjson::Value& name) { return std::string(name.GetString(), name.GetStringLength()); }

// An integer member of an object; false when absent or of another type.
bool integerMember(const rapidjson::Value& object, const char* key, int64_t& out) {
    if (!object.IsObject()) {
        return false;
    }
    const auto member = object.FindMember(key);
    // Only whole JSON numbers pass: 14 does, while 14.0 and "14" do not. On failure the output
    // keeps the caller's value.
    if (member == object.MemberEnd() || !member->value.IsInt64()) {
        return false;
    }
    out = member->value.GetInt64();
    return true;
}

// The "data" of a version table lists the tables as objects; one that lists
// none describes no document.
bool listsTables(const rapidjson::Value& versionTable) {
    // The argument must already be known to be an object, since FindMember requires one. Callers
    // make sure of it through elementName() or integerMember().
    const auto data = versionTable.FindMember("data");
    if (data == versionTable.MemberEnd() || !data->value.IsArray()) {
        return false;
    }
    for (const rapidjson::Value& entry : data->value.GetArray()) {
        if (entry.IsObject()) {
            return true;
        }
    }
    return false;
}

// An array of elements of which at least one is a named table, and whose
// version tables list tables.
bool isTableDocument(const rapidjson::Value& document) {
    if (!document.IsArray()) {
        return false;
    }
    bool named = false;
    for (const rapidjson::Value& element : document.GetArray()) {
        const rapidjson::Value* name = elementName(element);
        if (name == nullptr) {
            // Elements without a name are passed over and do not spoil the document; they just do
            // not count as a table.
            continue;
        }
        if (nameOf(*name) == kVersionTable && !listsTables(element)) {
            return false;
        }
        named = true;
    }
    return named;
}

// The total version of a cached document: the "version" of its version
// table, 0 without one.
int64_t totalVersion(const rapidjson::Value& document) {
    for (const rapidjson::Value& element : document.GetArray()) {
        const rapidjson::Value* name = elementName(element);
        if (name != nullptr && nameOf(*name) == kVersionTable) {
            int64_t version = 0;
            // The first version table decides, even when its version is absent or not an integer;
            // the result is then 0.
            return integerMember(element, "version", version) ? version : 0;
        }
    }
    return 0;
}

bool readTableDocument(const std::string& path, rapidjson::Document& out) {
    // Parsed into a local document, so a failed read leaves the caller's untouched. Swap exchanges
    // the allocators too, so the values keep the memory they live in.
    rapidjson::Document document(nullptr, kParseStackCapacity);
    if (!QvJSONFileUtil::readFile(path, document, true) || !isTableDocument(document)) {
        return false;
    }
    out.Swap(document);
    return true;
}

// Acts on the shared HTTP client and so on other requests as well, which is why both ways of
// ending a load set the normal value again.
void setReadTimeout(int seconds) { eng::HttpClient::getInstance()->setTimeoutForRead(seconds); }

// Asks isInstanciated() first, because sharedInstance() would create a registry, for example while
// the old one is being torn down.
QvTable* tables() {
    return QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->table : nullptr;
}

}  // namespace

MSG_onTableLoaded* MSG_onTableLoaded::create(int error) {
    auto* payload = new MSG_onTableLoaded();
    payload->autorelease();
    payload->seterror(error);
    return payload;
}

QvTableController::QvTableController() : _cachedDocument(nullptr, kParseStackCapacity) {}

QvTableController::~QvTableController() {
    if (_target != nullptr) {
        _target->release();
    }
}

// False means that the arguments were null or another target is still waiting, and the selector
// will not be called for this request. True only means accepted: when no request can be sent, the
// target has already received its -1 before this returns.
bool QvTableController::loadTable(eng::Object* target, eng::SEL_CallFuncO selector) {
    if (target == nullptr || selector == nullptr || _target != nullptr) {
        return false;
    }
    // Keeps the target alive while answers are pending. The matching release is in _deliver(),
    // clearCallback() or the destructor.
    target->retain();
    _target = target;
    _selector = selector;
    // Reached after clearCallback() during a load: the target is gone but the requests go on, so a
    // second chain must not be started.
    if (_loading) {
        return true;  // the running load delivers to the new target
    }

    _loading = true;
    setReadTimeout(kLoadingReadTimeoutSec);
    _requested.clear();
    if (!_readCachedDocument()) {
        if (!_send("get_const_table_all.php", std::string(),
                   qv_remoteapi_selector(QvTableController::onUpdateAllTableReceived))) {
            onTableLoadedFailed();
        }
        return true;
    }
    // The cached tables go in before the post because its observers read the old state from the
    // registry's table; after the update that state is overwritten.
    if (QvTable* table = tables()) {
        table->loadFromJSON(_cachedDocument);
    }
    eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnReadOldTable);
    // Observers ran during the post above, so _loading is checked again: if the load has ended
    // meanwhile, no request is sent for it.
    if (_loading && !_send("get_const_table_ver.php", kVersionTable,
                           qv_remoteapi_selector(QvTableController::onTotalVersionReceived))) {
        onTableLoadedFailed();
    }
    return true;
}

void QvTableController::clearCallback() {
    eng::Object* target = _target;
    // The members are emptied before the release, which may destroy the target; a nested call from
    // its destructor then finds nothing to release twice.
    _target = nullptr;
    _selector = nullptr;
    if (target != nullptr) {
        target->release();
    }
}

bool QvTableController::_readCachedDocument() {
    // The writable copy comes first, as it holds earlier downloads; the packaged one serves only
    // when that copy is missing or no table document.
    const std::string local = eng::FileUtils::get()->getWritablePath() + kFileName;
    if (readTableDocument(local, _cachedDocument)) {
        _cacheParsed = true;
        return true;
    }
    const std::string packaged = eng::FileUtils::get()->fullPathForFilename(kFileName);
    if (readTableDocument(packaged, _cachedDocument)) {
        // A failed store is noticed at the next start, which reads the
        // packaged copy again.
        QvJSONFileUtil::writeFileToLocal(kFileName, _cachedDocument);
        _cacheParsed = true;
        return true;
    }
    _cacheParsed = false;
    return false;
}

bool QvTableController::_send(const char* endpoint, const std::string& tables, SEL_QvRemoteAPICallback answer) {
    const std::string& url = QvServerConfig::getGameServerURL();
    if (url.empty()) {
        // No request was made and so no answer will come: the caller has to end the load itself,
        // or _loading would stay set.
        return false;
    }
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    param->setUrl(url);
    param->setAPIName(endpoint);
    if (!tables.empty()) {
        param->addString("table", tables);
    }
    param->setCallback(answer);
    param->setCallbackTarget(this);
    QvRemoteAPI::call(param);
    return true;
}

void QvTableController::onUpdateAllTableReceived(int status, rapidjson::Document& document) {
    // The order matters: the document is written only after status and shape have passed, and a
    // failed write leaves the cached document as it was.
    if (status != 0 || !isTableDocument(document) || !QvJSONFileUtil::writeFileToLocal(kFileName, document)) {
        onTableLoadedFailed();
        return;
    }
    // What was stored, without reading the file back.
    _cachedDocument.Swap(document);
    _cacheParsed = true;
    onTableLoaded();
}

void QvTableController::onTotalVersionReceived(int status, rapidjson::Document& document) {
    if (status != 0 || !_cacheParsed) {
        onTableLoadedFailed();
        return;
    }
    int64_t serverVersion = 0;
    if (!integerMember(document, "version", serverVersion)) {
        onTableLoadedFailed();
        return;
    }
    // Tested for equality and not for "newer", so a server that went back from 14 to 13 also leads
    // to an update.
    if (serverVersion == totalVersion(_cachedDocument)) {
        onTableLoaded();
        return;
    }
    if (!_send("get_const_table.php", kVersionTable, qv_remoteapi_selector(QvTableController::onVersionListReceived))) {
        onTableLoadedFailed();
    }
}

void QvTableController::onVersionListReceived(int status, rapidjson::Document& document) {
    if (status != 0 || !_cacheParsed || !document.IsArray() || document.Empty()) {
        onTableLoadedFailed();
        return;
    }
    const rapidjson::Value& versionTable = document[0];
    int64_t ownVersion = 0;
    // The version table is expected as the first element. A successful read also proves that it is
    // an object, which listsTables() relies on.
    if (!integerMember(versionTable, "version", ownVersion)) {
        onTableLoadedFailed();
        return;
    }
    if (!listsTables(versionTable)) {
        onTableLoadedFailed();
        return;
    }
    const auto data = versionTable.FindMember("data");

    // Ascending byte order of the names (char_traits<char> compares as unsigned).
    std::map<std::string, int64_t> server;
    for (const rapidjson::Value& entry : data->value.GetArray()) {
        if (!entry.IsObject()) {
            continue;
        }
        const auto id = entry.FindMember("id");
        int64_t version = 0;
        if (id == entry.MemberEnd() || !id->value.IsString() || !integerMember(entry, "version", version)) {
            continue;
        }
        const std::string name = nameOf(id->value);
        // A name with a comma cannot be asked for in a list joined by commas.
        if (name.empty() || name.find(',') != std::string::npos) {
            continue;
        }
        // When an id is listed twice, the last entry counts.
        server[name] = version;
    }
    // The version table takes part under its own name and is requested like the others when its
    // number differs.
    server[kVersionTable] = ownVersion;

    std::map<std::string, int64_t> local;
    for (const rapidjson::Value& element : _cachedDocument.GetArray()) {
        const rapidjson::Value* name = elementName(element);
        int64_t version = 0;
        if (name != nullptr && integerMember(element, "version", version)) {
            // emplace keeps the first of several elements with one name, the same one that the
            // merge later replaces.
            local.emplace(nameOf(*name), version);
        }
    }

    _requested.clear();
    std::string list;
    for (const auto& [name, version] : server) {
        const auto own = local.find(name);
        // With a:2, b:1, version:7 on the server and a:1, b:1, version:6 here, the list becomes
        // "a,version". Tables known only locally are neither requested nor removed.
        if (own == local.end() || own->second != version) {
            _requested.insert(name);
            list += (list.empty() ? "" : ",") + name;
        }
    }
    if (list.empty()) {
        onTableLoaded();
        return;
    }
    if (!_send("get_const_table.php", list, qv_remoteapi_selector(QvTableController::onUpdateTableReceived))) {
        onTableLoadedFailed();
    }
}

void QvTableController::onUpdateTableReceived(int status, rapidjson::Document& document) {
    if (status != 0 || !_cacheParsed || !document.IsArray()) {
        onTableLoadedFailed();
        return;
    }
    // The version table describes the tables asked for with it; it is kept
    // only when every one of them came, so that a table left out is asked
    // for again at the next check.
    std::set<std::string> missing = _requested;
    // The version table itself is not waited for: without it the other tables are still merged and
    // the old version stays.
    missing.erase(kVersionTable);
    for (const rapidjson::Value& element : document.GetArray()) {
        if (const rapidjson::Value* name = elementName(element)) {
            missing.erase(nameOf(*name));
        }
    }

    // Merged into a copy, which replaces the cached document once stored.
    rapidjson::Document merged(nullptr, kParseStackCapacity);
    merged.CopyFrom(_cachedDocument, merged.GetAllocator());
    for (const rapidjson::Value& element : document.GetArray()) {
        const rapidjson::Value* name = elementName(element);
        // If "item", "shop" and "version" were requested and "item" did not come, "shop" is merged
        // but "version" is skipped, so the stored total version stays behind the server's.
        if (name == nullptr || (!missing.empty() && nameOf(*name) == kVersionTable)) {
            continue;
        }
        // Copied with the allocator of the merged document, because the answer's memory belongs to
        // the caller and may go before the cache does.
        rapidjson::Value copy(element, merged.GetAllocator());
        bool replaced = false;
        for (rapidjson::Value& old : merged.GetArray()) {
            if (hasName(old, *name)) {
                old = copy;  // moves
                replaced = true;
                // The assignment left the copy null, so the loop must stop at the first match; a
                // second one would be overwritten with null.
                break;
            }
        }
        if (!replaced) {
            merged.PushBack(copy, merged.GetAllocator());
        }
    }
    // Stored only as a document the next start reads back.
    if (!isTableDocument(merged) || !QvJSONFileUtil::writeFileToLocal(kFileName, merged)) {
        onTableLoadedFailed();
        return;
    }
    _cachedDocument.Swap(merged);
    onTableLoaded();
}

// Also the end for tables that were already current: they are loaded again and announced as new,
// so observers get the notification in both cases.
void QvTableController::onTableLoaded() {
    setReadTimeout(kReadTimeoutSec);
    _loading = false;
    QvTable* table = tables();
    // Evaluated left to right: without a parsed cache or a table nothing is loaded, the
    // notification is left out and the target gets -1.
    const bool loaded = _cacheParsed && table != nullptr && table->loadFromJSON(_cachedDocument);
    if (loaded) {
        eng::NotificationCenter::get()->postNotification(QvCoreNotifications::kOnReadNewTable);
    }
    _deliver(loaded ? 0 : -1);
}

void QvTableController::onTableLoadedFailed() {
    setReadTimeout(kReadTimeoutSec);
    _loading = false;
    _deliver(-1);
}

void QvTableController::_deliver(int error) {
    eng::Object* target = _target;
    const eng::SEL_CallFuncO selector = _selector;
    // Emptied before the call, so the selector may start the next load with loadTable(), which
    // refuses while a target is set.
    _target = nullptr;
    _selector = nullptr;
    if (target == nullptr) {
        return;
    }
    // Skipped when this controller held the last reference (its owner let go).
    if (selector != nullptr && target->getReferenceCount() > 1) {
        (target->*selector)(MSG_onTableLoaded::create(error));
    }
    // Balances that retain and may destroy the target, so it has to come after the call.
    target->release();
}
