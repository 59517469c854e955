// The gem prompt and the shop invitation it leads to.

#include "base/shop/QvDCRequireGem.h"

#include "base/shop/QvDCInviteShop.h"
#include "core/text/QvTableUtil.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/testing/QvDialogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives the player 20 gems and just the table rows these dialogs read, so that prices of 20 and 21
// fall on either side of the balance.
class RequireGemTest : public qvtest::DialogTest {
protected:
    void SetUp() override {
        qvtest::DialogTest::SetUp();
        loadTables({qvtest::tableElement("global", R"([{"type":0,"gem_cost_100r":1,"gem_cost_1000r":5,)"
                                                   R"("gem_cost_10000r":25,"gem_cost_100000r":125}])"),
                    qvtest::tableElement("string", R"([{"sid":"Dialog_Text_NoGem","en":"{num} more gems"},)"
                                                   R"({"sid":"Dialog_Text_NoMana","en":"{num} mana missing"},)"
                                                   R"({"sid":"Dialog_Title_NoMana","en":"No mana"},)"
                                                   R"({"sid":"Dialog_Text_QuickFinish","en":"Finish now?"}])")});
        gameData()->updateUserInfoFromJSON(qvtest::parseJSON(R"({"gem":20})"));
    }
    static std::vector<QvDialog*> dialogs() { return qvtest::openDialogs(); }
    QvDCRequireGem* open(int gem) {
        auto* prompt = QvUIManager::createDialog<QvDCRequireGem>(QvDCRequireGem::kLayoutFile, "");
        EXPECT_NE(nullptr, prompt);
        // The zero-length step comes before the setters; a text set ahead of onEnter would be lost
        // to its default.
        step(0.0f);
        prompt->setOKCallback(&log, eng_callfuncN_selector(qvtest::HandlerLog::onOK));
        prompt->setGem(gem);
        return prompt;
    }
    static std::string colour(eng::LabelBMFont* label) {
        // Joined into one string so that a single comparison covers the three channels and a
        // failure prints them.
        const eng::Color3B c = label->getColor();
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }

    // Serves as the OK target of the prompts. They don't retain it, so it has to live as long as
    // the test runs.
    qvtest::HandlerLog log;
};

TEST_F(RequireGemTest, APriceOfTheBalanceIsPaidOneMoreLeadsToTheShop) {
    QvDCRequireGem* prompt = open(20);
    EXPECT_EQ("Finish now?", prompt->getTextLabel()->getString());
    EXPECT_EQ("20", prompt->getGemLabel()->getString());
    EXPECT_EQ("255,255,255", colour(prompt->getGemLabel()));
    // Goes through the frame's button rather than onOK, so the connection made in onEnter is
    // tested too.
    prompt->getDialog()->onOKButton(nullptr);
    step(0.0f);
    EXPECT_EQ(1u, log.log.size());
    EXPECT_TRUE(dialogs().empty());

    prompt = open(21);
    EXPECT_EQ("255,65,65", colour(prompt->getGemLabel()));
    prompt->getDialog()->onOKButton(nullptr);
    step(0.0f);
    EXPECT_EQ(1u, log.log.size()) << "the action does not run";
    // The prompt has closed, which leaves the invitation as the one open dialog.
    ASSERT_EQ(1u, dialogs().size());
    auto* invitation = dynamic_cast<QvDCInviteShop*>(dialogs()[0]->getDialogContents());
    ASSERT_NE(nullptr, invitation);
    EXPECT_EQ("1 more gems", invitation->getTextLabel()->getString());
    EXPECT_EQ(0, invitation->m_iShopKind);
    // The price is now below the balance: 5 - 20 = -15 has to show as 0.
    invitation->setGem(5);
    EXPECT_EQ("0 more gems", invitation->getTextLabel()->getString());
}

TEST_F(RequireGemTest, MissingManaTitlesAndPricesThePrompt) {
    // Opens at price 0, so the price checked at the end can only come from setNeedResource.
    QvDCRequireGem* prompt = open(0);
    prompt->setNeedResource(QvDCRequireGem::kMana, 5000);
    EXPECT_EQ("No mana", prompt->getDialog()->getTitleLabel()->getString());
    EXPECT_EQ("5000 mana missing", prompt->getTextLabel()->getString());
    // The expected value comes from the same table function, so this checks that the amount is
    // passed on, not the rate itself.
    EXPECT_EQ(QvTableUtil::getGemFromResource(5000), prompt->getGem());
}

}  // namespace
