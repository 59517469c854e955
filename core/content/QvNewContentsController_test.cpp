/*
 * Tests the new marks through the registry's own controller, with real notifications and a real
 * local file. A test loads tables or posts a click and then checks up to three places: the
 * getters, the recorder of "changed" notifications and the stored file. Replacing the registry in
 * the middle of a test shows which marks survive in the file alone. The last test makes a second
 * controller beside the registry's to check that its observers end with it.
 */
#include "core/content/QvNewContentsController.h"

#include "core/QvCoreNotifications.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/testing/QvClientTestSupport.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/io/EngFileUtils.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;
using Ids = std::set<int>;

// Builds the shop element from bare ids: {1, 2} gives the rows [{"gid":1},{"gid":2}]. The other
// shop columns are left out, since these tests look only at the ids.
std::string shopTable(const std::vector<int>& gids) {
    std::string rows = "[";
    for (size_t i = 0; i < gids.size(); ++i) {
        rows += (i ? "," : "") + std::string("{\"gid\":") + std::to_string(gids[i]) + "}";
    }
    return qvtest::tableElement("shop", rows + "]");
}

class QvNewContentsControllerTest : public qvtest::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        eng::AutoreleasePool::framePool()->clear();  // services an earlier registry left to the pool
        recorder = new qvtest::NotificationRecorder({QvCoreNotifications::kOnNewContentsChanged});
    }
    void TearDown() override {
        // The recorder goes first, then the registry, then the pool: the controller may live on in
        // the pool until the clear, and it should be gone before the base class tears down.
        recorder->release();
        QvSharedInstanceManager::purgeSharedInstance();
        eng::AutoreleasePool::framePool()->clear();
        RegistryTest::TearDown();
    }

    // Asks the registry at every call, because restart() replaces the controller and a pointer
    // kept from before would dangle.
    static QvNewContentsController* marks() { return QvSharedInstanceManager::sharedInstance()->newContentsController; }
    static void post(const std::string& name, eng::Object* payload = nullptr) {
        eng::NotificationCenter::get()->postNotification(name, payload);
    }
    static Ids unread() {
        Ids ids = {-7};  // cleared by the getter
        marks()->getUnreadShopItem(ids);
        return ids;
    }
    static std::string filePath() { return eng::FileUtils::get()->getWritablePath() + "ContentsVersion.json"; }
    static void writeFile(const std::string& json) {
        rapidjson::Document document;
        document.Parse(json.c_str());
        // Written through the util, the file gets the scrambled form that the controller reads. A
        // failing ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(QvJSONFileUtil::writeFileToLocal("ContentsVersion.json", document));
    }
    // A new registry, which reads the file again. The old controller goes
    // with the pool that holds its last reference.
    static void restart() {
        QvSharedInstanceManager::purgeSharedInstance();
        eng::AutoreleasePool::framePool()->clear();
        QvSharedInstanceManager::sharedInstance();
    }
    // The tables as the table controller loads them, with its notification.
    void readTables(const std::vector<int>& gids, const char* notification) {
        // The tables must be loaded before the post, because the handlers take the shop ids from
        // the registry's table and not from the notification.
        loadTables({shopTable(gids)});
        post(notification);
    }
    void shown(const Ids& ids) { post(QvCoreNotifications::kOnReadShopItemList, MSG_onReadShopItemList::create(ids)); }

    qvtest::NotificationRecorder* recorder = nullptr;
};

TEST_F(QvNewContentsControllerTest, OpeningAListClearsItsBadgeForGood) {
    using Flag = std::function<bool()>;
    const struct {
        const char* notification;
        const char* key;
        // The lambdas call marks() when they run, so after a restart they ask the new controller.
        Flag isNew;
    } lists[] = {
        {QvCoreNotifications::kOnCrownButtonClicked, "UserRanking", [] { return marks()->isNewUserRanking(); }},
        {QvCoreNotifications::kOnClick_Achievement, "Achievement", [] { return marks()->isNewAchievement(); }},
        {QvCoreNotifications::kOnCombatButtonClicked, "Combat", [] { return marks()->isNewCombat(); }},
        {QvCoreNotifications::kOnOpenSinglePlayDialog, "SinglePlay", [] { return marks()->isNewSinglePlay(); }},
    };
    for (const auto& list : lists) {
        EXPECT_TRUE(list.isNew()) << list.key;  // a fresh install
    }
    for (size_t i = 0; i < std::size(lists); ++i) {
        SCOPED_TRACE(lists[i].key);
        recorder->posted.clear();
        post(lists[i].notification);
        post(lists[i].notification);  // every click tells, also the second
        EXPECT_EQ((Strings{QvCoreNotifications::kOnNewContentsChanged, QvCoreNotifications::kOnNewContentsChanged}),
                  recorder->posted);
        int stored = 0;
        EXPECT_TRUE(QvJSONFileUtil::getIntFromLocalJSONFile("ContentsVersion.json", lists[i].key, stored));
        EXPECT_EQ(1, stored);
        restart();
        for (size_t j = 0; j < std::size(lists); ++j) {
            // Flags opened in earlier rounds stay opened: after round i = 1 the lists 0 and 1 are
            // no longer new, while 2 and 3 still are.
            EXPECT_EQ(j > i, lists[j].isNew()) << lists[j].key;
        }
    }
}

TEST_F(QvNewContentsControllerTest, OpenedFlagsAreReadOnlyFromIntegers) {
    // One case for each key: 2 is above 0 and counts as opened, 0 and -1 do not, and the string
    // "1" is not an integer, so that flag stays at 0.
    writeFile(R"({"UserRanking":2,"Achievement":0,"Combat":"1","SinglePlay":-1})");
    restart();
    EXPECT_FALSE(marks()->isNewUserRanking());
    EXPECT_TRUE(marks()->isNewAchievement());
    EXPECT_TRUE(marks()->isNewCombat());
    EXPECT_TRUE(marks()->isNewSinglePlay());
}

TEST_F(QvNewContentsControllerTest, ShopItemsAddedByATableUpdateAreNewUntilShown) {
    readTables({1, 2}, QvCoreNotifications::kOnReadOldTable);
    readTables({1, 2, 501, 502}, QvCoreNotifications::kOnReadNewTable);
    EXPECT_EQ((Ids{501, 502}), unread());
    EXPECT_TRUE(marks()->isUnreadShopItem(501));
    EXPECT_FALSE(marks()->isUnreadShopItem(1));

    recorder->posted.clear();
    // 501 is unread and 7 is not; one real removal is enough for the single notification.
    shown({501, 7});
    EXPECT_EQ(Strings{QvCoreNotifications::kOnNewContentsChanged}, recorder->posted);
    EXPECT_EQ(Ids{502}, unread());
    // The next three posts must stay silent: an id already read, a payload of a foreign type and
    // no payload at all.
    shown({501});
    eng::Object* other = new eng::Object();
    post(QvCoreNotifications::kOnReadShopItemList, other);
    other->release();
    post(QvCoreNotifications::kOnReadShopItemList);
    EXPECT_EQ(Strings{QvCoreNotifications::kOnNewContentsChanged}, recorder->posted);  // nothing more was removed
    EXPECT_EQ(Ids{502}, unread());

    // The shop's own call tells in any case.
    marks()->setReadShopItem({502});
    EXPECT_EQ((Strings{QvCoreNotifications::kOnNewContentsChanged, QvCoreNotifications::kOnNewContentsChanged}),
              recorder->posted);
    EXPECT_TRUE(unread().empty());
}

TEST_F(QvNewContentsControllerTest, CurrentTablesAddNothingAndAFirstStartMarksEverything) {
    readTables({1, 2}, QvCoreNotifications::kOnReadOldTable);
    readTables({1, 2}, QvCoreNotifications::kOnReadNewTable);
    EXPECT_TRUE(unread().empty());
    EXPECT_TRUE(std::ifstream(filePath()).good());  // the list is stored even when nothing was added

    // Items already unread stay; a start without cached tables marks all.
    writeFile(R"({"unreadshopitem":[9]})");
    restart();
    // No old-table notification follows the restart, so the baseline is empty and both 1 and 2
    // join the stored 9.
    readTables({1, 2}, QvCoreNotifications::kOnReadNewTable);
    EXPECT_EQ((Ids{1, 2, 9}), unread());
}

TEST_F(QvNewContentsControllerTest, ScreenMarksAreStoredAndZeroUntilThen) {
    EXPECT_EQ(0, marks()->getLastReadClanBoardSN());
    EXPECT_EQ(0, marks()->getLastClanState());
    EXPECT_EQ(0u, marks()->getLastEventDCOpenedTime());
    EXPECT_EQ(0, marks()->getLastEventDCOpenedVersion());
    EXPECT_FALSE(std::ifstream(filePath()).good());  // getters write nothing

    marks()->setLastReadClanBoardSN(812);
    marks()->setLastClanState(3);
    // 4000000000 is above the largest 32-bit int, 2147483647, so the time survives only if it is
    // stored and read as unsigned.
    marks()->setLastEventDCOpenedInfo(4000000000u, 14);
    post(QvCoreNotifications::kOnCombatButtonClicked);
    restart();
    EXPECT_EQ(812, marks()->getLastReadClanBoardSN());
    EXPECT_EQ(3, marks()->getLastClanState());
    EXPECT_EQ(4000000000u, marks()->getLastEventDCOpenedTime());
    EXPECT_EQ(14, marks()->getLastEventDCOpenedVersion());
    EXPECT_FALSE(marks()->isNewCombat());  // the setters kept each other's keys
}

TEST_F(QvNewContentsControllerTest, UnreadableFileReadsAsNoMarks) {
    // Four ways to be unreadable: JSON that was never scrambled, bytes that are no JSON, a
    // scrambled array where an object is needed, and a scrambled object whose known keys hold
    // values of the wrong type.
    for (const std::string& bytes :
         {std::string("{\"Combat\":1}"), std::string("\x13\x37junk"), QvJSONFileUtil::xor_func("[1,2]"),
          QvJSONFileUtil::xor_func(R"({"unreadshopitem":{"a":1},"LastClanState":"2"})")}) {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the restart reads them; trunc drops the file that the setter made in the round before.
        std::ofstream(filePath(), std::ios::binary | std::ios::trunc) << bytes;
        restart();
        EXPECT_TRUE(marks()->isNewCombat());
        EXPECT_TRUE(unread().empty());
        EXPECT_FALSE(marks()->isUnreadShopItem(1));
        EXPECT_EQ(0, marks()->getLastClanState());
        marks()->setLastClanState(5);  // the first setter makes a file that reads
        EXPECT_EQ(5, marks()->getLastClanState());
    }
}

TEST_F(QvNewContentsControllerTest, GoneControllerHearsNothing) {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    // Makes sure the registry's controller exists before the count, so that its observers are
    // already part of it.
    marks();
    const int before = center->getObserverCount();
    eng::AutoreleasePool pool;
    // A pool of its own takes the reference that create() gives away, so the test decides when the
    // controller is destroyed.
    eng::AutoreleasePool::push(&pool);
    QvNewContentsController* own = QvNewContentsController::create();
    eng::AutoreleasePool::pop(&pool);
    // Seven is the number of observers that init() adds; a new one there has to be counted here
    // too.
    EXPECT_EQ(before + 7, center->getObserverCount());
    pool.clear();  // the last reference: the controller goes
    EXPECT_EQ(before, center->getObserverCount());
    (void)own;
    recorder->posted.clear();
    for (const char* name : {QvCoreNotifications::kOnCrownButtonClicked, QvCoreNotifications::kOnClick_Achievement,
                             QvCoreNotifications::kOnCombatButtonClicked, QvCoreNotifications::kOnOpenSinglePlayDialog,
                             QvCoreNotifications::kOnReadOldTable, QvCoreNotifications::kOnReadNewTable,
                             QvCoreNotifications::kOnReadShopItemList}) {
        post(name);
    }
    // Only the registry's controller answered, once per click.
    EXPECT_EQ(Strings(4, QvCoreNotifications::kOnNewContentsChanged), recorder->posted);
}

}  // namespace
