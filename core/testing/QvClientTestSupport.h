#pragma once

// Test support for the client core: a fresh service registry with tables
// from a small document, a stopped local clock, and a recorder of posted
// notifications.

#include "EngNotificationCenter.h"
#include "EngObject.h"
#include "QvClock.h"
#include "QvGameData.h"
#include "QvSharedInstanceManager.h"
#include "QvTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvtest {

// One table element of a table document: {"name", "version", "data": rows}.
inline std::string tableElement(const std::string& name, const std::string& rowsJSON) {
    return "{\"name\":\"" + name + "\",\"version\":1,\"data\":" + rowsJSON + "}";
}

inline std::string document(const std::vector<std::string>& elements) {
    std::string text = "[";
    for (size_t i = 0; i < elements.size(); ++i) {
        text += (i ? "," : "") + elements[i];
    }
    return text + "]";
}

// Every test starts with a new registry and a clock stopped at a fixed time,
// and ends with both gone.
class RegistryTest : public ::testing::Test {
protected:
    static constexpr int64_t kLocalStart = 1700000000;  // seconds

    void SetUp() override {
        QvSharedInstanceManager::purgeSharedInstance();
        QvClock::setFixedMicros(kLocalStart * 1000000);
    }
    void TearDown() override {
        QvSharedInstanceManager::purgeSharedInstance();
        QvClock::useSystemClock();
    }

    QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
    QvTable* table() { return QvSharedInstanceManager::sharedInstance()->table; }
    void loadTables(const std::vector<std::string>& elements) {
        ASSERT_TRUE(table()->loadFromJSONText(document(elements)));
    }
    static void advanceSeconds(double seconds) {
        QvClock::advanceMicros(static_cast<int64_t>(seconds * 1000000.0));
    }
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
