/*
 * Checks the army's server and client copies, the clan troop lists and the reset of the player
 * state, all through the game data. Most tests load JSON, change the client copy by appending
 * troops, and compare flattened entries, totals and the notifications posted. Where several cases
 * run in one test they share one game data object, so each case loads its own state first.
 */
#include "core/state/QvArmyInfo.h"
#include "core/QvCoreNotifications.h"
#include "core/state/QvAlliedArmyInfo.h"

#include "core/testing/QvArmyTestSupport.h"

namespace {

using qvtest::NotificationRecorder;
using qvtest::parseJSON;

// Plain ints in place of the narrow integers of the real entry, so that expected armies can be
// written as brace lists and printed as numbers.
struct ArmyEntry {
    int type;
    int level;
    int count;
};

// Also checks that each map key equals the type stored in its entry. The map is ordered, so
// expected lists have to be in ascending type order.
std::vector<ArmyEntry> entries(const QvArmyInfo::ArmyMap& army) {
    std::vector<ArmyEntry> list;
    for (const auto& entry : army) {
        EXPECT_EQ(entry.first, entry.second.type);
        list.push_back({entry.second.type, entry.second.level, entry.second.count});
    }
    return list;
}

// Keeps the list order, because the order of clan troops is part of what is tested.
std::vector<ArmyEntry> entries(const QvAlliedArmyInfo::ArmyList& army) {
    std::vector<ArmyEntry> list;
    for (const QvArmyInfo::ArmyInfo& info : army) {
        list.push_back({info.type, info.level, info.count});
    }
    return list;
}

// Lets the vectors of entries be compared with EXPECT_EQ.
bool operator==(const ArmyEntry& a, const ArmyEntry& b) {
    return a.type == b.type && a.level == b.level && a.count == b.count;
}

// GoogleTest finds this function by its name and uses it to show entries in failure messages.
void PrintTo(const ArmyEntry& e, std::ostream* os) { *os << "(" << e.type << "," << e.level << "," << e.count << ")"; }

class QvArmyInfoTest : public qvtest::ArmyTest {};

TEST_F(QvArmyInfoTest, LoadMergesIntoTheServerCopyAndCopiesItToTheClient) {
    struct Case {
        const char* name;
        const char* before;  // loaded first, while nobody listens
        const char* value;
        bool notify;
        bool result;
        std::vector<ArmyEntry> army;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        {"one entry, level defaults to 1",
         "[]",
         "[{\"ttype\":3,\"cnt\":5}]",
         false,
         true,
         {{3, 1, 5}},
         {QvCoreNotifications::kOnChange_Army_Ex}},
        {"notify adds the second notification",
         "[]",
         "[{\"ttype\":1,\"tlevel\":2,\"cnt\":4}]",
         true,
         true,
         {{1, 2, 4}},
         {QvCoreNotifications::kOnChange_Army_Ex, QvCoreNotifications::kOnChange_Army}},
        {"a single object",
         "[]",
         "{\"ttype\":51,\"tlevel\":2,\"cnt\":1}",
         false,
         true,
         {{51, 2, 1}},
         {QvCoreNotifications::kOnChange_Army_Ex}},
        {"entries without an integer type are skipped",
         "[]",
         "[{\"cnt\":5},{\"ttype\":\"3\",\"cnt\":1},{\"ttype\":2.5,\"cnt\":1},7,{\"ttype\":0,\"cnt\":2}]",
         false,
         true,
         {},
         {QvCoreNotifications::kOnChange_Army_Ex}},
        {"a known type keeps what the element leaves out",
         "[{\"ttype\":1,\"tlevel\":3,\"cnt\":4},{\"ttype\":2,\"cnt\":1}]",
         "[{\"ttype\":1,\"cnt\":9}]",
         false,
         true,
         {{1, 3, 9}, {2, 1, 1}},
         {QvCoreNotifications::kOnChange_Army_Ex}},
        {"other values change and post nothing", "[{\"ttype\":1,\"cnt\":4}]", "\"army\"", true, false, {{1, 1, 4}}, {}},
        {"null changes nothing", "[{\"ttype\":1,\"cnt\":4}]", "null", true, false, {{1, 1, 4}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QvGameData* data = gameData();
        // The cases share one game data object, and loading merges, so types left from the
        // previous case would otherwise show up in this one.
        data->clearAllArmyInfo();
        data->updateArmyInfoFromJSON(parseJSON(c.before), false);
        data->appendArmyInfo_C(2);  // the load must overwrite the client copy
        // Created after the preparing load, so that the notifications of that load are not
        // counted.
        NotificationRecorder recorder({QvCoreNotifications::kOnChange_Army_Ex, QvCoreNotifications::kOnChange_Army});
        EXPECT_EQ(data->updateArmyInfoFromJSON(parseJSON(c.value), c.notify), c.result);
        EXPECT_EQ(recorder.posted, c.posted);
        EXPECT_EQ(entries(data->getArmyInfo_Const()->getArmyInfo_Const()), c.army);
        // A refused value leaves the client copy alone, so it still holds the appended troop of
        // type 2 and would not match the expected army.
        if (c.result) {
            EXPECT_EQ(entries(data->getArmyInfo_Const()->getArmyInfo_C_Const()), c.army);
            EXPECT_FALSE(data->getArmyInfo_Const()->isDiffArmyInfo_S_with_C());
        }
    }
}

TEST_F(QvArmyInfoTest, LevelsCountsAndHousingSpace) {
    QvGameData* data = gameData();
    // A type that was never loaded reads as level 1 with a count of 0.
    EXPECT_EQ(data->getCurArmyLevel(4), 1);
    EXPECT_EQ(data->getCurArmyCount(4), 0);
    EXPECT_EQ(data->getArmyInfo_Const()->getArmyCount_C(4), 0);

    // Type 2 at level 9 has no troop row and counts nowhere; spells count
    // apart from troops.
    loadArmy(
        "[{\"ttype\":1,\"tlevel\":2,\"cnt\":4},{\"ttype\":2,\"tlevel\":1,\"cnt\":2},"
        "{\"ttype\":3,\"tlevel\":9,\"cnt\":7},{\"ttype\":51,\"cnt\":2},{\"ttype\":52,\"cnt\":1}]");
    EXPECT_EQ(data->getCurArmyLevel(1), 2);
    EXPECT_EQ(data->getCurArmyCount(1), 4);
    // Four of type 1 and two of type 2 make 6. The seven at level 9 have no row and stay out.
    EXPECT_EQ(data->getCurTroopCount_S(), 6);
    EXPECT_EQ(data->getCurTroopHousingSpace_S(), 4 * 1 + 2 * 5);
    // Two and one spells make 3, though neither entry names a level.
    EXPECT_EQ(data->getCurSpellCount_S(), 3);

    // The client copy grows alone; a new type enters at level 1.
    data->appendArmyInfo_C(2);
    data->appendArmyInfo_C(3);
    data->appendArmyInfo_C(4);
    EXPECT_EQ(data->getArmyInfo_Const()->getArmyCount_C(2), 3);
    // The count rises from 7 to 8 although this type's level has no row: appending does not
    // consult the table, only the totals do.
    EXPECT_EQ(data->getArmyInfo_Const()->getArmyCount_C(3), 8);
    EXPECT_EQ(data->getArmyInfo_Const()->getArmyInfo_C_Const().at(4).level, 1);
    EXPECT_EQ(data->getCurTroopHousingSpace_S(), 14);
    EXPECT_EQ(data->getCurTroopHousingSpace_C(), 4 * 1 + 3 * 5);  // type 4 has no row
    // Four of type 1 and three of type 2. The added troops of types 3 and 4 have no row, so they
    // raise their own counts but not this total.
    EXPECT_EQ(data->getCurTroopCount_C(), 7);
    EXPECT_EQ(data->getCurSpellCount_C(), 3);
}

TEST_F(QvArmyInfoTest, ServerAndClientCopiesCompare) {
    struct Case {
        const char* name;
        const char* server;
        std::vector<int> appended;  // appendArmyInfo_C, in order
        bool differ;
    };
    // An added spell shows both sides of the rule: one more of a known spell goes unnoticed, while
    // a new spell type makes the number of entries 2 against 1.
    const Case cases[] = {
        {"equal copies", "[{\"ttype\":3,\"cnt\":2}]", {}, false},
        {"one troop more", "[{\"ttype\":3,\"cnt\":2}]", {3}, true},
        {"a new troop type", "[{\"ttype\":3,\"cnt\":2}]", {1}, true},
        {"only a spell count differs", "[{\"ttype\":3,\"cnt\":2},{\"ttype\":51,\"cnt\":1}]", {51}, false},
        {"a new spell type changes the entry count", "[{\"ttype\":3,\"cnt\":2}]", {52}, true},
        {"empty army", "[]", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadArmy(c.server);
        for (int type : c.appended) {
            gameData()->appendArmyInfo_C(static_cast<int8_t>(type));
        }
        EXPECT_EQ(gameData()->getArmyInfo_Const()->isDiffArmyInfo_S_with_C(), c.differ);
    }
}

TEST_F(QvArmyInfoTest, ClanTroopLoadersKeepWellFormedElementsInOrder) {
    QvGameData* data = gameData();
    NotificationRecorder recorder({QvCoreNotifications::kOnAlliedArmyHasChanged});
    // Of the five elements, the second lacks "cnt" and the fourth has a string type, so both are
    // dropped. The count 3.7 becomes 3. The types 2, 1, 3 are out of order on purpose, so sorting
    // them would fail the test.
    data->updateAlliedArmyInfoFromJSON(parseJSON(
        "[{\"ttype\":2,\"tlevel\":1,\"cnt\":1},{\"ttype\":1,\"tlevel\":2},{\"ttype\":1,\"tlevel\":2,\"cnt\":3.7},"
        "{\"ttype\":\"3\",\"tlevel\":1,\"cnt\":1},{\"ttype\":3,\"tlevel\":1,\"cnt\":2}]"));
    const std::vector<ArmyEntry> own = {{2, 1, 1}, {1, 2, 3}, {3, 1, 2}};
    EXPECT_EQ(entries(data->getAlliedArmyInfo()->getAlliedArmyInfo_Const()), own);
    EXPECT_EQ(recorder.posted, std::vector<std::string>{QvCoreNotifications::kOnAlliedArmyHasChanged});
    EXPECT_TRUE(data->isExistAlliedArmy());
    // One troop of space 5, three of space 1 and two of space 2 give 12.
    EXPECT_EQ(data->getAlliedArmyInfo()->getAlliedArmyHousingSpace(), 5 + 3 * 1 + 2 * 2);

    // The target's list is separate and its loader posts nothing; a second
    // load replaces the list.
    data->updateTargetAlliedArmyInfoFromJSON(parseJSON("[{\"ttype\":1,\"tlevel\":1,\"cnt\":9}]"));
    data->updateTargetAlliedArmyInfoFromJSON(parseJSON("[{\"ttype\":3,\"tlevel\":2,\"cnt\":1}]"));
    EXPECT_EQ(entries(data->getAlliedArmyInfo()->getTargetAlliedArmyInfo_Const()), (std::vector<ArmyEntry>{{3, 2, 1}}));
    // Still the one post from the player's own list, after two loads of the target's.
    EXPECT_EQ(recorder.posted.size(), 1u);
    EXPECT_TRUE(data->isExistTargetAlliedArmy());
    EXPECT_EQ(entries(data->getAlliedArmyInfo()->getAlliedArmyInfo_Const()), own);

    // A value that is not an array leaves the list empty.
    data->updateAlliedArmyInfoFromJSON(parseJSON("{\"ttype\":1,\"tlevel\":1,\"cnt\":1}"));
    EXPECT_FALSE(data->isExistAlliedArmy());
    EXPECT_EQ(recorder.posted.size(), 2u);
    data->clearTargetAlliedArmyInfo();
    EXPECT_FALSE(data->isExistTargetAlliedArmy());
}

TEST_F(QvArmyInfoTest, ClanCampCapacityComesFromTheCampOnShow) {
    const QvAlliedArmyInfo* allied = gameData()->getAlliedArmyInfo();
    // No base is loaded yet, so there is no camp to take a capacity from.
    EXPECT_EQ(allied->getMaxAlliedArmyHousingSpace(), 0);
    loadBase({qvtest::armyBuilding(9, 190, 1)});
    EXPECT_EQ(allied->getMaxAlliedArmyHousingSpace(), 15);
    loadBase({qvtest::armyBuilding(9, 190, 4)});  // no row for that level
    EXPECT_EQ(allied->getMaxAlliedArmyHousingSpace(), 0);
}

TEST_F(QvArmyInfoTest, AnArmyExistsWithTroopsSpellsOrClanTroops) {
    QvGameData* data = gameData();
    struct Case {
        const char* name;
        const char* army;
        const char* clanTroops;
        bool exists;
    };
    const Case cases[] = {
        {"nothing", "[]", "[]", false},
        {"troops", "[{\"ttype\":1,\"cnt\":1}]", "[]", true},
        {"spells only", "[{\"ttype\":51,\"cnt\":1}]", "[]", true},
        {"troops of no row count as none", "[{\"ttype\":4,\"cnt\":3}]", "[]", false},
        {"clan troops only", "[]", "[{\"ttype\":1,\"tlevel\":1,\"cnt\":1}]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case of troops without a row expects no army right after a case with spells, so it
        // relies on the load leaving nothing of the previous army.
        loadArmy(c.army);
        // Done for each case, also with an empty array, because this load replaces the clan troops
        // of the case before.
        data->updateAlliedArmyInfoFromJSON(parseJSON(c.clanTroops));
        EXPECT_EQ(data->isExistArmyOrAlliedArmy(), c.exists);
    }
}

TEST_F(QvArmyInfoTest, ResetForgetsArmyClanTroopsQueuesAndStages) {
    QvGameData* data = gameData();
    loadBase();
    loadArmy("[{\"ttype\":1,\"cnt\":4}]");
    // Makes the client copy differ from the server copy, so that the reset has to clear two
    // different armies.
    data->appendArmyInfo_C(1);
    data->updateAlliedArmyInfoFromJSON(parseJSON("[{\"ttype\":1,\"tlevel\":1,\"cnt\":1}]"));
    data->updateTargetAlliedArmyInfoFromJSON(parseJSON("[{\"ttype\":1,\"tlevel\":1,\"cnt\":1}]"));
    applyTraining("[" + qvtest::trainingObject(1, 80, kNow, {{1, 3}}) + "]");
    data->updateSinglePlayInfoFromJSON(parseJSON("[{\"singleplay_id\":7,\"star\":2}]"));
    // The queue must really be running before the reset; otherwise the last check would pass
    // without showing anything.
    ASSERT_TRUE(data->getTrainingQueue(1)->isTimerScheduled());

    data->clearData();
    EXPECT_TRUE(data->getArmyInfo_Const()->getArmyInfo_Const().empty());
    EXPECT_TRUE(data->getArmyInfo_Const()->getArmyInfo_C_Const().empty());
    EXPECT_FALSE(data->isExistAlliedArmy());
    EXPECT_TRUE(data->getAllTrainingQueue().empty());
    EXPECT_EQ(data->getSinglePlayInfo()->getClearNum(), 0);
    // The deleted queue's timer is gone with it: nothing trains later.
    runSeconds(30);
    EXPECT_EQ(data->getCurTroopCount_C(), 0);
}

}  // namespace
