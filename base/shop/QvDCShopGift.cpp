/*
 * Fills a dialog with gem packs to give to one friend and leads a tapped pack through a yes/no
 * question to its purchase. The opener sets the receiver's uid and nick, and the slots are built
 * once the enter transition ends. _onBuyItem keeps the tapped gid in _gid, and _onBuyItemConfirm
 * reads it back together with _uid, so the first must run before the second. The confirmed gift
 * then goes out as a notification or through the payment dialog.
 */
#include "base/shop/QvDCShopGift.h"

#include "base/shop/QvUIShopSlot.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSocialFriendInfo.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "platform/billing/QvBillingMessages.h"
#include "platform/billing/QvDCBilling.h"
#include "platform/bridge/QvPlatformNotifications.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvButton.h"

#include <algorithm>

namespace {

QvSharedInstanceManager* services() { return QvSharedInstanceManager::sharedInstance(); }

}  // namespace

QvDCShopGift::~QvDCShopGift() { qvAssignRetained(_view, nullptr); }

bool QvDCShopGift::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this && name == "kView") return qvBindMember(_view, node);
    return QvDialogContents::onAssignLayoutMember(target, name, node);
}

void QvDCShopGift::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    if (_view != nullptr) {
        // _updateItemList hangs the slots on this container and returns early without it, so it
        // has to exist before the transition ends.
        _view->setContainer(eng::Layer::create());
        _view->setContentOffset(eng::Point(0, 0));
        _view->setDirection(eng::ScrollView::kDirectionNone);
    }
}

void QvDCShopGift::onEnterTransitionDidFinish() {
    QvDialogContents::onEnterTransitionDidFinish();
    _updateItemList();
}

void QvDCShopGift::onExit() {
    stopAllActions();
    QvDialogContents::onExit();
}

void QvDCShopGift::_updateItemList() {
    if (_view == nullptr || _view->getContainer() == nullptr) {
        return;
    }
    eng::Node* container = _view->getContainer();
    // The list is rebuilt from nothing, so a second call leaves no duplicate slots.
    container->removeAllChildrenWithCleanup(true);
    float width = 0.0f;
    const QvShopTableData::RowMap* rows = services()->table != nullptr ? services()->table->getShopTable() : nullptr;
    int n = 0;
    // The conditional yields a temporary copy of the map that lives until the loop ends; a missing
    // table gives an empty map and no rounds. References such as row must not be kept past the
    // loop.
    for (const auto& entry : rows != nullptr ? *rows : QvShopTableData::RowMap()) {
        const stShopTable& row = entry.second;
        if (row.category != 0 || row.gtype != 0) {
            continue;
        }
        // Tested after the filter, so rows of other kinds don't use up one of the places.
        if (n == kMaxPacks) {
            break;
        }
        // Places fill from left to right, upper row first: n = 2 gives column 2 above, n = 4 gives
        // column 1 below.
        const int column = n % 3;
        const bool upper = n < 3;
        ++n;
        QvUIShopSlot* slot = QvUILoader::load<QvUIShopSlot>(QvUIShopSlot::kLayoutFile);
        if (slot == nullptr) {
            continue;
        }
        slot->ignoreAnchorPointForPosition(true);
        slot->setGiftSlot(true);
        slot->setShopItem(row.gid);
        const eng::Size size = slot->getContentSize();
        slot->setPosition(eng::Point(column * size.width, upper ? size.height : 0.0f));
        // Right edge of the widest row so far: with three columns of width w it ends at 3w, and
        // the lower row can't shrink it.
        width = std::max(width, column * size.width + size.width);
        container->addChild(slot);
        if (QvButton* buy = slot->getBuyButton()) {
            buy->m_pkCallbackTarget = this;
            buy->m_pfnCallback = eng_callfuncN_selector(QvDCShopGift::_onBuyItem);
        }
    }
    const eng::Size view = _view->getViewSize();
    _view->setContainerSize(eng::Size(std::max(width, view.width), view.height));
    _view->setContentOffset(eng::Point(0, 0));
    _view->setDirection(eng::ScrollView::kDirectionNone);
    _view->setTouchEnabled(false);
    // Done last, when the new slots and their buttons are already in the tree.
    if (m_pkDialog != nullptr) {
        m_pkDialog->arrangeTouchPriorityByDepth();
    }
}

QvUIShopSlot* QvDCShopGift::getSlot(int gid) const { return QvUIShopSlot::findSlot(_view, gid); }

void QvDCShopGift::_onBuyItem(eng::Object* sender) {
    QvUIShopSlot* slot = QvUIShopSlot::slotOfButton(sender);
    const stShopTable* row =
        slot != nullptr && services()->table != nullptr ? services()->table->getShopItem(slot->getGID()) : nullptr;
    if (row == nullptr) {
        return;
    }
    QvGameData* data = services()->gameData;
    // The event bonus is cut to whole gems before it is added: 100 gems at 0.25 give 125, and 80
    // gems at 0.33 give 80 + 26 = 106.
    const int amount = row->gem + static_cast<int>(row->gem * data->getEventValue(4));
    // The yes callback isn't told which pack was tapped, so the gid is kept here for it.
    _gid = row->gid;
    std::string quillID;
    const QvSocialFriendInfo* friends = data->getSocialFriendInfo();
    // A friend whose quill id can't be found counts as not blocking. Blocking changes only the
    // question's text; a yes buys the gift all the same.
    const bool blocked =
        friends != nullptr && friends->getQuillIDFromUID(_uid, quillID) && friends->isMessageBlocked(quillID);
    std::string text = QvTableUtil::getString(blocked ? "Dialog_Text_Gift_Cash_Reject" : "Dialog_Text_Gift_Cash");
    QvStringUtil::findAndReplace(text, "{name}", _quillNick, false);
    QvStringUtil::findAndReplace(text, "{num}", std::to_string(amount), false);
    QvUIManager::ShowTextTTFDialogYesNoConfirm(text, QvTableUtil::getString(kTitleSID), this,
                                               eng_callfuncN_selector(QvDCShopGift::_onBuyItemConfirm), nullptr,
                                               nullptr);
}

void QvDCShopGift::_onBuyItemConfirm(eng::Object*) {
    if (QvUIShopSlot::usesPaymentDialog()) {
        if (QvDCBilling* billing =
                QvUIManager::createDialog<QvDCBilling>(QvDCBilling::kLayoutFile, QvDCBilling::kTitleSID)) {
            billing->setGID(_gid);
            billing->setGiftUID(_uid);
        }
        closeDialog();
        return;
    }
    eng::NotificationCenter::get()->postNotification(qvnotify::kInAppBillingGift,
                                                     MSG_inAppBillingGift::create(_gid, _uid));
}
