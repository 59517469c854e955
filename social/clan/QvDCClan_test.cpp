// The clan dialog: tabs by join state and clan camp, the page each tab
// attaches, the first board request, rebuilding on changes and the unread
// count of the board tab.

#include "social/clan/QvDCClan.h"

#include "core/content/QvNewContentsController.h"
#include "core/state/QvBuildingMessages.h"
#include "social/clan/QvDCClan_Chat.h"
#include "social/clan/QvDCClan_Create.h"
#include "social/clan/QvDCClan_Info.h"
#include "social/clan/QvDCClan_Noti.h"
#include "social/clan/QvDCClan_Search.h"
#include "social/testing/QvSocialTestSupport.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvUIBadge_Count.h"
#include "ui/widgets/QvUITimeResourceButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests set the clan camp with camp() and the join state with state(), open the dialog and
// look at its tabs and at the page attached for the current tab. Both helpers write to the shared
// game data, so they normally run before open(); the last test changes them under an open dialog
// to see the tabs rebuilt. page<T>() both fetches the current page and checks its type.
class ClanDialogTest : public qvtest::SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        // The building table goes in together with the social tables and has a row for the types
        // camp() uses, 190 and 20.
        std::vector<std::string> tables = socialTables();
        tables.push_back(qvtest::tableElement("building", R"([{"btype":10,"blevel":1},{"btype":190,"blevel":1},)"
                                                          R"({"btype":20,"blevel":1}])"));
        loadTables(tables);
    }
    // The clan camp at the level (none below 0) and a gold mine (bid 8).
    void camp(int level) {
        // The mine is in the list at each level, so camp(-1) still loads one building, just no
        // clan camp. The closing bracket is added only when the list is parsed.
        std::string list = R"([{"bid":8,"btype":20,"blevel":1,"pos_x":14,"pos_y":14,"destroy":0})";
        if (level >= 0) {
            list += R"(,{"bid":7,"btype":190,"pos_x":8,"pos_y":8,"destroy":0,"blevel":)" + std::to_string(level) + "}";
        }
        ASSERT_EQ(0, gameData()->updateAllBuildingFromJSON(qvtest::parseJSON(list + "]"), true));
    }
    void state(int joinState) {
        // Only state 3 has a clan of its own, id 5. In the other states the outer id is 0 and
        // "clan_data" names clan 44, which is how a pending clan still has a name to show.
        gameData()->getClanInfo()->loadEgoClanInfoFromJSON(qvtest::parseJSON(
            R"({"clan_id":)" + std::string(joinState == 3 ? "5" : "0") + R"(,"state":)" + std::to_string(joinState) +
            R"(,"grade":2,"clan_data":{"clan_id":)" + (joinState == 3 ? "5" : "44") + R"(,"clan_name":"Reef"}})"));
    }
    QvDCClan* open() {
        auto* dialog = QvUIManager::createDialog<QvDCClan>(QvDCClan::kLayoutFile, "");
        EXPECT_NE(nullptr, dialog);
        return dialog;
    }
    template <class T>
    static T* page(QvDCClan* dialog) {
        // Null when the current page is of another type, so a null check on the result is a check
        // of the page type.
        return dynamic_cast<T*>(dialog->getCurrentPage());
    }

    qvtest::SocialPosts posts;
};

TEST_F(ClanDialogTest, TabsFollowTheJoinStateAndTheClanCamp) {
    const struct {
        int joinState;
        int campLevel;
        std::vector<int> tabs;
        int current;
    } cases[] = {
        {0, -1, {0, 3}, 0},       {0, 0, {0, 3}, 0},        {0, 1, {0, 1, 2, 3}, 0}, {3, -1, {4, 5, 6, 3}, 4},
        {1, -1, {0, 1, 2, 3}, 0}, {2, -1, {0, 1, 2, 3}, 0}, {7, 1, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.joinState) + " camp " + std::to_string(c.campLevel));
        camp(c.campLevel);
        state(c.joinState);
        QvDCClan* dialog = open();
        ASSERT_NE(nullptr, dialog);
        EXPECT_EQ(c.tabs, dialog->getTabIDs());
        EXPECT_EQ(c.current, dialog->getCurTab());
        // Closed before the next case, so that its camp and state changes do not reach this
        // dialog.
        dialog->closeDialog();
    }
}

TEST_F(ClanDialogTest, TabsAttachTheirPagesAndKeepTheCachedOnes) {
    camp(1);
    state(0);
    QvDCClan* dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_NE(nullptr, page<QvDCClan_Noti_Building>(dialog));
    EXPECT_EQ(std::vector<std::string>{"onRequestUpdateClanBoard 1"}, posts.take()) << "one board request";
    dialog->setCurTab(QvDCClan::kTabJoin);
    EXPECT_NE(nullptr, page<QvDCClan_Join>(dialog));
    // Empties the record, so the check near the end covers just what is posted from here on.
    posts.take();
    dialog->setCurTab(QvDCClan::kTabMake);
    auto* create = page<QvDCClan_Create>(dialog);
    ASSERT_NE(nullptr, create);
    EXPECT_TRUE(create->getCreateButton()->isVisible()) << "create mode";
    dialog->setCurTab(QvDCClan::kTabSearch);
    auto* search = page<QvDCClan_Search>(dialog);
    ASSERT_NE(nullptr, search);
    dialog->setCurTab(QvDCClan::kTabMake);
    // The same pointer after a visit to another tab shows that the page was detached but not
    // destroyed, so what it holds survives the switch.
    EXPECT_EQ(create, page<QvDCClan_Create>(dialog)) << "kept";
    dialog->setCurTab(QvDCClan::kTabSearch);
    EXPECT_EQ(search, page<QvDCClan_Search>(dialog)) << "kept";
    dialog->setCurTab(QvDCClan::kTabNotice);
    EXPECT_NE(nullptr, page<QvDCClan_Noti_Building>(dialog));
    EXPECT_TRUE(posts.take().empty()) << "the board request goes out once per dialog";
    // Cached pages are taken out of the dialog rather than hidden: four tabs were visited, yet
    // only the tab layer and the current page are children.
    EXPECT_EQ(1u, dialog->getChildren().size() - 1) << "one page beside the tab layer";
}

TEST_F(ClanDialogTest, PendingStatesShowTheirNoticeWithTheTabsWarning) {
    camp(-1);
    for (int joinState : {1, 2}) {
        SCOPED_TRACE(joinState);
        state(joinState);
        QvDCClan* dialog = open();
        ASSERT_NE(nullptr, dialog);
        auto* notice = page<QvDCClan_Noti_Join>(dialog);
        ASSERT_NE(nullptr, notice);
        // The request notice is a subclass of the common join notice, so the cast tells state 1
        // from state 2.
        EXPECT_EQ(joinState == 1, dynamic_cast<QvDCClan_Noti_JoinRequest*>(notice) != nullptr);
        EXPECT_EQ("Reef", notice->getNameLabel()->getString());
        dialog->setCurTab(QvDCClan::kTabJoin);
        ASSERT_NE(nullptr, page<QvDCClan_Noti_Join>(dialog));
        EXPECT_EQ("Dialog_Text_Guild_Join_Disable__", page<QvDCClan_Noti_Join>(dialog)->getWarningLabel()->getString());
        dialog->setCurTab(QvDCClan::kTabMake);
        // The missing camp takes precedence over the pending join on this tab. The same tab with a
        // camp, further down, shows the join notice with the warning about making a clan.
        EXPECT_NE(nullptr, page<QvDCClan_Noti_Building>(dialog)) << "no clan camp";
        dialog->closeDialog();
    }
    camp(1);
    state(1);
    QvDCClan* dialog = open();
    ASSERT_NE(nullptr, dialog);
    dialog->setCurTab(QvDCClan::kTabMake);
    ASSERT_NE(nullptr, page<QvDCClan_Noti_Join>(dialog));
    EXPECT_EQ("Dialog_Text_Guild_Make_Disable__", page<QvDCClan_Noti_Join>(dialog)->getWarningLabel()->getString());
}

TEST_F(ClanDialogTest, AMemberLandsOnTheBoardAndTheBadgeCountsUnread) {
    camp(1);
    state(3);
    // Messages 3 and 4 with 3 as the last one read leave one unread before the dialog opens.
    // Opening lands on the board page, which moves the mark to 4, so the badge shows 0 instead of
    // 1.
    gameData()->updateClanBoardFromJSON(qvtest::parseJSON(R"([{"sn":3,"type":0},{"sn":4,"type":0}])"));
    QvSharedInstanceManager::sharedInstance()->newContentsController->setLastReadClanBoardSN(3);
    QvDCClan* dialog = open();
    ASSERT_NE(nullptr, dialog);
    ASSERT_NE(nullptr, page<QvDCClan_Chat>(dialog));
    auto* badge =
        dynamic_cast<QvUIBadge_Count*>(dialog->getTabButtons().front()->getChildByTag(QvDCTabContents::kTagCountBadge));
    ASSERT_NE(nullptr, badge);
    EXPECT_EQ("0", badge->getCountLabel()->getString()) << "the board page has shown every message";
    EXPECT_EQ(4, QvSharedInstanceManager::sharedInstance()->newContentsController->getLastReadClanBoardSN());
    dialog->setCurTab(QvDCClan::kTabInfo);
    EXPECT_NE(nullptr, page<QvDCClan_Info>(dialog));
    // Nothing chose a clan here, so the page shows id 5 from state(3).
    EXPECT_EQ(5, page<QvDCClan_Info>(dialog)->getShownClanID()) << "the own clan";
    dialog->setCurTab(QvDCClan::kTabEdit);
    EXPECT_NE(nullptr, page<QvDCClan_Noti_Manage>(dialog));
}

TEST_F(ClanDialogTest, ClanAndCampChangesRebuildTheTabs) {
    camp(0);
    state(0);
    QvDCClan* dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ((std::vector<int>{0, 3}), dialog->getTabIDs());
    // Loading the new level does not rebuild the tabs by itself; the dialog waits for the building
    // notification.
    camp(1);
    // The camp is already at level 1 in the data, so a rebuild here would show four tabs. That
    // they stay at two proves the handler looks at which building the notification names: 8 is the
    // mine, 7 the camp.
    qvPostBuildingNotification<MSG_onChange_Building_Level>(QvCoreNotifications::kOnChange_Building_Level, 8);
    EXPECT_EQ((std::vector<int>{0, 3}), dialog->getTabIDs()) << "a gold mine changes nothing";
    qvPostBuildingNotification<MSG_onChange_Building_Level>(QvCoreNotifications::kOnChange_Building_Level, 7);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), dialog->getTabIDs());
    state(3);  // joining posts "onChange_ClanInfo"
    EXPECT_EQ((std::vector<int>{4, 5, 6, 3}), dialog->getTabIDs());
    // The tab that was current is not in the member's set, so the rebuild has to choose a new one
    // and attach its page.
    EXPECT_EQ(QvDCClan::kTabChat, dialog->getCurTab());
    EXPECT_NE(nullptr, page<QvDCClan_Chat>(dialog));
}

}  // namespace
