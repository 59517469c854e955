// The payment choice: each button posts its purchase request and closes.

#include "platform/billing/QvDCBilling.h"

#include "platform/billing/QvBillingMessages.h"
#include "platform/bridge/QvPlatformNotifications.h"

#include "engine/base/EngNotificationCenter.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/testing/QvDialogTestSupport.h"
#include "ui/widgets/QvButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "<notification> <fields>" per purchase request posted.
class PurchaseLog : public eng::Object {
public:
    // The log watches all four purchase notifications, so an unwanted request shows up as an extra
    // line as well as a missing one. A null payload or one of another class is logged with "?",
    // which makes the comparison fail instead of dereferencing null.
    PurchaseLog() {
        eng::NotificationCenter* center = eng::NotificationCenter::get();
        center->addObserver(this, qvnotify::kInAppBilling, [this](eng::Object* p) {
            auto* m = dynamic_cast<MSG_inAppBilling*>(p);
            lines.push_back(m ? "inAppBilling " + std::to_string(m->getgid()) : "inAppBilling ?");
        });
        center->addObserver(this, qvnotify::kInAppBillingGift, [this](eng::Object* p) {
            auto* m = dynamic_cast<MSG_inAppBillingGift*>(p);
            lines.push_back(m ? "inAppBillingGift " + std::to_string(m->getgid()) + " " + std::to_string(m->getuid())
                              : "inAppBillingGift ?");
        });
        center->addObserver(this, qvnotify::kInAppBilling_INICIS, [this](eng::Object* p) {
            auto* m = dynamic_cast<MSG_inAppBilling_INICIS*>(p);
            lines.push_back(m ? "inAppBilling_INICIS " + m->getsession() + " " + std::to_string(m->getgid())
                              : "inAppBilling_INICIS ?");
        });
        center->addObserver(this, qvnotify::kInAppBillingGift_INICIS, [this](eng::Object* p) {
            auto* m = dynamic_cast<MSG_inAppBillingGift_INICIS*>(p);
            lines.push_back(m ? "inAppBillingGift_INICIS " + m->getsession() + " " + std::to_string(m->getgid()) + " " +
                                    std::to_string(m->getuid())
                              : "inAppBillingGift_INICIS ?");
        });
    }
    // The lambdas capture this, so the observers have to go before the log does; otherwise a later
    // post would write into a destroyed vector.
    ~PurchaseLog() override { eng::NotificationCenter::get()->removeAllObservers(this); }
    std::vector<std::string> lines;
};

class QvDCBillingTest : public qvtest::DialogTest {
protected:
    // Both ids are set after creation, before the caller runs a frame. Returns null when the
    // dialog could not be created, so callers assert on it first.
    QvDCBilling* open(int gid, int giftUID) {
        QvDCBilling* dialog = QvUIManager::createDialog<QvDCBilling>(QvDCBilling::kLayoutFile, QvDCBilling::kTitleSID);
        if (dialog != nullptr) {
            dialog->setGID(gid);
            dialog->setGiftUID(giftUID);
        }
        return dialog;
    }
    // Sends a press and a release of the same touch id to the node's centre. The centre is
    // computed in the node's own space, moved to world space and then converted by view() to the
    // coordinates the touches take.
    static void tap(eng::Node* node) {
        const eng::Size size = node->getContentSize();
        const eng::Point at = node->convertToWorldSpace(eng::Point(size.width / 2, size.height / 2));
        touches()->touchBegan(1, view(at.x, at.y).x, view(at.x, at.y).y);
        touches()->touchEnded(1, view(at.x, at.y).x, view(at.x, at.y).y);
    }
    // Counts direct children of the UI node that are dialogs and still running; one that has
    // stopped running counts as closed even if it is still attached.
    static int openDialogs() {
        int count = 0;
        for (eng::Node* child : QvUIManager::getUINode()->getChildren()) {
            count += dynamic_cast<QvDialog*>(child) != nullptr && child->isRunning() ? 1 : 0;
        }
        return count;
    }
};

TEST_F(QvDCBillingTest, EachChoicePostsItsRequestAndCloses) {
    // The session appears only in the INICIS lines, so a fixed value makes those strings
    // predictable.
    gameData()->session = "S1";
    struct Case {
        bool store;
        int giftUID;
        const char* posted;
    };
    // Gift uid 0 selects the plain purchase and both 7 and -4 the gift one, so the dialog itself
    // does not filter negative ids.
    const Case cases[] = {
        {true, 0, "inAppBilling 7"},
        {true, 7, "inAppBillingGift 7 7"},
        {true, -4, "inAppBillingGift 7 -4"},  // the billing base refuses it
        {false, 0, "inAppBilling_INICIS S1 7"},
        {false, 7, "inAppBillingGift_INICIS S1 7 7"},
        {false, -4, "inAppBillingGift_INICIS S1 7 -4"},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.store ? "store" : "INICIS") + " gift " + std::to_string(c.giftUID);
        // A new log per case keeps earlier requests out of the exact comparison below.
        PurchaseLog log;
        QvDCBilling* dialog = open(7, c.giftUID);
        // ASSERT leaves the test here, because the following lines dereference the dialog.
        ASSERT_NE(nullptr, dialog) << name;
        step(0.0f);
        ASSERT_EQ(1, openDialogs()) << name;
        QvButton* button = c.store ? dialog->getStoreButton() : dialog->getInicisButton();
        ASSERT_NE(nullptr, button) << name;
        tap(button);
        step(0.0f);
        EXPECT_EQ(std::vector<std::string>{c.posted}, log.lines) << name;
        EXPECT_EQ(0, openDialogs()) << name;
    }
}

TEST_F(QvDCBillingTest, ClosingWithoutAChoicePostsNothing) {
    PurchaseLog log;
    QvDCBilling* dialog = open(7, 0);
    ASSERT_NE(nullptr, dialog);
    // Calls the close handler directly, without a tap or a sender.
    dialog->getDialog()->onCloseButton(nullptr);
    step(0.0f);
    EXPECT_EQ(0, openDialogs());
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
