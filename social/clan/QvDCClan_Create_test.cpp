// The clan create and edit page: the steppers, the emblem grid, the name
// rules, paying in gold or gems, and the edit of the player's clan.

#include "social/clan/QvDCClan_Create.h"

#include "base/shop/QvDCRequireGem.h"
#include "social/testing/QvSocialTestSupport.h"
#include "ui/widgets/QvEditBox.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "ui/widgets/QvUITimeResourceButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Loads small tables with known emblems, strings and censored words, and records the posted
// notifications, so that a test can compare a click with the exact message it sends.
class ClanCreateTest : public qvtest::SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        // The second entry is replaced by the emblem table, so this depends on the order in which
        // socialTables() lists its tables. The ids jump from 6 to 9, which lets the tests tell an
        // emblem's id from its place in the grid.
        std::vector<std::string> tables = socialTables();
        // Seven emblems: a grid of two rows.
        tables[1] =
            qvtest::tableElement("guildsymbol", R"([{"id":1,"image":""},{"id":2,"image":""},{"id":3,"image":""},)"
                                                R"({"id":4,"image":""},{"id":5,"image":""},{"id":6,"image":""},)"
                                                R"({"id":9,"image":""}])");
        // Gives the gem prompt a real sentence with a number in it, so the amount it asks for can
        // be read back.
        tables.push_back(qvtest::tableElement("string", R"([{"sid":"Dialog_Text_NoGold","en":"Need {num} gold"}])"));
        loadTables(tables);
        useTestCensoredWords();
    }
    void TearDown() override {
        dropTestCensoredWords();
        SocialTest::TearDown();
    }
    // Uses EXPECT because an ASSERT would need a function returning void; callers therefore assert
    // on the returned pointer. setMode follows the creation of the dialog, when the emblem slots
    // already exist.
    QvDCClan_Create* open(QvDCClan_Create::EMode mode) {
        auto* page = QvUIManager::createDialog<QvDCClan_Create>(QvDCClan_Create::kLayoutFile, "");
        EXPECT_NE(nullptr, page);
        if (page != nullptr) page->setMode(mode);
        return page;
    }
    void gold(int amount) {
        // Changes gold through the same JSON route as user data: 40000 is sent as {"gold":40000}.
        gameData()->updateUserInfoFromJSON(qvtest::parseJSON(R"({"gold":)" + std::to_string(amount) + "}"));
    }

    qvtest::SocialPosts posts;
};

TEST_F(ClanCreateTest, CrownLimitAndJoinMethodWrapAround) {
    QvDCClan_Create* page = open(QvDCClan_Create::kModeCreate);
    ASSERT_NE(nullptr, page);
    // The expected text is the string key with two underscores, which is what the label shows for
    // a key without a string row.
    EXPECT_EQ("Dialog_Text_Guild_Make_Limit_None__", page->getJoinCrownLabel()->getString());
    EXPECT_TRUE(page->getCrownLeftButton()->m_bAutoClick);
    const struct {
        int from;
        bool right;
        int to;
    } crowns[] = {{3000, true, 0}, {2950, true, 0}, {0, false, 3000}, {50, false, 3000}, {150, true, 250}};
    for (const auto& c : crowns) {
        // Resets every setting before each case, so no case depends on the one before it. The
        // handlers ignore their sender and can be called with null.
        page->setDefault("", 0, c.from, 1);
        if (c.right) {
            page->_onClickJoinCrownRight(nullptr);
        } else {
            page->_onClickJoinCrownLeft(nullptr);
        }
        EXPECT_EQ(c.to, page->getCurClanCrown()) << c.from << (c.right ? " right" : " left");
    }
    // Left over from the last crown case, 150 to 250, and shows that the label follows the field.
    EXPECT_EQ("250", page->getJoinCrownLabel()->getString());
    const struct {
        int from;
        bool right;
        // The two cases from -1 cover a start outside 0..2: right adds up to 0, left goes to -2
        // and wraps to 2.
        int to;
    } methods[] = {{0, true, 1}, {2, true, 0}, {0, false, 2}, {1, false, 0}, {-1, true, 0}, {-1, false, 2}};
    for (const auto& m : methods) {
        page->setDefault("", m.from, 0, 1);
        if (m.right) {
            page->_onClickJoinMethodRight(nullptr);
        } else {
            page->_onClickJoinMethodLeft(nullptr);
        }
        EXPECT_EQ(m.to, page->getCurClanJoinMethod()) << m.from << (m.right ? " right" : " left");
    }
    // The last case ended on 2, the closed method.
    EXPECT_EQ("Dialog_Text_Guild_Make_Join_Close__", page->getJoinMethodLabel()->getString());
}

TEST_F(ClanCreateTest, TheEmblemGridHasSixColumnsAndOneSelection) {
    QvDCClan_Create* page = open(QvDCClan_Create::kModeCreate);
    ASSERT_NE(nullptr, page);
    const std::vector<QvUIClanMarkSlot*>& slots = page->getMarkSlots();
    ASSERT_EQ(7u, slots.size());
    EXPECT_EQ(1, page->getCurClanMark()) << "the first is selected";
    const eng::Size cell = slots[0]->getContentSize();
    // Index 6 has column 6 % 6 = 0 and row 6 / 6 = 1, hence one cell height lower and back at x =
    // 0.
    EXPECT_FLOAT_EQ(slots[0]->getPosition().y - cell.height, slots[6]->getPosition().y) << "the seventh starts row 2";
    EXPECT_FLOAT_EQ(0.0f, slots[6]->getPosition().x);
    EXPECT_FLOAT_EQ(5 * cell.width, slots[5]->getPosition().x);
    // The slot is passed as sender because the handler finds out which emblem was clicked from it.
    page->_onClickClanMark(slots[6]);
    // The seventh slot holds id 9, so this would fail if the position were returned in place of
    // the id.
    EXPECT_EQ(9, page->getCurClanMark());
    EXPECT_FALSE(slots[0]->isSelected());
    EXPECT_TRUE(slots[6]->isSelected());
    page->setDefault("", 0, 0, 77);
    EXPECT_EQ(-1, page->getCurClanMark()) << "no emblem of that id: none selected, -1 goes out";
    EXPECT_FALSE(slots[6]->isSelected());
    // Asks for the same missing id directly on a slot that already holds 3.
    slots[2]->setClanMarkID(77);
    EXPECT_EQ(3, slots[2]->getClanMarkID()) << "an id without a row is not kept";
}

TEST_F(ClanCreateTest, NamesAreCheckedBeforeTheConfirmation) {
    QvDCClan_Create* page = open(QvDCClan_Create::kModeCreate);
    ASSERT_NE(nullptr, page);
    const struct {
        std::string name;
        std::string message;  // empty: the confirmation opens
    } cases[] = {
        {"", "MSG_R_Guildname_None"},
        {"A", "MSG_R_Guildname_Short"},
        {"\xED\x95\x9C", "MSG_R_Guildname_Short"},  // one Hangul syllable, three bytes
        {"Bo's", "MSG_R_Guildname_Invalid"},
        {"Say \"hi\"", "MSG_R_Guildname_Invalid"},
        {"back`", "MSG_R_Guildname_Invalid"},
        {"the rude ones", "MSG_R_Guildname_Invalid"},
        {"Rudeness", ""},
        {"\xED\x95\x9C\xED\x95\x9C", ""},
    };
    // The accepted names are as telling as the refused ones: "Rudeness" passes although "the rude
    // ones" does not, and two Hangul syllables pass where one is too short.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page->getNameEdit()->setText(c.name);
        // The page's own dialog is already open, so the check is on the change in the count, not
        // on the count itself.
        const size_t before = qvtest::openDialogs().size();
        page->_onClickCreate(nullptr);
        if (c.message.empty()) {
            EXPECT_TRUE(posts.take().empty());
            EXPECT_EQ(before + 1, qvtest::openDialogs().size());
            // Closes the confirmation without answering it, leaving the page on top for the next
            // name.
            qvtest::openDialogs().back()->close();
        } else {
            EXPECT_EQ(std::vector<std::string>{"onSystemMessage " + c.message}, posts.take());
            EXPECT_EQ(before, qvtest::openDialogs().size());
        }
    }
}

TEST_F(ClanCreateTest, EnoughGoldCreatesOtherwiseTheGemPromptAsksTheFullCost) {
    QvDCClan_Create* page = open(QvDCClan_Create::kModeCreate);
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(page->getCreateButton()->isVisible());
    EXPECT_FALSE(page->getModifyButton()->isVisible());
    // The button groups the digits, while the prompt further down writes the same cost as 40000.
    EXPECT_EQ("40 000", page->getCreateButton()->getResourceText()->getString());
    page->getNameEdit()->setText("Tide");
    // One step takes the limit from 0 to 100, the third value in the expected messages.
    page->_onClickJoinCrownRight(nullptr);
    // Exactly the cost, the lowest amount that avoids the gem prompt.
    gold(40000);
    page->_onClickCreate(nullptr);
    qvtest::openDialogs().back()->onOKButton(nullptr);
    // The fields are name, join method, crown limit, emblem id and the gem flag, here 0 for gold.
    EXPECT_EQ(std::vector<std::string>{"onCreateClan Tide 0 100 1 0"}, posts.take());

    gold(39999);
    // Enters after the name confirmation, as that part was covered above; one gold too little must
    // post nothing yet.
    page->_onClickCreateConfirm(nullptr);
    EXPECT_TRUE(posts.take().empty());
    auto* prompt = topContents<QvDCRequireGem>();
    ASSERT_NE(nullptr, prompt);
    EXPECT_EQ("Need 40000 gold", prompt->getTextLabel()->getString()) << "the whole cost, not the one gold missing";
    prompt->getDialog()->onOKButton(nullptr);  // yes: the gems pay
    // Same fields as the gold purchase, with the gem flag now 1.
    EXPECT_EQ(std::vector<std::string>{"onCreateClan Tide 0 100 1 1"}, posts.take());
}

TEST_F(ClanCreateTest, ModifyShowsTheClanAndSendsOnlyItsThreeSettings) {
    // Loaded before the page opens, since setMode copies the clan's values at that moment. None of
    // them equals the page's starting state, so a value that was not copied would show.
    gameData()->getClanInfo()->loadEgoClanInfoFromJSON(qvtest::parseJSON(
        R"({"clan_id":5,"state":3,"grade":0,"clan_data":{"clan_id":5,"clan_name":"Mine","join_method":1,)"
        R"("join_crown_limit":700,"clan_mark":4}})"));
    QvDCClan_Create* page = open(QvDCClan_Create::kModeModify);
    ASSERT_NE(nullptr, page);
    EXPECT_FALSE(page->getCreateButton()->isVisible());
    EXPECT_TRUE(page->getModifyButton()->isVisible());
    EXPECT_FALSE(page->getNameDesc()->isVisible());
    EXPECT_FALSE(page->getNameEdit()->isVisible());
    EXPECT_FALSE(page->getNameEdit()->isEnabled());
    EXPECT_EQ("Mine", page->getNameLabel()->getString());
    EXPECT_EQ("700", page->getJoinCrownLabel()->getString());
    EXPECT_EQ(4, page->getCurClanMark());
    page->_onClickJoinMethodRight(nullptr);
    page->_onClickModify(nullptr);
    // One step right turned method 1 into 2; the other two values are unchanged, and the name is
    // not part of the message.
    EXPECT_EQ(std::vector<std::string>{"onModifyClan 2 700 4"}, posts.take());
    EXPECT_TRUE(qvtest::openDialogs().empty()) << "its dialog closes";
}

}  // namespace
