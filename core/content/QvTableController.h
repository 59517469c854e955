#pragma once

// Keeps the game tables current: a copy of the table document lives in the
// scrambled local file "Table.json" (first taken from the packaged copy),
// is loaded into QvTable at once, checked against the server's total
// version, and brought up to date by downloading only the tables whose
// versions changed; without any copy the whole document is downloaded.
//
// One load runs at a time, from loadTable() until onTableLoaded() or
// onTableLoadedFailed(), which call the result selector once with an
// MSG_onTableLoaded. While a load runs the HTTP read time-out is 120 s; both
// endings put it back to 40 s. Posts "onReadOldTable" once the cached copy is
// loaded (its values may be stale) and "onReadNewTable" once a copy the
// server confirmed or sent is loaded.
//
// Every server answer and the cached file are checked before use: an answer
// of the wrong shape fails the load, and "Table.json" is only replaced by a
// complete, stored document, so a failed load leaves the file as it was.
// Main thread only.

#include "core/net/QvRemoteAPIParam.h"
#include "engine/base/EngObject.h"

#include <rapidjson/document.h>

#include <set>
#include <string>

// The result of a table load handed to the result selector; autoreleased.
class MSG_onTableLoaded : public eng::Object {
public:
    static MSG_onTableLoaded* create(int error);

    // 0 when the tables were loaded, -1 when the load failed.
    virtual int geterror() const { return _error; }
    virtual void seterror(int error) { _error = error; }

private:
    int _error = 0;
};

class QvTableController : public eng::Object {
public:
    static constexpr const char* kFileName = "Table.json";
    static constexpr int kLoadingReadTimeoutSec = 120;
    static constexpr int kReadTimeoutSec = 40;

    QvTableController();
    ~QvTableController() override;  // releases a stored target

    // Starts a load and returns true. False, doing nothing, when target or
    // selector is missing or a result is still owed to a target. When a load
    // whose callback was cleared is still running, the new target takes its
    // result instead of a second load starting. The target is retained until
    // the result is delivered; the selector runs only while something else
    // still holds the target.
    bool loadTable(eng::Object* target, eng::SEL_CallFuncO selector);
    // Forgets target and selector; a running load goes on and its result goes
    // to nobody.
    void clearCallback();

    // A load runs (its result may be owed to nobody).
    bool isLoading() const { return _loading; }
    // The last table document read from or written to "Table.json".
    const rapidjson::Document& getCachedDocument() const { return _cachedDocument; }

    // Answers of "get_const_table_all.php", "get_const_table_ver.php" and the
    // two kinds of "get_const_table.php" (the version table, then the
    // changed tables).
    void onUpdateAllTableReceived(int status, rapidjson::Document& document);
    void onTotalVersionReceived(int status, rapidjson::Document& document);
    void onVersionListReceived(int status, rapidjson::Document& document);
    void onUpdateTableReceived(int status, rapidjson::Document& document);

    // The two endings of a load.
    void onTableLoaded();
    void onTableLoadedFailed();

private:
    // Reads "Table.json" from the writable directory, else the packaged copy
    // (stored to the writable directory at once). False when neither holds a
    // table document.
    bool _readCachedDocument();
    // Sends a request for the tables named (empty: a GET of the endpoint);
    // false when nothing could be sent.
    bool _send(const char* endpoint, const std::string& tables, SEL_QvRemoteAPICallback answer);
    // Forgets the callback, then delivers the result to it.
    void _deliver(int error);

    rapidjson::Document _cachedDocument;
    bool _cacheParsed = false;       // _cachedDocument holds a table document
    eng::Object* _target = nullptr;  // retained
    eng::SEL_CallFuncO _selector = nullptr;
    bool _loading = false;
    std::set<std::string> _requested;  // tables asked for by the last update request
};
