/*
 * Runs the training dialog of one barracks, chosen by the id given to setBID. Loading binds the
 * layout's nodes and wires the buttons, setBID draws everything, and from then on onUpdateQueue
 * redraws when that barracks' queue changes while a timer refreshes the times and the gem price.
 * Taps never change the queue here: they post notifications carrying the building id, and the
 * result comes back as a queue change. Buttons carry their meaning as an integer in their user
 * data: a troop type counted from 1, a queue slot counted from 0, or, on the finish-now button,
 * the price last drawn.
 */
#include "base/training/QvDCTroopCreate.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/buildings/QvBaseUI.h"
#include "ui/widgets/QvPriceColor.h"

#include "base/info/QvDCInfoTroop.h"
#include "base/info/QvIndexedMembers.h"
#include "base/shop/QvDCInviteShop.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/state/QvTroopTrainQueue.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "engine/nodes/EngSprite.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "progress/events/QvUIEventTag.h"
#include "progress/tutorial/QvTutorialController.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvUITimeGemButton.h"

#include <cstdint>

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }

// Worked out once at start-up and shared by the troop prices and the finish-now price, so both
// show "affordable" the same way.
const eng::Color3B kPayable = qvPriceColor(true);
const eng::Color3B kTooDear = qvPriceColor(false);

// The troop row at the player's level of the type.
const stTroopTable* troopRow(int type) {
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    // Without tables there is no row; a null result is normal here, and each caller checks for it.
    if (table == nullptr) {
        return nullptr;
    }
    const int8_t level = gameData()->getCurArmyLevel(static_cast<int8_t>(type));
    return table->getTroop(static_cast<int8_t>(type), static_cast<uint8_t>(level));
}

// The pointer is just a carrier for an integer and must not be dereferenced. Null user data reads
// as 0, which is not a valid troop type but is a valid queue slot.
int userIndex(const eng::Node* node) { return static_cast<int>(reinterpret_cast<intptr_t>(node->getUserData())); }
void setUserIndex(eng::Node* node, int value) {
    node->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(value)));
}

void xAdvance(eng::LabelBMFont* label) {
    if (label != nullptr) label->setXAdvanceOffset(-8);
}

using D = QvDCTroopCreate;
// Casts a handler of this class to the base class's member pointer type that addObserver takes.
// The call is valid as long as the observer registered with it really is a QvDCTroopCreate, which
// holds for `this`.
auto h(void (D::*handler)(eng::Object*)) { return static_cast<eng::SEL_CallFuncO>(handler); }

}  // namespace

// Gives up the references taken when the layout's nodes were bound. A member added to
// onAssignLayoutMember needs its line here as well, or its node would leak.
QvDCTroopCreate::~QvDCTroopCreate() {
    qvReleaseAll(_btnTroop);
    qvReleaseAll(_btnTroopInfo);
    qvReleaseAll(_textPrice);
    qvReleaseAll(_goldIcon);
    qvReleaseAll(_manaIcon);
    qvReleaseAll(_textCount);
    qvReleaseAll(_textLevel);
    qvReleaseAll(_textWarning);
    qvReleaseAll(_queue);
    qvReleaseAll(_queueImg);
    qvReleaseAll(_queueCount);
    qvReleaseAll(_btnCancel);
    qvAssignRetained(_textTotalCount, nullptr);
    qvAssignRetained(_textTotalTime, nullptr);
    qvAssignRetained(_textFirstQueue, nullptr);
    qvAssignRetained(_barFirstQueue, nullptr);
    qvAssignRetained(_firstQueueTime, nullptr);
    qvAssignRetained(_btnFinishNow, nullptr);
    qvAssignRetained(_textFinishNow, nullptr);
    qvAssignRetained(_eventTag, nullptr);
    qvAssignRetained(_bottomNormal, nullptr);
    qvAssignRetained(_bottomFull, nullptr);
    qvAssignRetained(_infoLayer, nullptr);
}

bool QvDCTroopCreate::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    // Names meant for another owner are declined, so equal names in a nested layout don't
    // overwrite these members.
    if (target != this) {
        return false;
    }
    if (name == "textTotalCount") return qvBindMember(_textTotalCount, node);
    if (name == "textTotalTime") return qvBindMember(_textTotalTime, node);
    if (name == "textFirstQueue") return qvBindMember(_textFirstQueue, node);
    if (name == "barFirstQueue") return qvBindMember(_barFirstQueue, node);
    if (name == "kFirstQueueTime") return qvBindMember(_firstQueueTime, node);
    if (name == "btnFinishNow") return qvBindMember(_btnFinishNow, node);
    if (name == "textFinishNow") return qvBindMember(_textFinishNow, node);
    if (name == "kEventTag_FinishNowTroopTrainingSale") return qvBindMember(_eventTag, node);
    if (name == "kBottomNormal") return qvBindMember(_bottomNormal, node);
    if (name == "kBottomFull") return qvBindMember(_bottomFull, node);
    if (name == "kInfoLayer") return qvBindMember(_infoLayer, node);
    // Numbered names are tried after the exact ones, and the first match ends the chain. The
    // longer patterns stand before their shorter relatives, "Info" before plain "btnTroop" and
    // "kQueueImg" before "kQueue". Names tied to a troop type count from 1 and queue names from 0,
    // so btnTroop1 lands in _btnTroop[0] and btnCancelQueue0 in _btnCancel[0].
    return qvBindIndexed(name, "btnTroop", "Info", 1, _btnTroopInfo, node) ||
           qvBindIndexed(name, "btnTroop", "", 1, _btnTroop, node) ||
           qvBindIndexed(name, "textTroop", "Price", 1, _textPrice, node) ||
           qvBindIndexed(name, "kGoldIconPrice", "", 1, _goldIcon, node) ||
           qvBindIndexed(name, "kManaIconPrice", "", 1, _manaIcon, node) ||
           qvBindIndexed(name, "textTroop", "Count", 1, _textCount, node) ||
           qvBindIndexed(name, "textLevel", "", 1, _textLevel, node) ||
           qvBindIndexed(name, "textWarning", "", 1, _textWarning, node) ||
           qvBindIndexed(name, "kQueueImg", "", 0, _queueImg, node) ||
           qvBindIndexed(name, "kQueue", "", 0, _queue, node) ||
           qvBindIndexed(name, "textQueue", "Count", 0, _queueCount, node) ||
           qvBindIndexed(name, "btnCancelQueue", "", 0, _btnCancel, node);
}

// Works on the members bound by onAssignLayoutMember, each of which may be null if the layout
// lacks it. No building is known yet, so this sets just the wiring and a neutral look.
void QvDCTroopCreate::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    for (int n = 1; n <= kTroopTypes; ++n) {
        if (QvButton* button = _btnTroop[n - 1]) {
            // The stored number is the troop type, one more than the array index; the click
            // handlers pass it straight to the table lookup.
            setUserIndex(button, n);
            button->m_pkCallbackTarget = this;
            button->m_pfnCallback = eng_callfuncN_selector(QvDCTroopCreate::onTroopTrainClicked);
            button->m_bAutoClick = true;
        }
        if (QvButton* info = _btnTroopInfo[n - 1]) {
            setUserIndex(info, n);
            info->m_pkCallbackTarget = this;
            info->m_pfnCallback = eng_callfuncN_selector(QvDCTroopCreate::onTroopInfoClicked);
            // Read once at loading: a tutorial that ends while the dialog is open doesn't enable
            // these buttons.
            info->setEnabled(!qvBaseInTutorial());
        }
        xAdvance(_textWarning[n - 1]);
        qvShow(_textWarning[n - 1], false);
    }
    for (int k = 0; k < kQueueSlots; ++k) {
        if (QvButton* cancel = _btnCancel[k]) {
            // The slot number, not a troop type: which troop the slot holds changes with the
            // queue, so it is looked up at the tap.
            setUserIndex(cancel, k);
            cancel->m_pkCallbackTarget = this;
            cancel->m_pfnCallback = eng_callfuncN_selector(QvDCTroopCreate::onTroopTrainCancelClicked);
            cancel->m_bAutoClick = true;
        }
        xAdvance(_queueCount[k]);
    }
    if (_btnFinishNow != nullptr) {
        _btnFinishNow->m_pkCallbackTarget = this;
        _btnFinishNow->m_pfnCallback = eng_callfuncN_selector(QvDCTroopCreate::onTroopTrainFinishNow);
    }
    for (eng::LabelBMFont* label : {_textTotalCount, _textTotalTime, _textFirstQueue, _textFinishNow}) {
        xAdvance(label);
    }
    // Neutral state until updateTroopQueueInfo knows the army's size and picks the bottom panel.
    qvSetText(_textFinishNow, "");
    qvShow(_bottomNormal, true);
    qvShow(_bottomFull, false);
    if (_eventTag != nullptr) {
        // The same event type that updateTimeUI reads for its discount, so the sale tag and the
        // price follow one event.
        _eventTag->setEventType(12);
    }
}

// Subscribes to the two notifications that drive the dialog while it is on screen. It starts no
// timer; that is left to updateTroopQueueInfo, once a building is set.
void QvDCTroopCreate::onEnter() {
    QvDialogContents::onEnter();
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->addObserver(this, h(&D::onUpdateQueue), QvCoreNotifications::kOnChange_TroopTrainQueue);
    center->addObserver(this, h(&D::onFinishNowResponse), qvbase::kOnTroopTrainingFinishNowResponse);
    center->postNotification(qvbase::kOnTrainDialogOpen);
}

// Mirrors onEnter: whatever is observed or scheduled there or later is undone here, so nothing
// calls into a dialog that has left the screen.
void QvDCTroopCreate::onExit() {
    QvDialogContents::onExit();
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->removeObserver(this, QvCoreNotifications::kOnChange_TroopTrainQueue);
    center->removeObserver(this, qvbase::kOnTroopTrainingFinishNowResponse);
    center->postNotification(qvbase::kOnTrainDialogClose, qvCreateBuildingPayload<MSG_onTrainDialogClose>(_bid));
    eng::Director::get()->getScheduler()->unschedule(eng_schedule_selector(QvDCTroopCreate::updateTimeUI), this);
    // Must follow the unschedule, since updateTroopQueueInfo schedules just when this is false; a
    // stale true would leave the clock stopped after a return to the screen.
    _timing = false;
}

// Every value shown is looked up through this id, so it has to be called before the dialog is of
// use. Prices and levels are drawn here alone; the other three parts are drawn again on each queue
// change.
void QvDCTroopCreate::setBID(int16_t bid) {
    _bid = bid;
    updateTroopCount();
    updateTroopPrice();
    updateTroopQueueInfo();
    updateTroopEnable();
}

// Takes a troop type counted from 1, not an array index; a type out of range, 0 included, gives
// null.
QvButton* QvDCTroopCreate::getTroopButton(int type) const {
    return type >= 1 && type <= kTroopTypes ? _btnTroop[type - 1] : nullptr;
}

eng::LabelBMFont* QvDCTroopCreate::getPriceLabel(int type) const {
    return type >= 1 && type <= kTroopTypes ? _textPrice[type - 1] : nullptr;
}

// Sums count times unit cost over the building's diff queue, which callers add to the price of the
// next troop. Three troops at 50 gold add 150. Entries with a count below 1 and types without a
// table row add nothing.
void QvDCTroopCreate::_getQueueTrainingCost(int& gold, int& mana) const {
    // Both results are reset first, so the caller's old values don't matter and an empty diff
    // yields 0 and 0.
    gold = 0;
    mana = 0;
    QvTroopTrainQueue::TroopList diff;
    gameData()->getDiffQueue(_bid, diff);
    for (const QvTroopTrainQueue::Troop& entry : diff) {
        const stTroopTable* row = entry.count >= 1 ? troopRow(entry.type) : nullptr;
        if (row != nullptr) {
            gold += entry.count * row->train_gold;
            mana += entry.count * row->train_mana;
        }
    }
}

// Housing taken by the whole queue, not the number of troops: four troops of size 1 and two of
// size 5 give 14. Types without a row count as 0.
int QvDCTroopCreate::_queueHousing() const {
    int housing = 0;
    for (const QvTroopTrainQueue::Troop& entry : gameData()->getTrainingQueue(_bid)->getQueue()) {
        if (const stTroopTable* row = troopRow(entry.type)) {
            housing += entry.count * row->space_housing;
        }
    }
    return housing;
}

// Draws two views of one queue: the total per troop type on the type buttons, and the entries in
// their order on the queue slots.
void QvDCTroopCreate::updateTroopCount() {
    const QvTroopTrainQueue* queue = gameData()->getTrainingQueue(_bid);
    for (int n = 1; n <= kTroopTypes; ++n) {
        qvSetText(_textCount[n - 1], std::to_string(queue->getCount(static_cast<int8_t>(n))));
    }
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    int k = 0;
    for (const QvTroopTrainQueue::Troop& entry : queue->getQueue()) {
        // Entries past the last slot are left undrawn; they still count in the housing and time
        // totals.
        if (k >= kQueueSlots) break;
        // An entry with no troops hides its slot but still uses up the number, because `k`
        // advances either way. Slot k therefore stays entry k of the queue, which
        // onTroopTrainCancelClicked relies on.
        const bool shown = entry.count > 0;
        qvShow(_queue[k], shown);
        if (shown) {
            qvSetText(_queueCount[k], std::to_string(entry.count));
            const int8_t level = gameData()->getCurArmyLevel(entry.type);
            const stTroop_ResTable* res =
                table != nullptr ? table->getTroopRes(entry.type, static_cast<uint8_t>(level)) : nullptr;
            if (_queueImg[k] != nullptr) {
                // This runs on each queue change, so the old icon is taken off first; otherwise
                // icons would pile up in the slot. With no resource row the slot ends up without
                // an icon.
                _queueImg[k]->removeChildByTag(kTagQueueIcon);
                if (eng::Sprite* icon = res != nullptr ? eng::Sprite::create(res->icon) : nullptr) {
                    icon->setAnchorPoint(eng::Point(0.0f, 0.0f));
                    _queueImg[k]->addChild(icon, 0, kTagQueueIcon);
                }
            }
        }
        ++k;
    }
    // Hides slots left over from a longer queue.
    for (; k < kQueueSlots; ++k) {
        qvShow(_queue[k], false);
    }
}

void QvDCTroopCreate::updateTroopPrice() {
    for (int n = 1; n <= kTroopTypes; ++n) {
        const stTroopTable* row = troopRow(n);
        if (row == nullptr) continue;
        // Mana wins if a row has both costs, as there is one price label per troop. A row with
        // neither cost leaves label and icons untouched.
        if (row->train_mana > 0) {
            qvShow(_manaIcon[n - 1], true);
            qvShow(_goldIcon[n - 1], false);
            qvSetText(_textPrice[n - 1], QvStringUtil::intToString(row->train_mana, true));
        } else if (row->train_gold > 0) {
            qvShow(_manaIcon[n - 1], false);
            qvShow(_goldIcon[n - 1], true);
            qvSetText(_textPrice[n - 1], QvStringUtil::intToString(row->train_gold, true));
        }
        qvSetText(_textLevel[n - 1], std::to_string(gameData()->getCurArmyLevel(static_cast<int8_t>(n))));
    }
}

// Decides three separate things per troop: the price's colour from the player's resources, the
// warning from the barracks' level, and the button's state from level and housing. If the building
// or its table row can't be found, all of it stays as it was.
void QvDCTroopCreate::updateTroopEnable() {
    const QvBuilding* barracks = gameData()->findBuildingConst(_bid);
    const stBuildingTable* building = barracks != nullptr ? barracks->getBuildingTable() : nullptr;
    if (building == nullptr) {
        return;
    }
    int g = 0;
    int m = 0;
    _getQueueTrainingCost(g, m);
    const double gold = gameData()->getEgoGold();
    const double mana = gameData()->getEgoMana();
    const int queued = _queueHousing();
    for (int n = 1; n <= kTroopTypes; ++n) {
        QvButton* button = _btnTroop[n - 1];
        const stTroopTable* row = troopRow(n);
        if (button == nullptr || row == nullptr) continue;
        // The queue's own cost counts too: with 500 gold and a diff worth 450, a troop at 100
        // needs 550 and turns to the "too dear" colour. A cost of 0 never blocks.
        const bool goldOk = row->train_gold <= 0 || gold >= row->train_gold + g;
        const bool manaShort = row->train_mana > 0 && row->train_mana + m > mana;
        if (eng::LabelBMFont* price = _textPrice[n - 1]) {
            // Lack of resources changes the colour but doesn't disable the button, so the tap
            // still reaches onTroopTrainClicked, which tells the player what is short.
            price->setColor(manaShort || !goldOk ? kTooDear : kPayable);
        }
        const bool unlocked = barracks->getLevel() >= row->barrack_blevel;
        if (eng::LabelBMFont* warning = _textWarning[n - 1]) {
            if (unlocked) {
                warning->setVisible(false);
            } else {
                std::string text = QvTableUtil::getString("Warn_TroopTent_Lv");
                QvStringUtil::findAndReplace(text, "{lv}", std::to_string(row->barrack_blevel), false);
                warning->setString(text);
                warning->setVisible(true);
            }
        }
        // One more troop must fit the barracks' own queue limit. With 18 queued and a limit of 20,
        // a troop of size 2 is allowed and one of size 5 is not.
        button->setEnabled(unlocked && queued + row->space_housing <= building->cap_troop);
    }
}

// Two limits are at work: cap_troop bounds this barracks' queue and goes into the title, while the
// army's storage bounds the total and decides the finish-now button and the bottom panel. It also
// starts and stops the timer for updateTimeUI.
void QvDCTroopCreate::updateTroopQueueInfo() {
    const QvBuilding* barracks = gameData()->findBuildingConst(_bid);
    const stBuildingTable* building = barracks != nullptr ? barracks->getBuildingTable() : nullptr;
    if (building == nullptr) {
        return;
    }
    const int queued = _queueHousing();
    std::string title = QvTableUtil::getString("Dialog_Title_TroopTent");
    QvStringUtil::findAndReplace(title, "{cur}", std::to_string(queued), false);
    QvStringUtil::findAndReplace(title, "{max}", std::to_string(building->cap_troop), false);
    if (QvDialog* frame = getDialog()) {
        frame->setTitleString(title);
    }
    const int army = gameData()->getCurTroopHousingSpace_C();
    const int capacity = gameData()->getMaxStoreTroopHousingSpace();
    qvSetText(_textTotalCount,
              std::to_string(gameData()->getAllTrainingQueueHS() + army) + "/" + std::to_string(capacity));
    if (_btnFinishNow != nullptr) {
        // Finishing moves the whole queue into the army, so all of it has to fit: army 30 and
        // queue 12 against a capacity of 40 disables the button. This also enables it again after
        // a tap has disabled it.
        _btnFinishNow->setEnabled(capacity >= queued + army);
    }
    // Looks at the trained army alone; troops still queued don't make it full. The two panels are
    // never shown together.
    qvShow(_bottomNormal, army < capacity);
    qvShow(_bottomFull, army >= capacity);
    eng::Scheduler* scheduler = eng::Director::get()->getScheduler();
    // An empty queue has no housing. The timer stops here, and the early return keeps updateTimeUI
    // from filling the labels just cleared.
    if (queued < 1) {
        qvSetText(_textTotalTime, "");
        qvShow(_btnFinishNow, false);
        qvShow(_firstQueueTime, false);
        scheduler->unschedule(eng_schedule_selector(QvDCTroopCreate::updateTimeUI), this);
        _timing = false;
        return;
    }
    qvShow(_btnFinishNow, true);
    qvShow(_firstQueueTime, true);
    // Queue changes arrive repeatedly while the timer runs; the flag keeps it from being scheduled
    // a second time.
    if (!_timing) {
        scheduler->schedule(eng_schedule_selector(QvDCTroopCreate::updateTimeUI), this, kTimeInterval, false);
        _timing = true;
    }
    // Draws at once rather than leaving old times on screen until the first tick.
    updateTimeUI(0.0f);
}

// Works out how far the front troop has come, then derives from it the time left, the bar and the
// gem price. The price is kept on the finish-now button for the tap. Runs on the timer and
// directly from updateTroopQueueInfo.
void QvDCTroopCreate::updateTimeUI(float) {
    const QvTroopTrainQueue* queue = gameData()->getTrainingQueue(_bid);
    // An enqueue time of 0 gives no start to count from, so the "queue full" text replaces the
    // countdown and the rest is left as it was.
    if (queue->getEnqueTime() == 0) {
        qvSetText(_textFirstQueue, QvTableUtil::getString("QueueFull_Text"));
        return;
    }
    if (queue->isClientQueueEmpty()) {
        return;
    }
    const int8_t front = queue->getFirstTroopType();
    const stTroopTable* row = troopRow(front);
    if (row == nullptr) {
        return;
    }
    const double t = row->train_time_sec_;
    // Used in seconds despite the name, as it is set against enqueue and end times and mixed with
    // train_time_sec_.
    const double now = gameData()->getCurrentTimeMSec();
    const float boost = gameData()->getBuildingBoostMod(_bid);
    double elapsed = 0.0;
    // With a boost, progress is real time since the start times the factor: 30 s at a factor of 4
    // count as 120 s. A start that lies ahead of the clock counts as 0. Without one, progress
    // comes from the end time: a 60 s troop ending in 20 s has done 40.
    if (boost != 1.0f) {
        const double since = now - static_cast<double>(queue->getEnqueTime());
        elapsed = (since > 0.0 ? since : 0.0) * boost;
    } else {
        uint32_t end = 0;
        queue->getFirstTroopEndTime(end);
        elapsed = t - (static_cast<double>(end) - now);
    }
    // Covers the whole queue including the front troop's full time, which is why both branches
    // below subtract what the front has used up.
    const int total = queue->getTotalTroopTrainSec();
    const float share = gameData()->getEventValue(12);
    auto discounted = [share](int seconds) {
        return QvUITimeGemButton::getDiscountedGem(QvTableUtil::getGemFromSec(seconds), share);
    };
    int price = 0;
    // Front troop still in training. With t = 60, total = 300 and elapsed = 40, the queue needs
    // 260 s, the front 20 s, and the bar stands at about 67.
    if (elapsed <= t) {
        int left = static_cast<int>(total - elapsed);
        if (left < 0) left = 0;
        qvSetText(_textTotalTime, QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(left)));
        // Seconds left for the front troop; it hides the outer `front`, which is a troop type.
        const double front = t - elapsed;
        qvSetText(_textFirstQueue, QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(front > 0.0 ? front : 0.0)));
        // A training time of 0 can reach this branch with 0 elapsed, and the check avoids dividing
        // by it.
        if (_barFirstQueue != nullptr && t > 0.0) {
            _barFirstQueue->setPercent(static_cast<float>(elapsed / t * 100.0));
        }
        price = discounted(left);
    } else {
        // The front troop is done and waits for room; the price shown, its
        // colour and the price tapped are the same discounted one.
        const int left = total - static_cast<int>(t) > 0 ? total - static_cast<int>(t) : 0;
        // The finished front troop costs no more time, so a total of 300 with t = 60 leaves 240,
        // however long it has been waiting.
        qvSetText(_textTotalTime, QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(left)));
        qvSetText(_textFirstQueue, "");
        // Cleared first, then filled just when the front troop doesn't fit: army 38 plus size 5
        // against 40 shows the "queue full" text.
        if (gameData()->getMaxStoreTroopHousingSpace() < gameData()->getCurTroopHousingSpace_C() + row->space_housing) {
            qvSetText(_textFirstQueue, QvTableUtil::getString("QueueFull_Text"));
        }
        if (_barFirstQueue != nullptr) {
            _barFirstQueue->setPercent(100.0f);
        }
        price = discounted(left);
    }
    if (_textFinishNow != nullptr) {
        // Having exactly the price counts as payable, in line with the test in
        // onTroopTrainFinishNow.
        _textFinishNow->setColor(price > gameData()->getGem() ? kTooDear : kPayable);
        _textFinishNow->setString(QvStringUtil::intToString(price, true));
    }
    if (_btnFinishNow != nullptr) {
        // The tap reads this value back, so the player is checked against the price on screen and
        // not one computed a moment later.
        setUserIndex(_btnFinishNow, price);
    }
}

// Checks the cost again with the same sums that colour the prices, since a button stays enabled
// when resources are short. Gold is tested first, so a player short of both sees the gold message.
void QvDCTroopCreate::onTroopTrainClicked(eng::Object* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    const stTroopTable* row = button != nullptr ? troopRow(userIndex(button)) : nullptr;
    if (row == nullptr) {
        return;
    }
    int g = 0;
    int m = 0;
    _getQueueTrainingCost(g, m);
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    if (row->train_gold > 0 && row->train_gold + g > gameData()->getEgoGold()) {
        center->postNotification(qvbase::kOnSystemMessage, MSG_onSystemMessage::create("MSG_R_NoGold"));
        return;
    }
    if (row->train_mana >= 1 && row->train_mana + m > gameData()->getEgoMana()) {
        center->postNotification(qvbase::kOnSystemMessage, MSG_onSystemMessage::create("MSG_R_NoMana"));
        return;
    }
    // Created with one reference and handed to the autorelease pool, so it outlives the post
    // without a release here. The redraw follows when the queue change comes back to
    // onUpdateQueue.
    auto* click = new MSG_onClickTroopTrain();
    click->autorelease();
    click->setbid(_bid);
    click->setctype(userIndex(button));
    center->postNotification(qvbase::kOnClickTroopTrain, click);
}

// Turns the slot number into a troop type by walking the queue as it is now; slot 2 means the
// third entry. If the queue has become shorter than that, nothing is posted.
void QvDCTroopCreate::onTroopTrainCancelClicked(eng::Object* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (button == nullptr) {
        return;
    }
    const int k = userIndex(button);
    int i = 0;
    for (const QvTroopTrainQueue::Troop& entry : gameData()->getTrainingQueue(_bid)->getQueue()) {
        if (i++ == k) {
            auto* click = new MSG_onClickCancelTroopTrain();
            click->autorelease();
            click->setbid(_bid);
            click->setctype(entry.type);
            eng::NotificationCenter::get()->postNotification(qvbase::kOnClickCancelTroopTrain, click);
            return;
        }
    }
}

void QvDCTroopCreate::onTroopInfoClicked(eng::Object* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (button == nullptr) {
        return;
    }
    if (auto* info = QvUIManager::createDialog<QvDCInfoTroop>(QvDCInfoTroop::kLayoutFile, "")) {
        // The type has to be set before updateUI, which draws from it.
        info->setTroopType(static_cast<char>(userIndex(button)));
        info->updateUI();
    }
}

// Passes if the gems cover the price last drawn and aren't 0. A price of 25 with 25 gems goes
// through, while a player with no gems is sent to the shop even at a price of 0.
void QvDCTroopCreate::onTroopTrainFinishNow(eng::Object*) {
    const int price = _btnFinishNow != nullptr ? userIndex(_btnFinishNow) : 0;
    const int gems = gameData()->getGem();
    if (gems >= price && gems != 0) {
        eng::NotificationCenter::get()->postNotification(qvbase::kOnClickTroopTrainFinishNow,
                                                         qvCreateBuildingPayload<MSG_onClickTroopTrainFinishNow>(_bid));
        if (_btnFinishNow != nullptr) {
            // Blocks a second tap while the request is under way. The response closes the dialog;
            // a queue change in the meantime sets the button's state afresh.
            _btnFinishNow->setEnabled(false);
        }
        return;
    }
    if (auto* invitation =
            QvUIManager::createDialog<QvDCInviteShop>(QvDCInviteShop::kLayoutFile, "Dialog_Title_NoGem")) {
        // The shop dialog is given the full price, not the number of gems that are short.
        invitation->setGem(price);
    }
}

void QvDCTroopCreate::onUpdateQueue(eng::Object* payload) {
    auto* changed = dynamic_cast<QvBuildingIDPayload*>(payload);
    // Each barracks has its own queue and the notification is shared, so changes for other
    // buildings, or with another payload type, are dropped.
    if (changed == nullptr || changed->getbid() != _bid) {
        return;
    }
    // Prices and levels are not redrawn, as they don't depend on the queue; the price colours do,
    // and updateTroopEnable handles them.
    updateTroopQueueInfo();
    updateTroopCount();
    updateTroopEnable();
}

// The arrival of the response is enough to close the dialog; its payload is not read.
void QvDCTroopCreate::onFinishNowResponse(eng::Object*) { closeDialog(); }
