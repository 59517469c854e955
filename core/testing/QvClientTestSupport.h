#pragma once

// Test support for the client core: a fresh service registry with tables
// from a small document, a stopped local clock, a writable directory of the
// test's own, and a recorder of posted notifications.

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/testing/QvJSONFixture.h"
#include "core/text/QvClock.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngMainQueue.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngObject.h"
#include "engine/io/EngFileUtils.h"
#include "engine/io/EngHttpClient.h"
#include "engine/nodes/EngLayer.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace qvtest {

// An empty writable directory for one test, removed with its contents at the
// end; the engine's file settings go back to their defaults then.
class ScopedWritableDirectory {
public:
    ScopedWritableDirectory() {
        static int serial = 0;
        _path = (std::filesystem::temp_directory_path() /
                 ("qv_test_" + std::to_string(::getpid()) + "_" + std::to_string(++serial)))
                    .string();
        std::error_code error;
        std::filesystem::remove_all(_path, error);
        EXPECT_TRUE(eng::FileUtils::get()->setWritablePath(_path));
    }
    ~ScopedWritableDirectory() {
        std::error_code error;
        std::filesystem::remove_all(_path, error);
        eng::FileUtils::get()->reset();
    }
    ScopedWritableDirectory(const ScopedWritableDirectory&) = delete;
    ScopedWritableDirectory& operator=(const ScopedWritableDirectory&) = delete;

    // Ends in '/'.
    std::string path() const { return _path + "/"; }

private:
    std::string _path;
};

// One table element of a table document: {"name", "version", "data": rows}.
inline std::string tableElement(const std::string& name, const std::string& rowsJSON) {
    return "{\"name\":\"" + name + "\",\"version\":1,\"data\":" + rowsJSON + "}";
}

inline std::string document(const std::vector<std::string>& elements) { return jsonArray(elements); }

// Every test starts with a new registry and a clock stopped at a fixed time,
// and ends with both gone.
class RegistryTest : public ::testing::Test {
protected:
    static constexpr int64_t kLocalStart = 1700000000;  // seconds

    // Every test starts on a fresh registry and a fresh logic, whatever the
    // one before left in them.
    void SetUp() override {
        QvSharedInstanceManager::reset();
        QvVelkLogic::purgeInstance();
        _writable = std::make_unique<ScopedWritableDirectory>();
        QvClock::setFixedMicros(kLocalStart * 1000000);
    }
    void TearDown() override {
        // A request still in flight holds its caller, a service of this
        // registry, which would go on observing (and retrying) in the next
        // test: what is in flight ends first, what the main thread still has
        // queued is dropped.
        settleRequests();
        eng::MainQueue::get()->clear();
        QvSharedInstanceManager::reset();
        QvVelkLogic::purgeInstance();
        _writable.reset();
        QvClock::useSystemClock();
    }

    QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
    QvTable* table() { return QvSharedInstanceManager::sharedInstance()->table; }
    void loadTables(const std::vector<std::string>& elements) {
        ASSERT_TRUE(table()->loadFromJSONText(document(elements)));
    }
    // Makes getCurrentTimeSec() read `now` (the estimate lags the received time by 1 s).
    void setServerNow(uint32_t now) { gameData()->setServerTimeSec(now + 1); }
    static void advanceSeconds(double seconds) { QvClock::advanceMicros(static_cast<int64_t>(seconds * 1000000.0)); }

public:
    // A scene a test left running (a reload's loading scene) goes on sending
    // requests, and one still in flight keeps whoever asked: leave the scene,
    // then let what is in flight end unheard (answers a test held included).
    static void settleRequests() {
        eng::Director::get()->replaceScene(eng::Scene::create());
        eng::Director::get()->mainLoop(0.0f);
        eng::HttpClient::getInstance()->setHoldAnswers(false);
        endRequestsInFlight();
    }
    // Delivers the answers of every request in flight, then what they queued.
    static void waitForAnswers() {
        endRequestsInFlight();
        eng::MainQueue::get()->drain();
    }

private:
    // Waits (20 s at most) until no request is in flight, handing each answer over.
    static void endRequestsInFlight() {
        eng::HttpClient* http = eng::HttpClient::getInstance();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (http->getPendingCount() > 0 && std::chrono::steady_clock::now() < until) {
            // Answers whose delivery task a cleared main queue dropped are handed over too.
            if (eng::MainQueue::get()->drain() == 0 && http->deliverHeld() == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

private:
    std::unique_ptr<ScopedWritableDirectory> _writable;
};

// Records, in order, the names of the notifications it listens to.
class NotificationRecorder : public eng::Object {
public:
    explicit NotificationRecorder(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            eng::NotificationCenter::get()->addObserver(this, name, [this, name](eng::Object* payload) {
                posted.push_back(name);
                if (payload != nullptr) {
                    withPayload.push_back(name);
                }
            });
        }
    }
    ~NotificationRecorder() override { eng::NotificationCenter::get()->removeAllObservers(this); }

    std::vector<std::string> posted;
    std::vector<std::string> withPayload;
};

}  // namespace qvtest
