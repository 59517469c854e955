/*
 * Lists the shop table's rows tab by tab and routes a tapped slot to the right kind of purchase.
 * The tab index is also the row category, so onTabSelected drives everything: it reports the old
 * tab as read, refreshes the new marks and rebuilds the slots. onEnterTransitionDidFinish starts
 * that chain, and onExit reports the last tab. Purchases leave by notification or through another
 * dialog; nothing is deducted here. Rebuilding the slots sets a flag that update later turns into
 * a new touch order.
 */
#include "base/shop/QvDCShop.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/shop/QvUIShopSlot.h"
#include "core/QvSharedInstanceManager.h"
#include "core/content/QvNewContentsController.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "platform/billing/QvBillingMessages.h"
#include "platform/billing/QvDCBilling.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/lists/QvContainerInScrollView.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvProgressBar.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

#include <algorithm>
#include <set>

// Shared by all instances and kept after the dialog is gone, which is how the next opening finds
// its tab.
int QvDCShop::ms_eLastTabType = 0;

namespace {

// The order has to match _labels, since binding and getLabel use the same index, and updateBottom
// writes gold, mana, gems and builders to 0 to 3.
const char* const kLabelNames[] = {"textEgoGold", "textEgoMana", "textEgoGem", "textEgoWorker"};

// Tab labels and the event kind of each tab's sale tag (-1: none).
const struct {
    const char* label;
    int eventTag;
} kTabs[QvDCShop::kTabCount] = {
    {"Dialog_Title_Shop_Gems", -3},    {"Dialog_Title_Shop_Resource", 8}, {"Dialog_Title_Shop_Army", -1},
    {"Dialog_Title_Shop_Defense", -1}, {"Dialog_Title_Shop_Deco", 9},     {"Dialog_Title_Shop_Shield", 10},
};

QvSharedInstanceManager* services() { return QvSharedInstanceManager::sharedInstance(); }
QvGameData* gameData() { return services()->gameData; }

// Null when no tables are loaded; callers have to check before walking the rows.
const QvShopTableData::RowMap* shopRows() {
    return services()->table != nullptr ? services()->table->getShopTable() : nullptr;
}

void post(const char* name, eng::Object* payload = nullptr) {
    eng::NotificationCenter::get()->postNotification(name, payload);
}

void systemMessage(const char* sid) { post(qvbase::kOnSystemMessage, MSG_onSystemMessage::create(sid)); }

}  // namespace

QvDCShop::~QvDCShop() {
    qvAssignRetained(_view, nullptr);
    // Taken by reference, so the array's own pointer is cleared and not a copy of it.
    for (eng::LabelBMFont*& label : _labels) {
        qvAssignRetained(label, nullptr);
    }
    qvAssignRetained(_goldBar, nullptr);
    qvAssignRetained(_manaBar, nullptr);
}

bool QvDCShop::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) return false;
    if (name == "kView") return qvBindMember(_view, node);
    for (int i = 0; i < 4; ++i) {
        if (name == kLabelNames[i]) return qvBindMember(_labels[i], node);
    }
    if (name == "kGoldBar") return qvBindMember(_goldBar, node);
    if (name == "kManaBar") return qvBindMember(_manaBar, node);
    // A name unknown here may still belong to the tab base class, so it is passed on instead of
    // refused.
    return QvDCTabContents::onAssignLayoutMember(target, name, node);
}

eng::LabelBMFont* QvDCShop::getLabel(const std::string& name) const {
    for (int i = 0; i < 4; ++i) {
        if (name == kLabelNames[i]) return _labels[i];
    }
    return nullptr;
}

void QvDCShop::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDCTabContents::onNodeLoaded(node, loader);
    for (int tab = 0; tab < kTabCount; ++tab) {
        // The index becomes the tab's id and is later compared with row.category, so reordering
        // kTabs would list the wrong items under a label.
        addTabMenu(QvTableUtil::getString(kTabs[tab].label), tab);
        // Only -1 is left out; the -3 of the first tab is passed on like the positive kinds.
        if (kTabs[tab].eventTag != -1) {
            setTabEventTag(tab, kTabs[tab].eventTag);
        }
    }
    alignTabmenu();
    if (_view != nullptr) {
        // updateItemList gives up without a container, so it has to be in place before the first
        // tab is shown.
        QvContainerInScrollView* container = QvContainerInScrollView::create();
        container->setAnchorPoint(eng::Point(0, 0));
        container->setPosition(eng::Point(0, 0));
        _view->setContainer(container);
        _view->setContentOffset(eng::Point(0, 0));
        _view->setDirection(eng::ScrollView::kDirectionHorizontal);
    }
    for (eng::LabelBMFont* label : _labels) {
        if (label != nullptr) {
            label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
    }
    // Needed for update to run, which does the touch ordering put off by updateItemList.
    scheduleUpdate();
}

void QvDCShop::onEnter() {
    QvDCTabContents::onEnter();
    // Counted once per entry and given to each slot, so the slots of one opening work with the
    // same number until the shop is entered again.
    _decoCount = gameData()->getBuildingNum(kCountedDecoType);
    // Only gem changes are observed. Gold, mana and builders are refreshed along with them, or
    // when the opening transition ends. onExit removes the observer.
    eng::NotificationCenter::get()->addObserver(this, static_cast<eng::SEL_CallFuncO>(&QvDCShop::_onChangeGem),
                                                QvCoreNotifications::kOnChange_Gem);
}

void QvDCShop::onEnterTransitionDidFinish() {
    QvDCTabContents::onEnterTransitionDidFinish();
    const int tab = ms_eLastTabType;
    // If the remembered tab is already current there is no change to react to, so the list is
    // filled directly; the other branch relies on setCurTab to lead to onTabSelected.
    if (getCurTab() == tab) {
        onTabSelected(tab);
    } else {
        setCurTab(tab);
    }
    updateBottom();
    post("onDCShopOpend");
}

void QvDCShop::onTabSelected(int tab) {
    // On the first selection _shownTab is still -1, which _updateReadItemList ignores. Selecting
    // the same tab again reports nothing.
    if (_shownTab != tab) {
        _updateReadItemList(_shownTab);
    }
    _shownTab = tab;
    ms_eLastTabType = tab;
    // Follows the read report, so the items of the tab just left can already be missing from the
    // unread set.
    _updateTabNew();
    updateItemList();
}

void QvDCShop::onExit() {
    // The last tab is not left through onTabSelected, so its items are reported here.
    _updateReadItemList(_shownTab);
    post(qvbase::kOnDCShopClosed);
    eng::NotificationCenter::get()->removeObserver(this, QvCoreNotifications::kOnChange_Gem);
    stopAllActions();
    QvDCTabContents::onExit();
}

void QvDCShop::update(float) {
    // The flag stays set until there is a dialog to arrange. Several rebuilds before the next
    // update cost a single pass.
    if (_arrangeTouches && m_pkDialog != nullptr) {
        _arrangeTouches = false;
        m_pkDialog->arrangeTouchPriorityByDepth();
    }
}

void QvDCShop::_onChangeGem(eng::Object*) { updateBottom(); }

void QvDCShop::updateBottom() {
    const QvGameData* data = gameData();
    // In the order of the first three labels.
    const int values[3] = {static_cast<int>(data->getEgoGold()), static_cast<int>(data->getEgoMana()), data->getGem()};
    for (int i = 0; i < 3; ++i) {
        if (_labels[i] != nullptr) {
            _labels[i]->setString(QvStringUtil::intToString(values[i], true));
        }
    }
    if (_labels[3] != nullptr) {
        const int total = data->getEgoTotalWorkerNum();
        // Free builders out of all: with 5 builders and 2 at work the label reads "3/5".
        _labels[3]->setString(std::to_string(total - data->getEgoWorkingWorkerNum()) + "/" + std::to_string(total));
    }
    const float maxGold = data->getEgoMaxGold();
    const float maxMana = data->getEgoMaxMana();
    if (_goldBar != nullptr) {
        // A maximum of zero would divide by zero, so the bar is emptied instead. 50 gold of 200
        // gives 25 percent.
        _goldBar->setPercent(maxGold > 0.0f ? static_cast<float>(data->getEgoGold()) / maxGold * 100.0f : 0.0f);
    }
    if (_manaBar != nullptr) {
        _manaBar->setPercent(maxMana > 0.0f ? static_cast<float>(data->getEgoMana()) / maxMana * 100.0f : 0.0f);
    }
}

void QvDCShop::updateItemList() {
    if (_view == nullptr || _view->getContainer() == nullptr) {
        return;
    }
    eng::Node* container = _view->getContainer();
    // The list is rebuilt from nothing, so slot pointers from getSlot must not be kept across this
    // call.
    container->removeAllChildrenWithCleanup(true);
    float width = 0.0f;
    const QvShopTableData::RowMap* rows = shopRows();
    // Without a table an empty map takes its place: no slots are made, but the size and offset
    // below are still reset.
    for (const auto& entry : rows != nullptr ? *rows : QvShopTableData::RowMap()) {
        const stShopTable& row = entry.second;
        if (row.category != _shownTab) {
            continue;
        }
        QvUIShopSlot* slot = QvUILoader::load<QvUIShopSlot>(QvUIShopSlot::kLayoutFile);
        if (slot == nullptr) {
            continue;
        }
        const eng::Size size = slot->getContentSize();
        // Makes the position below mean the slot's lower left corner, whatever its anchor is.
        slot->ignoreAnchorPointForPosition(true);
        // pos_x counts in slot widths, and pos_y only picks one of two rows. With slots 200 wide,
        // pos_x 3 puts the slot at 600.
        slot->setPosition(eng::Point(row.pos_x * size.width, row.pos_y > 0 ? size.height : 0.0f));
        // Set ahead of setShopItem, so the count is there when the slot is filled.
        slot->setCachedDecoCharCurNum(_decoCount);
        slot->setShopItem(row.gid);
        if (QvButton* buy = slot->getBuyButton()) {
            // The slot's button reports to the shop, and setOnBuyItem finds the slot again from
            // the button.
            buy->m_pkCallbackTarget = this;
            buy->m_pfnCallback = eng_callfuncN_selector(QvDCShop::setOnBuyItem);
        }
        container->addChild(slot);
        // Keeps the right edge of the farthest slot, so the rows may come in any order: pos_x 3 at
        // width 200 gives 800.
        width = std::max(width, row.pos_x * size.width + size.width);
    }
    const eng::Size view = _view->getViewSize();
    // Never narrower than the view, so a short list still fills it.
    _view->setContainerSize(eng::Size(std::max(width, view.width), view.height));
    _view->setContentOffset(eng::Point(0, 0));
    _view->setDirection(eng::ScrollView::kDirectionHorizontal);
    // The new buttons have not been ordered by depth yet; update does it once for the whole list.
    _arrangeTouches = true;
}

QvUIShopSlot* QvDCShop::getSlot(int gid) const { return QvUIShopSlot::findSlot(_view, gid); }

// Checks the price first, then chooses by the row's gtype. Only resources and shields reach the
// confirmation at the end; the other branches return before it.
void QvDCShop::setOnBuyItem(eng::Object* sender) {
    // The slot holding the button (not the button's user object: that would
    // keep the slot and its button alive through each other).
    QvUIShopSlot* slot = QvUIShopSlot::slotOfButton(sender);
    // Stays null for a sender outside a slot, for missing tables and for an unknown item; each
    // ends the tap silently.
    const stShopTable* row =
        slot != nullptr && services()->table != nullptr ? services()->table->getShopItem(slot->getGID()) : nullptr;
    if (row == nullptr) {
        return;
    }
    // Applies to all kinds, ahead of the choice below. A price type other than these three is
    // refused without a message.
    if (!slot->getBuyablePrice()) {
        const int type = slot->getPriceType();
        if (type == QvUIShopSlot::PRICE_GOLD) {
            systemMessage("MSG_R_NoGold");
        } else if (type == QvUIShopSlot::PRICE_MANA) {
            systemMessage("MSG_R_NoMana");
        } else if (type == QvUIShopSlot::PRICE_GEM) {
            systemMessage("MSG_R_NoGem");
        }
        return;
    }
    const int kind = row->gtype;
    std::string title;
    std::string text;
    // Payment packs leave the shop open, unlike a building, which closes it to make way for the
    // placement.
    if (kind == 0) {
        if (QvUIShopSlot::usesPaymentDialog()) {
            if (QvDCBilling* billing =
                    QvUIManager::createDialog<QvDCBilling>(QvDCBilling::kLayoutFile, QvDCBilling::kTitleSID)) {
                billing->setGID(row->gid);
            }
        } else {
            post(qvnotify::kInAppBilling, MSG_inAppBilling::create(row->gid));
        }
        return;
    }
    if (kind == 1) {
        post(qvbase::kOnStartBuyBuilding, MSG_onStartBuyBuilding::create(row->btype));
        closeDialog();
        return;
    }
    // 2 to 4 are gold and 5 to 7 mana; 8 to 10 below are the shields.
    if (kind >= 2 && kind <= 7) {
        const bool gold = kind <= 4;
        title = gold ? "Dialog_Title_BuyGold" : "Dialog_Title_BuyMana";
        text = QvTableUtil::getString(gold ? "Dialog_Text_BuyGold" : "Dialog_Text_BuyMana");
        QvStringUtil::findAndReplace(text, "{num}", slot->getAmountText(), false);
    } else if (kind >= 8 && kind <= 10) {
        const QvGameData* data = gameData();
        const int64_t now = data->getCurrentTimeSec();
        // Strictly less, so the purchase is allowed from the very second the cooldown ends.
        if (now < QvUIShopSlot::shieldCoolEnd(kind)) {
            systemMessage("MSG_R_Shield_Cooltime");
            return;
        }
        const char* suffix = kind == 8 ? "_1" : kind == 9 ? "_2" : "_7";
        const int32_t shieldEnd = data->getShieldEndTime();
        // An end time of 0 means no shield, and one in the past counts as none, so both get the
        // "Buy" texts; only a running shield gets "Add".
        const bool active = shieldEnd != 0 && shieldEnd > now;
        title = active ? "Dialog_Title_AddShield" : "Dialog_Title_BuyShield";
        text = QvTableUtil::getString(std::string(active ? "Dialog_Text_AddShield" : "Dialog_Text_BuyShield") + suffix);
        QvStringUtil::findAndReplace(text, "{name}", QvTableUtil::getString(row->sid_name), false);
    } else {
        return;
    }
    // The confirmation calls back with just a sender, so the item has to be remembered here until
    // onBuyItemConfirm reads it.
    _confirmGID = row->gid;
    QvUIManager::ShowTextDialogYesNoConfirm(text, QvTableUtil::getString(title), this,
                                            eng_callfuncN_selector(QvDCShop::onBuyItemConfirm), nullptr, nullptr);
}

void QvDCShop::onBuyItemConfirm(eng::Object*) {
    // Sends only the item's id, and does so before the shop closes.
    post(qvbase::kOnRequestBuyItem, MSG_onRequestBuyItem::create(_confirmGID));
    closeDialog();
}

QvButton* QvDCShop::enableOnlyItem(int gid) {
    QvButton* enabled = nullptr;
    if (_view == nullptr || _view->getContainer() == nullptr) {
        return nullptr;
    }
    for (eng::Node* child : _view->getContainer()->getChildren()) {
        auto* slot = dynamic_cast<QvUIShopSlot*>(child);
        QvButton* button = slot != nullptr ? slot->getBuyButton() : nullptr;
        if (button == nullptr) {
            continue;
        }
        // The other buttons are disabled, not skipped. If no slot has this gid, all buttons in the
        // list end up disabled and null is returned.
        button->setEnabled(slot->getGID() == gid);
        if (slot->getGID() == gid) {
            enabled = button;
        }
    }
    return enabled;
}

// Reports all items of the category from the table, whether or not the player scrolled to them or
// a slot could be made. An empty category still posts an empty set.
void QvDCShop::_updateReadItemList(int tab) {
    const QvShopTableData::RowMap* rows = shopRows();
    if (tab < 0 || rows == nullptr) {
        return;
    }
    std::set<int> read;
    for (const auto& entry : *rows) {
        if (entry.second.category == tab) {
            read.insert(entry.second.gid);
        }
    }
    post(QvCoreNotifications::kOnReadShopItemList, MSG_onReadShopItemList::create(read));
}

void QvDCShop::_updateTabNew() {
    std::set<int> unread;
    if (services()->newContentsController != nullptr) {
        services()->newContentsController->getUnreadShopItem(unread);
    }
    // Starts all false, so the last loop also clears the mark of a tab with nothing unread.
    bool marked[kTabCount] = {};
    for (int gid : unread) {
        const stShopTable* row =
            services()->table != nullptr ? services()->table->getShopItem(static_cast<int16_t>(gid)) : nullptr;
        // The category indexes marked, so a row outside the six tabs has to be skipped; ids
        // without a row are passed over too.
        if (row != nullptr && row->category >= 0 && row->category < kTabCount) {
            marked[row->category] = true;
        }
    }
    for (int tab = 0; tab < kTabCount; ++tab) {
        setTabNewMark(tab, marked[tab]);
    }
}
