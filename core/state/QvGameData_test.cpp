/*
 * Checks the player state held by the shared registry: profile and opponent parsing, change
 * notifications, the estimated server clock, opponent history, match mode records, and event
 * filters and labels. Profile tests push JSON through applyUser, then compare getters or the names
 * a recorder collected. Event tests assemble table rows as JSON text, load them, set the server
 * clock to a fixed time and then query sums, counts or labels. Most larger tests walk a table of
 * cases, so a new rule usually means a new row and not a new test.
 */
#include "core/state/QvGameData.h"

#include "core/QvCoreNotifications.h"
#include "core/testing/QvClientTestSupport.h"
#include "logic/tables/QvTableRows.h"

#include <rapidjson/document.h>

namespace {

using qvtest::NotificationRecorder;
using qvtest::parseJSON;
using qvtest::tableElement;

// Serves both as the list the recorders listen to and as the expected order when every profile
// value changes at once. Reordering it breaks that comparison, and a name left out would be posted
// without any test here noticing.
const std::vector<std::string> kProfileNotifications = {
    QvCoreNotifications::kOnChange_EgoNick,
    QvCoreNotifications::kOnChange_EgoExp,
    QvCoreNotifications::kOnChange_EgoCrown,
    QvCoreNotifications::kOnChange_EgoResource,
    QvCoreNotifications::kOnChange_ShieldEndTime,
    QvCoreNotifications::kOnChange_Gem,
    QvCoreNotifications::kOnChange_TutorialStep_Server,
    QvCoreNotifications::kOnChange_FirstPayment,
};

class QvGameDataTest : public qvtest::RegistryTest {
protected:
    // Asks gameData() on every call instead of keeping a pointer, because one test purges the
    // shared instance between cases and the next call has to reach the new state.
    void applyUser(const char* json) { gameData()->updateUserInfoFromJSON(parseJSON(json)); }
};

TEST_F(QvGameDataTest, UserObjectStoresItsValues) {
    // Gold, mana, shield and the cool times are given with fractions on purpose: they accept any
    // number and drop the fraction, so 22.9 becomes 22. Gem and the building version take integers
    // only, as the second half of the test shows.
    applyUser(
        "{\"ver_building\":12,\"uid\":4242,\"nick\":\"Ann\",\"exp\":310,\"crown\":1250,\"gold\":1234.9,"
        "\"mana\":-55.7,\"shield\":1700000123.8,\"gem\":90,\"tutorial\":5,\"achievement_review\":1,"
        "\"achievement_level\":0,\"cooltime1\":11,\"cooltime2\":22.9,\"cooltime3\":-3,\"first_payment\":1}");
    QvGameData* data = gameData();
    EXPECT_EQ(data->userBuildingVersion, 12);
    EXPECT_EQ(data->getEgoUID(), 4242);
    EXPECT_EQ(data->getNick(), "Ann");
    EXPECT_EQ(data->getExp(), 310);
    EXPECT_EQ(data->getEgoCrown(), 1250);
    EXPECT_EQ(data->getEgoGold(), 1234.0);
    EXPECT_EQ(data->getEgoMana(), -55.0);  // truncated toward zero
    EXPECT_EQ(data->getShieldEndTime(), 1700000123);
    EXPECT_EQ(data->getGem(), 90);
    EXPECT_EQ(data->getTutorialStep(), 5);
    EXPECT_EQ(data->getEgoReviewFlag(), 1);
    EXPECT_EQ(data->getEgoLevelFlag(), 0);
    EXPECT_EQ(data->getCoolTime1(), 11);
    EXPECT_EQ(data->getCoolTime2(), 22);
    EXPECT_EQ(data->getCoolTime3(), -3);
    EXPECT_TRUE(data->getFirstPayment());

    // Keys of another type, and values that are not objects, change nothing.
    applyUser(
        "{\"nick\":7,\"exp\":\"5\",\"crown\":null,\"gold\":\"1\",\"gem\":1.5,\"uid\":true,"
        "\"tutorial\":[1],\"shield\":\"9\",\"first_payment\":false,\"ver_building\":2.0}");
    // The array holds an object with a valid gem key; it must not be searched, so gem stays 90 and
    // does not become 1.
    gameData()->updateUserInfoFromJSON(parseJSON("[{\"gem\":1}]"));
    gameData()->updateUserInfoFromJSON(parseJSON("17"));
    EXPECT_EQ(data->getNick(), "Ann");
    EXPECT_EQ(data->getExp(), 310);
    EXPECT_EQ(data->getEgoCrown(), 1250);
    EXPECT_EQ(data->getEgoGold(), 1234.0);
    EXPECT_EQ(data->getGem(), 90);
    EXPECT_EQ(data->getEgoUID(), 4242);
    EXPECT_EQ(data->getTutorialStep(), 5);
    EXPECT_EQ(data->getShieldEndTime(), 1700000123);
    // JSON false is a boolean and not a number, so it does not clear a flag that was set by the
    // number 1.
    EXPECT_TRUE(data->getFirstPayment());
    // 2.0 is written as a real number, so it does not count as the integer 2 and the version stays
    // 12.
    EXPECT_EQ(data->userBuildingVersion, 12);
}

// Each case loads a starting profile, applies a second user object and compares the exact list of
// posts, so a missing, doubled or misplaced notification fails alike.
TEST_F(QvGameDataTest, UserObjectPostsEachChangeOnceInOrder) {
    struct Case {
        const char* before;  // applied while nobody listens
        const char* user;
        std::vector<std::string> posted;
    };
    // Changes are judged on the stored value, not on the JSON text: 1234.9 is kept as 1234, so a
    // following 1234 posts nothing, and a shield of 0.5 becomes the 0 already there. First payment
    // is compared as a flag: 3 turns it on, -1 leaves it off, and 0.9 drops to 0 and turns it off
    // again. Gold and mana share one notification, posted once even if both change. A tutorial
    // step of -1 equals the initial value. The uid, building version, achievement flags and cool
    // times have no profile notification.
    const Case cases[] = {
        {"{}", "{\"gold\":1234.9}", {QvCoreNotifications::kOnChange_EgoResource}},
        {"{\"gold\":1234.9}", "{\"gold\":1234}", {}},
        {"{}", "{\"first_payment\":-1}", {}},
        {"{}", "{\"first_payment\":3}", {QvCoreNotifications::kOnChange_FirstPayment}},
        {"{\"first_payment\":3}", "{\"first_payment\":0.9}", {QvCoreNotifications::kOnChange_FirstPayment}},
        {"{\"nick\":\"Ann\"}", "{\"nick\":\"Ann\"}", {}},
        {"{}", "{\"nick\":\"\"}", {}},
        {"{}", "{\"gold\":5,\"mana\":6}", {QvCoreNotifications::kOnChange_EgoResource}},
        {"{\"gold\":5}", "{\"gold\":5,\"mana\":6}", {QvCoreNotifications::kOnChange_EgoResource}},
        {"{}",
         "{\"uid\":3,\"ver_building\":4,\"achievement_review\":1,\"achievement_level\":2,"
         "\"cooltime1\":9,\"cooltime2\":9,\"cooltime3\":9}",
         {}},
        {"{}", "{\"tutorial\":-1}", {}},
        {"{}", "{\"shield\":0.5}", {}},
        // Every profile key changed, given in another order than the posts.
        {"{}",
         "{\"first_payment\":1,\"tutorial\":2,\"gem\":3,\"shield\":4,\"mana\":5,\"crown\":6,\"exp\":7,"
         "\"nick\":\"Bo\"}",
         kProfileNotifications},
        {"{}", "[{\"gem\":3}]", {}},
    };
    for (const Case& c : cases) {
        // Starts every case from a fresh state; otherwise values from the case before would hide
        // or add changes.
        QvSharedInstanceManager::purgeSharedInstance();
        applyUser(c.before);
        // Created after the starting profile is applied, so only posts caused by the second object
        // are recorded. It lives for one iteration, which gives each case its own empty list.
        NotificationRecorder recorder(kProfileNotifications);
        applyUser(c.user);
        EXPECT_EQ(recorder.posted, c.posted) << c.before << " then " << c.user;
        EXPECT_TRUE(recorder.withPayload.empty());
    }
}

// The nick notification is the first in the posting order, yet its observer must already see the
// gem and payment values from the same object. Posting while keys were still being read could show
// listeners a half updated profile.
TEST_F(QvGameDataTest, NotificationsComeAfterEveryKeyIsApplied) {
    eng::Object observer;
    // Starts at -1, a value the JSON does not contain, so an observer that was never called cannot
    // pass for one that read a gem count.
    int32_t gemSeen = -1;
    bool paidSeen = false;
    eng::NotificationCenter::get()->addObserver(&observer, QvCoreNotifications::kOnChange_EgoNick, [&](eng::Object*) {
        gemSeen = gameData()->getGem();
        paidSeen = gameData()->getFirstPayment();
    });
    applyUser("{\"nick\":\"Ann\",\"gem\":40,\"first_payment\":1}");
    // The callback captures locals by reference and is registered under a stack object, so it has
    // to be removed before this function returns.
    eng::NotificationCenter::get()->removeAllObservers(&observer);
    EXPECT_EQ(gemSeen, 40);
    EXPECT_TRUE(paidSeen);
}

// Opponent fields follow two rules: ordinary ones keep their old value when a key is absent, while
// clan mark and name are reset by each object, so a clanless opponent does not inherit the
// previous one's clan.
TEST_F(QvGameDataTest, OpponentObjectReplacesTheClanEveryTime) {
    NotificationRecorder recorder(kProfileNotifications);
    QvGameData* data = gameData();
    // The clan name contains an escaped NUL character, which is lost if the parser copies the text
    // as a C string instead of using its length.
    data->updateTargetUserInfoFromJSON(
        parseJSON("{\"uid\":77,\"nick\":\"Rival\",\"exp\":900,\"crown\":1400,\"clan_mark\":12,\"clan_name\":"
                  "\"Tide\\u0000Crest\"}"));
    EXPECT_EQ(data->getTargetUserID(), 77);
    EXPECT_EQ(data->getTargetUserNickName(), "Rival");
    EXPECT_EQ(data->getTargetUserExp(), 900);
    EXPECT_EQ(data->getTargetUserCrown(), 1400);
    EXPECT_EQ(data->getTargetClanMark(), 12);
    // The explicit length is needed: 4 characters, the NUL and 5 more make 10. Without it the
    // expected string would end at the NUL and be just "Tide".
    EXPECT_EQ(data->getTargetClanName(), std::string("Tide\0Crest", 10));

    // The mark is present but is a string, so it counts as not given: the result is 0, neither 3
    // nor the earlier 12.
    data->updateTargetUserInfoFromJSON(parseJSON("{\"uid\":78,\"clan_mark\":\"3\"}"));
    EXPECT_EQ(data->getTargetUserID(), 78);
    EXPECT_EQ(data->getTargetUserNickName(), "Rival");  // absent: kept
    EXPECT_EQ(data->getTargetClanMark(), 0);            // the clan is reset
    EXPECT_EQ(data->getTargetClanName(), "");

    data->updateTargetUserInfoFromJSON(parseJSON("\"not an object\""));
    EXPECT_EQ(data->getTargetUserID(), 78);
    // The recorder has been listening since before the first update, so this covers all three
    // calls: opponent data posts none of the profile notifications.
    EXPECT_TRUE(recorder.posted.empty());
    EXPECT_EQ(data->getEgoUID(), 0);  // the player's own profile is untouched
}

// clearData resets only part of the state. Gold, gems, the session and the language survive it,
// while the nick, tutorial step and cool times return to their initial values.
TEST_F(QvGameDataTest, ClearDataKeepsCurrenciesSessionAndLanguage) {
    applyUser(
        "{\"nick\":\"Ann\",\"gold\":500,\"gem\":7,\"tutorial\":9,\"cooltime1\":1,\"cooltime2\":2,"
        "\"cooltime3\":3}");
    QvGameData* data = gameData();
    data->session = "s-123";
    data->setLanguage("KO");
    data->clearData();
    EXPECT_EQ(data->getNick(), "");
    // The initial tutorial step is -1 and not 0, so a cleared step can be told from step 0.
    EXPECT_EQ(data->getTutorialStep(), -1);
    EXPECT_EQ(data->getCoolTime1(), 0);
    EXPECT_EQ(data->getCoolTime2(), 0);
    EXPECT_EQ(data->getCoolTime3(), 0);
    EXPECT_EQ(data->getEgoGold(), 500.0);
    EXPECT_EQ(data->getGem(), 7);
    EXPECT_EQ(data->session, "s-123");
    EXPECT_EQ(data->getLanguage(), "KO");
}

// The estimate is the last server time plus the local time elapsed since it was set, minus one
// second. The fixture moves the local clock by hand, so the results are exact.
TEST_F(QvGameDataTest, EstimatesTheServerClock) {
    QvGameData* data = gameData();
    // Before any server time: the local clock.
    advanceSeconds(0.25);
    EXPECT_EQ(data->getCurrentTimeSec(), static_cast<uint32_t>(kLocalStart));
    EXPECT_DOUBLE_EQ(data->getCurrentTimeMSec(), static_cast<double>(kLocalStart) + 0.25);

    // With no time elapsed the estimate is 1000000 - 1 = 999999; ten seconds later it is 1000000 +
    // 10 - 1 = 1000009.
    data->setServerTimeSec(1000000);
    EXPECT_EQ(data->getCurrentTimeSec(), 999999u);
    EXPECT_DOUBLE_EQ(data->getCurrentTimeMSec(), 999999.0);
    advanceSeconds(10);
    EXPECT_EQ(data->getCurrentTimeSec(), 1000009u);
    EXPECT_DOUBLE_EQ(data->getCurrentTimeMSec(), 1000009.0);
    // Elapsed time is now 10.5015 seconds. The seconds getter drops the fraction, while the other
    // keeps 10.501 and gives 1000009.501.
    advanceSeconds(0.5015);
    EXPECT_EQ(data->getCurrentTimeSec(), 1000009u);
    EXPECT_DOUBLE_EQ(data->getCurrentTimeMSec(), 1000009.501);  // whole milliseconds

    // A new server time restarts the estimate.
    data->setServerTimeSec(2000000);
    // Only the three seconds since the new server time count: 2000000 + 3 - 1 = 2000002. The 10.5
    // seconds before it must not carry over.
    advanceSeconds(3);
    EXPECT_EQ(data->getCurrentTimeSec(), 2000002u);
}

// New opponents go to the front and the oldest falls off the back once there are more than eleven,
// so after twelve inserts uid 1 is gone.
TEST_F(QvGameDataTest, KeepsTheElevenLatestOpponents) {
    QvGameData* data = gameData();
    for (int32_t uid = 1; uid <= 12; ++uid) {
        data->insertCurTarget(uid);
    }
    EXPECT_EQ(data->targetHistory, (std::list<int32_t>{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    // Repeats are neither merged nor moved: the second 12 takes a slot of its own and pushes out
    // uid 2.
    data->insertCurTarget(12);  // the same opponent again still counts
    EXPECT_EQ(data->targetHistory, (std::list<int32_t>{12, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3}));
    data->clearTargetHistory();
    EXPECT_TRUE(data->targetHistory.empty());
}

// A mode setter writes its own fields into the current record and then copies that whole record
// over the last one. Clearing either record leaves the other alone, so the last search can still
// be read after the current one is cleared.
TEST_F(QvGameDataTest, ModeSettersCopyTheRecordIntoTheLastOne) {
    QvGameData* data = gameData();
    data->setFindEnemyMode_Revenge(501);
    data->setFindEnemyMode_QuillCombat("friend-9");
    QvFindEnemyInfo* current = data->getFindEnemyInfo();
    EXPECT_EQ(current->getFindEnemyMode(), QvFindEnemyInfo::eFindEnemyMode_QuillCombat);
    EXPECT_EQ(current->getTargetQuillID(), "friend-9");
    EXPECT_EQ(current->getRevengeCID(), 501);  // other fields keep their values

    // The order matters: the setter has already copied the record when the current one is cleared,
    // so the last record still holds mode, friend and both ids below.
    data->setFindEnemyMode_SinglePlay(6);
    data->clearFindEnemyInfo();
    EXPECT_EQ(current->getFindEnemyMode(), QvFindEnemyInfo::eFindEnemyMode_None);
    EXPECT_EQ(current->getTargetQuillID(), "");
    EXPECT_EQ(current->getSinglePlayID(), 0);
    const QvFindEnemyInfo* last = data->getLastFindEnemyInfo();
    EXPECT_EQ(last->getFindEnemyMode(), QvFindEnemyInfo::eFindEnemyMode_SinglePlay);
    EXPECT_EQ(last->getTargetQuillID(), "friend-9");
    EXPECT_EQ(last->getRevengeCID(), 501);
    EXPECT_EQ(last->getSinglePlayID(), 6);

    // The current record was empty before this call, so the copy also wipes the revenge id 501
    // that the last record still held.
    data->setFindEnemyMode(QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    EXPECT_EQ(last->getFindEnemyMode(), QvFindEnemyInfo::eFindEnemyMode_FindMatch);
    EXPECT_EQ(last->getRevengeCID(), 0);  // copied whole from the cleared record
    data->clearLastFindEnemyInfo();
    EXPECT_EQ(last->getFindEnemyMode(), QvFindEnemyInfo::eFindEnemyMode_None);
    EXPECT_EQ(current->getFindEnemyMode(), QvFindEnemyInfo::eFindEnemyMode_FindMatch);

    // The normal setter stores mode 0 with the given troop type; the allied one stores mode 1 and
    // puts the type back to 0, so the 7 does not linger.
    data->setSelectedTroopModeNormalOnCombat(7);
    EXPECT_EQ(data->getSelectTroopMode(), 0);
    EXPECT_EQ(data->getSelectTroopType(), 7);
    data->setSelectedTroopModeAlliedOnCombat();
    EXPECT_EQ(data->getSelectTroopMode(), 1);
    EXPECT_EQ(data->getSelectTroopType(), 0);
}

// Event rows for the tests below, around a server "now" of 1,000,000.
const uint32_t kNow = 1000000;

// Builds one event row as JSON text. The extra values are raw members, already quoted and joined
// by commas. A single begin value fills both the listing start and the event start, and the
// default span of 900000 to 1100000 lies well around kNow, so such an event is running unless a
// test narrows it.
std::string eventRow(int id, int type, const std::string& values, int begin = 900000, int end = 1100000, int banner = 1,
                     const std::string& billing = "") {
    // The comma before the extra values is written only when there are some, since a trailing
    // comma would make the row invalid JSON.
    return "{\"event_id\":" + std::to_string(id) + ",\"event_type\":" + std::to_string(type) +
           ",\"show_banner\":" + std::to_string(banner) + ",\"platform_billing\":\"" + billing +
           "\",\"show_begin_\":" + std::to_string(begin) + ",\"event_begin_\":" + std::to_string(begin) +
           ",\"event_end_\":" + std::to_string(end) + (values.empty() ? "" : "," + values) + "}";
}

std::string rows(const std::vector<std::string>& list) { return qvtest::jsonArray(list); }

// Fills a row directly, without loading a table, and unlike eventRow it takes the listing start
// and the event start separately, which the boundary cases need.
stEventTable eventTimes(int showBegin, int begin, int end, int banner) {
    stEventTable event;
    event.show_begin_ = showBegin;
    event.event_begin_ = begin;
    event.event_end_ = end;
    event.show_banner = static_cast<int8_t>(banner);
    return event;
}

// An event runs from begin + 60 to end - 60 seconds, both included. It is listed from its listing
// start to the same end - 60, and only with a banner, so an event can be listed without running
// and can run without being listed.
TEST_F(QvGameDataTest, EventsRunFromAMinuteAfterTheStartToAMinuteBeforeTheEnd) {
    setServerNow(kNow);
    // Stops the test if the clock is not exactly at now: the cases differ by single seconds, and
    // an offset would make them fail for the wrong reason.
    ASSERT_EQ(gameData()->getCurrentTimeSec(), kNow);
    struct Case {
        stEventTable event;
        bool shown;
        bool active;
    };
    const int now = static_cast<int>(kNow);
    // The last two rows guard against unsigned wrap. An end of 0 minus 60 would become 4294967236
    // and never be reached; a begin of -1 read as unsigned is 4294967295, and adding 60 in 32 bits
    // would give 59, a start long past.
    const Case cases[] = {
        {eventTimes(now - 100, now - 60, now + 60, 1), true, true},   // both ends inclusive
        {eventTimes(now - 100, now - 59, now + 60, 1), true, false},  // not yet a minute in
        {eventTimes(now - 100, now - 100, now + 59, 1), false, false},
        {eventTimes(now, now + 10, now + 100, 1), true, false},  // listed before it starts
        {eventTimes(now + 1, now + 10, now + 100, 1), false, false},
        {eventTimes(now - 100, now - 100, now + 100, 0), false, true},  // no banner: not listed
        {eventTimes(0, 0, 0, 1), false, false},                         // no end: never, not forever
        {eventTimes(0, -1, now + 100, 1), true, false},                 // no wrap past the top
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        EXPECT_EQ(gameData()->isEventShowTime(cases[i].event), cases[i].shown) << "case " << i;
        EXPECT_EQ(gameData()->isActivatedEvent(cases[i].event), cases[i].active) << "case " << i;
    }
}

TEST_F(QvGameDataTest, EventsHoldForListedBillingChannels) {
    struct Case {
        const char* billing;
        bool acceptable;
    };
    // The list is split at semicolons and an entry has to match as a whole, case included:
    // "cn_brx_x" merely contains the channel name and fails. Stray semicolons at either end do no
    // harm.
    const Case cases[] = {
        {"", true},          {"cn_brx", true},  {"google;cn_brx", true}, {";cn_brx;", true}, {"google;hvo_wop", false},
        {"cn_brx_x", false}, {"CN_BRX", false},
    };
    for (const Case& c : cases) {
        stEventTable event;
        event.platform_billing = c.billing;
        EXPECT_EQ(gameData()->isAcceptablePlatformEvent(event), c.acceptable) << c.billing;
    }
}

// Both counts need a banner and a matching channel. The number of running events is a subset of
// the listed ones, so row 3 counts in neither although its times would let it run.
TEST_F(QvGameDataTest, CountsListedAndRunningEvents) {
    EXPECT_EQ(gameData()->getEventShowNum(), 0);  // no event table
    // Rows 1, 4 and 6 are listed, which gives 3. Row 4 began only 10 seconds before now, short of
    // the minute an event needs, so 2 are running.
    loadTables({tableElement("event", rows({
                                          eventRow(1, 2, ""),                                // listed, running
                                          eventRow(2, 2, "", 900000, 1100000, 1, "google"),  // other channel
                                          eventRow(3, 2, "", 900000, 1100000, 0),            // no banner
                                          eventRow(4, 2, "", 999990, 1100000),               // listed, starting
                                          eventRow(5, 2, "", 800000, 900000),                // over
                                          eventRow(6, 2, "", 900000, 1100000, 1, "cn_brx"),  // listed, running
                                      }))});
    setServerNow(kNow);
    EXPECT_EQ(gameData()->getEventShowNum(), 3);
    EXPECT_EQ(gameData()->getEventActivatedNum(), 2);
}

// Every text is worded differently, so a label shows which string id was picked, and {num} marks
// where the percentage goes.
const char* kEventStrings =
    "[{\"sid\":\"Event_Loot_Both\",\"en\":\"Loot +{num}%\"},{\"sid\":\"Event_Loot_Gold\",\"en\":\"Gold +{num}%\"},"
    "{\"sid\":\"Event_Loot_Mana\",\"en\":\"Mana +{num}%\"},{\"sid\":\"Event_Sale_Upgrade\",\"en\":\"Upgrades "
    "-{num}%\"},"
    "{\"sid\":\"Event_Bonus_Gem\",\"en\":\"Gems x{num}%\"},{\"sid\":\"Event_Sale_Gem\",\"en\":\"Gem sale {num}%\"},"
    "{\"sid\":\"Event_Sale_Gem_Event\",\"en\":\"Event sale {num}\"},"
    "{\"sid\":\"Event_Sale_Gem_Store\",\"en\":\"Store sale\"}]";

// Values of running events of the same type are added up, each type reading its own column. Type 1
// gets 0.5 + 0.25 = 0.75 for gold and 0.25 for mana, as row 3 has run for only 10 seconds. Type 6
// gets 0.125 + 0.25 = 0.375, and the bonus of 9 in row 8 is ignored because type 6 reads sale_gem.
TEST_F(QvGameDataTest, SumsAndLabelsRunningEvents) {
    loadTables({tableElement("string", kEventStrings),
                tableElement("event", rows({
                                          eventRow(1, 1, "\"loot_gold\":0.5,\"loot_mana\":0.25"),
                                          eventRow(2, 1, "\"loot_gold\":0.25"),
                                          eventRow(3, 1, "\"loot_mana\":2.0", 999990, 1100000),  // not running yet
                                          eventRow(4, 2, "\"sale_upgrade\":0.25"),
                                          eventRow(5, 3, "\"bonus_gem\":0.5"),
                                          eventRow(6, 6, "\"sale_gem\":0.125"),
                                          eventRow(7, 7, "\"sale_gem\":0.375", 900000, 1100000, 0, "google"),
                                          eventRow(8, 6, "\"sale_gem\":0.25,\"bonus_gem\":9"),
                                      }))});
    setServerNow(kNow);
    QvGameData* data = gameData();

    struct ValueCase {
        int kind;
        float value;
    };
    // The platform filter and the banner do not matter here.
    const ValueCase values[] = {{1, 0.75f},  {2, 0.25f},  {3, 0.5f},  {4, 0.0f}, {5, 0.0f},
                                {6, 0.375f}, {7, 0.375f}, {14, 0.0f}, {0, 0.0f}, {15, 0.0f}};
    // The sums can be compared exactly because all inputs are binary fractions such as 0.125 and
    // 0.25, which float holds without rounding; a value like 0.1 would need a tolerance.
    for (const ValueCase& c : values) {
        EXPECT_EQ(data->getEventValue(c.kind), c.value) << "kind " << c.kind;
    }
    // Selector 1 reads the gold sum and 2 the mana sum, while 0 gives the larger of the two, here
    // 0.75.
    EXPECT_EQ(data->getEventRobValue(1), 0.75f);
    EXPECT_EQ(data->getEventRobValue(2), 0.25f);
    EXPECT_EQ(data->getEventRobValue(0), 0.75f);

    struct TagCase {
        int kind;
        int sub;
        const char* text;
    };
    // Percentages are cut, not rounded: 0.375 gives 37. Kind 3 shows the bonus on top of the full
    // amount, so 0.5 reads 150%. Kind 1 with sub 0 uses the combined text and the larger sum when
    // both loot values are present. Unknown kinds, and kinds with nothing running, give an empty
    // label.
    const TagCase tags[] = {
        {1, 0, "Loot +75%"},
        {1, 1, "Gold +75%"},
        {1, 2, "Mana +25%"},
        {2, 0, "Upgrades -25%"},
        {3, 0, "Gems x150%"},
        {4, 0, ""},
        {6, 0, "Gem sale 37%"},
        {7, 0, "Gem sale 37%"},
        {8, 0, ""},
        {-3, 0, "Event sale {num}"},  // no replacement
        {-2, 0, "Store sale"},
        {-1, 0, ""},
        {0, 0, ""},
        {5, 0, ""},
        {99, 0, ""},
    };
    for (const TagCase& c : tags) {
        EXPECT_EQ(data->getEventTagString(c.kind, c.sub), c.text) << "kind " << c.kind << " sub " << c.sub;
    }
}

// Isolates single events to show which of them produce a label, including the negative kinds,
// which stand for groups of event types instead of one type.
TEST_F(QvGameDataTest, LabelsDependOnWhichEventsRun) {
    struct Case {
        std::vector<std::string> events;
        int kind;
        int sub;
        const char* text;
    };
    // With only one loot value present, sub 0 falls back to the gold or mana text; with both, it
    // shows the larger, 50 out of 25 and 50. Kind 4 prints its bonus as it is, 0.5 as 50%, where
    // kind 3 would print 150%. Type 9 feeds the -2 label but not -3, type 4 the reverse, and type
    // 11 does not feed -2. A running event with a value of 0 has no label.
    const Case cases[] = {
        {{eventRow(1, 1, "\"loot_mana\":0.5")}, 1, 0, "Mana +50%"},
        {{eventRow(1, 1, "\"loot_gold\":0.5")}, 1, 0, "Gold +50%"},
        {{eventRow(1, 1, "\"loot_gold\":0.25,\"loot_mana\":0.5")}, 1, 0, "Loot +50%"},
        {{eventRow(1, 1, "\"loot_mana\":0.5")}, 1, 1, ""},
        {{eventRow(1, 1, "\"loot_gold\":0.5")}, 1, 2, ""},
        {{eventRow(1, 1, "\"loot_gold\":0.5")}, 1, 3, ""},
        {{eventRow(1, 4, "\"bonus_gem\":0.5")}, 4, 0, "Gems x50%"},
        {{eventRow(1, 4, "\"bonus_gem\":0.5")}, -3, 0, "Event sale {num}"},
        {{eventRow(1, 4, "\"bonus_gem\":0.5")}, -2, 0, ""},
        {{eventRow(1, 9, "\"sale_gem\":0.5")}, -2, 0, "Store sale"},
        {{eventRow(1, 9, "\"sale_gem\":0.5")}, -3, 0, ""},
        {{eventRow(1, 11, "\"sale_gem\":0.5")}, -2, 0, ""},
        {{eventRow(1, 7, "\"sale_gem\":0.5", 800000, 900000)}, -2, 0, ""},  // over
        {{eventRow(1, 2, "\"sale_upgrade\":0")}, 2, 0, ""},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        const Case& c = cases[i];
        // Each case brings its own event table, which has to replace the one before it, or events
        // from earlier cases would add to the sums.
        loadTables({tableElement("string", kEventStrings), tableElement("event", rows(c.events))});
        setServerNow(kNow);
        EXPECT_EQ(gameData()->getEventTagString(c.kind, c.sub), c.text) << "case " << i;
    }
}

}  // namespace
