// The user pop-up: which buttons show, how they stack, and what each posts.

#include "social/friends/QvDCUserPopup.h"

#include "social/clan/QvDCClan_Info.h"
#include "social/testing/QvSocialTestSupport.h"
#include "ui/widgets/QvButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Opens the pop-up through the UI manager, so that it sits in a real dialog whose title width
// takes part in the layout, and records what is posted.
class UserPopupTest : public qvtest::SocialTest {
protected:
    // The name goes in before the mask, because enableMenu measures the greeting.
    QvDCUserPopup* open(int mask, bool enemy = false) {
        auto* popup = QvUIManager::createDialog<QvDCUserPopup>(QvDCUserPopup::kLayoutFile, QvDCUserPopup::kTitle);
        EXPECT_NE(nullptr, popup);
        popup->setName("Bo");
        popup->setUID(42);
        popup->setVisitAsEnemy(enemy);
        popup->enableMenu(mask);
        return popup;
    }
    static std::vector<int> shown(QvDCUserPopup* popup) {
        std::vector<int> indices;
        for (int i = 0; i < QvDCUserPopup::kMenuCount; ++i) {
            if (popup->getMenuButton(i)->isVisible()) indices.push_back(i);
        }
        return indices;
    }
    // Undoes the anchor shift of the layout: a node 60 high with anchor 0.5 at y = 75 has its
    // bottom at 45.
    static float bottom(eng::Node* node) {
        return node->getPosition().y - node->getAnchorPoint().y * node->getContentSize().height;
    }
    // Calls the handler directly with the button as sender, so no touch handling is involved.
    static void click(QvDCUserPopup* popup, int index) { popup->_onClickMenu(popup->getMenuButton(index)); }

    qvtest::SocialPosts posts;
};

// 27 = 1 + 2 + 8 + 16, so button 2 stays hidden. It must leave no hole: button 3 starts where
// button 1 ends.
TEST_F(UserPopupTest, Mask27StacksExpelMemberChiefVisitFromTheBottom) {
    QvDCUserPopup* popup = open(27);
    EXPECT_EQ((std::vector<int>{0, 1, 3, 4}), shown(popup));
    float y = QvDCUserPopup::kBottom;
    float buttons = 0;
    float widest = popup->getTextDesc()->getContentSize().width;
    widest = std::max(widest, popup->getDialog()->getTitleWidth());
    for (int i : shown(popup)) {
        QvButton* button = popup->getMenuButton(i);
        EXPECT_FLOAT_EQ(y, bottom(button)) << i;
        y += button->getContentSize().height;
        buttons += button->getContentSize().height;
        widest = std::max(widest, button->getContentSize().width);
    }
    // After the loop y is the top of the last visible button, and the text starts one gap above
    // it.
    EXPECT_FLOAT_EQ(y + 20, bottom(popup->getTextDesc()));
    EXPECT_EQ("What with Bo?", popup->getTextDesc()->getString());
    const float h = popup->getTextDesc()->getContentSize().height;
    EXPECT_FLOAT_EQ(widest + 80, popup->getContentSize().width);
    // From top to bottom this is the gap above the text, the text, the gap under it, the buttons
    // and the bottom margin.
    EXPECT_FLOAT_EQ(buttons + 20 + h + 20 + 45, popup->getContentSize().height);
    const float width = popup->getContentSize().width;
    QvButton* visit = popup->getMenuButton(QvDCUserPopup::kVisit);
    EXPECT_FLOAT_EQ((width - visit->getContentSize().width) / 2,
                    visit->getPosition().x - visit->getAnchorPoint().x * visit->getContentSize().width);
}

TEST_F(UserPopupTest, BitsAboveSixAreIgnored) {
    // 128 and 1024 are bits 7 and 10, beyond the last button, so just bit 4 is left.
    EXPECT_EQ((std::vector<int>{4}), shown(open(16 | 128 | 1024)));
    // 80 = 16 + 64 gives the visit and clan info buttons; 256 is bit 8 and drops out.
    EXPECT_EQ((std::vector<int>{4, 6}), shown(open(80 | 256)));
}

// Each action is tried twice on the same pop-up, first declined and then confirmed, which also
// shows that a No leaves it usable.
TEST_F(UserPopupTest, AClanActionAsksThenPostsAndCloses) {
    struct Case {
        int index;
        std::string posted;
    };
    // The number after the uid is the grade. It runs against the button order: member is 2,
    // sub-chief 1 and chief 0.
    const Case cases[] = {{0, "onBanClanMember 42"},
                          {1, "onAppointGrade 42 2"},
                          {2, "onAppointGrade 42 1"},
                          {3, "onAppointGrade 42 0"},
                          {5, "onInviteJoinClan 42"}};
    for (const Case& c : cases) {
        QvDCUserPopup* popup = open(127);
        click(popup, c.index);
        // The two dialogs are the pop-up and the question on top of it.
        ASSERT_EQ(2u, qvtest::openDialogs().size()) << c.index;
        EXPECT_TRUE(posts.take().empty()) << "nothing before the answer";
        // Declined: nothing posted, the pop-up stays.
        qvtest::openDialogs().back()->onCancelButton(nullptr);
        ASSERT_EQ(1u, qvtest::openDialogs().size());
        EXPECT_TRUE(posts.take().empty());
        click(popup, c.index);
        qvtest::openDialogs().back()->onOKButton(nullptr);
        EXPECT_EQ(std::vector<std::string>{c.posted}, posts.take()) << c.index;
        EXPECT_TRUE(qvtest::openDialogs().empty()) << c.index;
    }
}

TEST_F(UserPopupTest, VisitPostsAtOnceAndCloses) {
    click(open(16, true), QvDCUserPopup::kVisit);
    // The 1 is the enemy flag passed to open.
    EXPECT_EQ(std::vector<std::string>{"onClickVisit 42 1 Bo"}, posts.take());
    EXPECT_TRUE(qvtest::openDialogs().empty());
}

TEST_F(UserPopupTest, ClanInfoOpensTheClanByNameOrIdOrJustCloses) {
    QvDCUserPopup* popup = open(80);
    popup->setClanName("Ab'%_");
    click(popup, QvDCUserPopup::kClanInfo);
    ASSERT_NE(nullptr, topContents<QvDCClan_Info>());
    // The name is percent-encoded in the request: the quote becomes %27 and the percent sign %25,
    // while the underscore stays.
    EXPECT_EQ(std::vector<std::string>{"clan_info.php session=S1&clan_name=Ab%27%25_"}, sent());
    qvtest::openDialogs().back()->close();

    popup = open(80);
    popup->setClanName("Other");
    // With both a name and an id set, the request must carry the id alone.
    popup->setClanID(9);
    click(popup, QvDCUserPopup::kClanInfo);
    EXPECT_EQ(std::vector<std::string>{"clan_info.php session=S1&clan_id=9"}, sent());
    // The pop-up has closed itself, but the info dialog has not; left open, it would break the
    // empty check below.
    qvtest::openDialogs().back()->close();

    // Neither an id nor a name is set here, so no info dialog opens and nothing is sent.
    click(open(64), QvDCUserPopup::kClanInfo);
    EXPECT_TRUE(qvtest::openDialogs().empty());
    EXPECT_TRUE(sent().empty());
}

}  // namespace
