/*
 * Shows which spells can be made, which are queued and owned, and what finishing the queue at once
 * costs in gems. Entering the dialog looks up the building id, fills the slots and starts the
 * frame update, which redraws the countdown and price; a change of the spell queue refreshes slots
 * and counts. Taps change no game state here: they go out as notifications carrying the building
 * id. Two numbers travel as node user data: the gem price on the finish button, rewritten each
 * frame, and the spell type on the cancel dialog.
 */
#include "base/training/QvDCSpellCreate.h"

#include "base/buildings/QvBaseNotifications.h"

#include "base/info/QvIndexedMembers.h"
#include "base/shop/QvDCInviteShop.h"
#include "base/training/QvUISpellCreateSlot.h"
#include "base/training/QvUITroopSlot.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSpellTrainingInfo.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "progress/events/QvUIEventTag.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/widgets/QvUITimeGemButton.h"

#include <cstdint>

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }

// The order matters: the owned slot at index i shows entry i, and the create slots are filled in
// this order.
const int8_t kSpellTypes[] = {51, 52, 53};

// Uses the player's current level of the type, so prices and times of spells already queued follow
// that level too. Callers must expect null.
const stSpellTable* spellRow(int8_t type) {
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    return table != nullptr ? table->getSpellTable(type, gameData()->getCurArmyLevel(type)) : nullptr;
}

// The integer is stored in the pointer itself, so nothing is allocated or freed, and a node whose
// user data is null reads as 0.
int userValue(const eng::Node* node) { return static_cast<int>(reinterpret_cast<intptr_t>(node->getUserData())); }
void setUserValue(eng::Node* node, int value) {
    node->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(value)));
}

// T needs setbid and setcType, which the train and cancel messages share. The message is
// autoreleased, so the caller has nothing to release.
template <class T>
void postSpell(const char* name, int bid, int type) {
    auto* click = new T();
    click->autorelease();
    click->setbid(bid);
    click->setcType(type);
    eng::NotificationCenter::get()->postNotification(name, click);
}

}  // namespace

// Gives up the reference held on each node bound in onAssignLayoutMember. A member added there
// needs a line here as well, or its node stays retained.
QvDCSpellCreate::~QvDCSpellCreate() {
    qvReleaseAll(_create);
    qvReleaseAll(_queue);
    qvReleaseAll(_mine);
    qvAssignRetained(_firstQueueTime, nullptr);
    qvAssignRetained(_barFirstQueue, nullptr);
    qvAssignRetained(_textFirstQueue, nullptr);
    qvAssignRetained(_textTotalTime, nullptr);
    qvAssignRetained(_textTotalCount, nullptr);
    qvAssignRetained(_textFinishNowGem, nullptr);
    qvAssignRetained(_bottomNormal, nullptr);
    qvAssignRetained(_bottomFull, nullptr);
    qvAssignRetained(_btnFinishNow, nullptr);
    qvAssignRetained(_eventTag, nullptr);
    qvAssignRetained(_textCurCount, nullptr);
}

// Answers false for another target or an unknown name. A name absent from the layout leaves its
// member null, which is why later methods test members before using them.
bool QvDCSpellCreate::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) return false;
    if (name == "kFirstQueueTime") return qvBindMember(_firstQueueTime, node);
    if (name == "barFirstQueue") return qvBindMember(_barFirstQueue, node);
    if (name == "textFirstQueue") return qvBindMember(_textFirstQueue, node);
    if (name == "textTotalTime") return qvBindMember(_textTotalTime, node);
    if (name == "textTotalCount") return qvBindMember(_textTotalCount, node);
    if (name == "textFinishNowGem") return qvBindMember(_textFinishNowGem, node);
    if (name == "kBottomNormal") return qvBindMember(_bottomNormal, node);
    if (name == "kBottomFull") return qvBindMember(_bottomFull, node);
    if (name == "btnFinishNow") return qvBindMember(_btnFinishNow, node);
    if (name == "kEventTag_FinishNowSpellCreateSale") return qvBindMember(_eventTag, node);
    if (name == "textCurCount") return qvBindMember(_textCurCount, node);
    // Slot names count from 1 and the arrays from 0, so "kMineSpell1" lands in _mine[0].
    return qvBindIndexed(name, "kSpellCreateQueueSlot", "", 1, _queue, node) ||
           qvBindIndexed(name, "kSpellCreateSlot", "", 1, _create, node) ||
           qvBindIndexed(name, "kMineSpell", "", 1, _mine, node);
}

void QvDCSpellCreate::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    for (eng::LabelBMFont* label :
         {_textFirstQueue, _textTotalTime, _textTotalCount, _textFinishNowGem, _textCurCount}) {
        if (label != nullptr) label->setXAdvanceOffset(-8);
    }
    if (_btnFinishNow != nullptr) {
        _btnFinishNow->m_pkCallbackTarget = this;
        _btnFinishNow->m_pfnCallback = eng_callfuncN_selector(QvDCSpellCreate::_onClickFinishNow);
    }
    // The same event number, 13, gives the discount in _updateTime; change both together, or the
    // sale tag and the price would follow different events.
    if (_eventTag != nullptr) _eventTag->setEventType(13);
}

void QvDCSpellCreate::onEnter() {
    QvDialogContents::onEnter();
    eng::NotificationCenter::get()->addObserver(
        this, static_cast<eng::SEL_CallFuncO>(&QvDCSpellCreate::_onChangedSpellTrainingInfo),
        qvbase::kOnChangeSpellTrainInfo);
    // The id must be set before the updates below, because the create slots and the total count
    // find the building by it and return early when there is none.
    _bid = gameData()->getSpellLabBuildingID();
    _updateSpellCreateSlot();
    _updateMineSpellSlot();
    _updateSpellQueue();
    _updateSpellTotalCount();
    scheduleUpdate();
}

// Undoes onEnter, so a dialog that has left the screen gets neither notifications nor frame
// updates; entering again registers both anew.
void QvDCSpellCreate::onExit() {
    QvDialogContents::onExit();
    eng::NotificationCenter::get()->removeObserver(this, qvbase::kOnChangeSpellTrainInfo);
    unscheduleUpdate();
}

// Just the times, the bar and the gem price are redrawn per frame; the slots wait for the
// notification.
void QvDCSpellCreate::update(float) { _updateTime(); }

void QvDCSpellCreate::_onChangedSpellTrainingInfo(eng::Object*) {
    _updateSpellCreateSlot();
    _updateSpellQueue();
    _updateSpellTotalCount();
    _updateMineSpellSlot();
}

void QvDCSpellCreate::_updateSpellCreateSlot() {
    const QvBuilding* factory = gameData()->findBuildingConst(_bid);
    if (factory == nullptr) {
        return;
    }
    const stBuildingTable* row = factory->getBuildingTable();
    const QvSpellTrainingInfo* queue = gameData()->getSpellTrainingInfo();
    // Queued and owned spells share one store. With store_spell 3, one queued and one owned leave
    // room (2 < 3); one more of either fills it. Without a table row there is no room.
    const bool room = row != nullptr && queue->getQueueCount() + gameData()->getCurSpellCount_S() < row->store_spell;
    int used = 0;
    for (int8_t type : kSpellTypes) {
        const stSpellTable* spell = spellRow(type);
        // Counts filled slots, not types, so a type without a table row leaves no gap: if 52 had
        // none, 53 would take the second slot.
        QvUISpellCreateSlot* slot = used < kSlots ? _create[used] : nullptr;
        if (spell == nullptr || slot == nullptr) continue;
        ++used;
        slot->setVisible(true);
        slot->setSpellType(type);
        slot->setCount(queue->getCount(type));
        slot->setLevel(gameData()->getCurArmyLevel(type));
        slot->m_pkCallbackTarget = this;
        slot->m_pfnCallback = eng_callfuncN_selector(QvDCSpellCreate::_onClickSpellTrain);
        // Gold wins when a row has both prices; mana is shown just when gold is below 1. The price
        // turns red when it exceeds what the player owns, not when it equals it.
        if (spell->train_gold < 1 && spell->train_mana > 0) {
            slot->setPrice(QvUISpellCreateSlot::kMana, spell->train_mana);
            slot->setPriceRed(spell->train_mana > gameData()->getEgoMana());
        } else if (spell->train_gold >= 1) {
            slot->setPrice(QvUISpellCreateSlot::kGold, spell->train_gold);
            slot->setPriceRed(spell->train_gold > gameData()->getEgoGold());
        }
        // A full store and a low building level both disable the slot, but only the level is
        // explained: a factory of 2 with spelllab_blevel 3 puts 3 into the warning.
        const bool levelOk = factory->getLevel() >= spell->spelllab_blevel;
        slot->setEnabled(room && levelOk);
        if (!levelOk) {
            std::string text = QvTableUtil::getString("Warn_SpellLab_Lv");
            QvStringUtil::findAndReplace(text, "{lv}", std::to_string(spell->spelllab_blevel), false);
            slot->setWarning(text);
        }
    }
    // Slots left over are hidden and also lose their callback, so they cannot report a tap for a
    // type set earlier.
    for (int i = used; i < kSlots; ++i) {
        if (_create[i] != nullptr) {
            _create[i]->setVisible(false);
            _create[i]->m_pkCallbackTarget = nullptr;
            _create[i]->m_pfnCallback = nullptr;
        }
    }
}

// Each type keeps its own slot here, so a spell the player has none of leaves a gap, unlike in the
// create slots. These slots are for display and take no touches.
void QvDCSpellCreate::_updateMineSpellSlot() {
    for (int i = 0; i < 3; ++i) {
        QvUITroopSlot* slot = _mine[i];
        if (slot == nullptr) continue;
        const int8_t type = kSpellTypes[i];
        slot->setTroopType(type);
        const int count = gameData()->getCurArmyCount(type);
        slot->setVisible(count >= 1);
        if (count >= 1) {
            slot->setCount(count);
            slot->setLevel(gameData()->getCurArmyLevel(type));
            slot->setTouchEnabled(false);
        }
    }
    // There are three spell types, so the fourth slot has nothing to show.
    qvShow(_mine[3], false);
}

// Puts queue entry i in slot i, one entry per type and count. Entries beyond kSlots are not drawn,
// though _updateTime still adds their time to the total.
void QvDCSpellCreate::_updateSpellQueue() {
    const QvSpellTrainingInfo::SpellList& spells = gameData()->getSpellTrainingInfo()->getQueue();
    int k = 0;
    for (const QvSpellTrainingInfo::Spell& spell : spells) {
        if (k >= kSlots) break;
        if (QvUISpellCreateQueueSlot* slot = _queue[k]) {
            slot->setSpellType(spell.type);
            slot->setCount(static_cast<int8_t>(spell.count));
            slot->setCancelCallback(this, eng_callfuncN_selector(QvDCSpellCreate::_onClickCancelSpellTrain));
            slot->setVisible(true);
        }
        ++k;
    }
    for (; k < kSlots; ++k) {
        if (_queue[k] != nullptr) {
            _queue[k]->setVisible(false);
            _queue[k]->setCancelCallback(nullptr, nullptr);
        }
    }
    qvShow(_firstQueueTime, !spells.empty());
}

// Two counts are shown against the same capacity. With 2 queued, 1 owned and store_spell 3, the
// total and the title get 3 of 3 and the bottom switches to full, while the status text reads 1/3.
void QvDCSpellCreate::_updateSpellTotalCount() {
    const QvBuilding* factory = gameData()->findBuildingConst(_bid);
    const stBuildingTable* row = factory != nullptr ? factory->getBuildingTable() : nullptr;
    if (row == nullptr) {
        return;
    }
    qvShow(_bottomFull, false);
    qvShow(_bottomNormal, true);
    const int owned = gameData()->getCurSpellCount_S();
    const int n = gameData()->getSpellTrainingInfo()->getQueueCount() + owned;
    const std::string capacity = std::to_string(row->store_spell);
    qvSetText(_textTotalCount, std::to_string(n) + "/" + capacity);
    if (n >= row->store_spell) {
        qvShow(_bottomFull, true);
        qvShow(_bottomNormal, false);
    }
    std::string title = QvTableUtil::getString("Dialog_Title_SpellLab");
    QvStringUtil::findAndReplace(title, "{cur}", std::to_string(n), false);
    QvStringUtil::findAndReplace(title, "{max}", capacity, false);
    if (QvDialog* frame = getDialog()) {
        frame->setTitleString(title);
    }
    qvSetText(_textCurCount, QvTableUtil::getString("Spell_Status") + " " + std::to_string(owned) + "/" + capacity);
}

void QvDCSpellCreate::_updateTime() {
    const QvSpellTrainingInfo* queue = gameData()->getSpellTrainingInfo();
    // Returning here also protects the front() call below, which is undefined on an empty list.
    if (queue->empty()) {
        qvShow(_firstQueueTime, false);
        qvShow(_textTotalTime, false);
        qvShow(_btnFinishNow, false);
        qvSetText(_textFinishNowGem, "");
        return;
    }
    qvShow(_firstQueueTime, true);
    const uint32_t now = gameData()->getCurrentTimeSec();
    // Both times are unsigned, so a clock behind the queue's start would wrap to a huge number;
    // the comparison makes it 0 instead.
    const int64_t a = now > queue->getEnqueTime() ? static_cast<int64_t>(now - queue->getEnqueTime()) : 0;
    if (const stSpellTable* front = spellRow(queue->getQueue().front().type)) {
        // For a spell of 60 seconds with 45 gone, 15 seconds are left and the bar stands at 75
        // percent.
        const int64_t left = front->train_time_sec_ - a;
        qvSetText(_textFirstQueue, QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(left > 0 ? left : 0)));
        if (_barFirstQueue != nullptr && front->train_time_sec_ > 0) {
            _barFirstQueue->setPercent(static_cast<float>(a) / static_cast<float>(front->train_time_sec_) * 100.0f);
        }
    }
    // Elapsed time is taken off once, since only the front spell is under way. Two spells of 60
    // seconds and one of 90 make 210; with 45 gone, 165 remain, and the gem price is worked out
    // from that.
    int64_t total = 0;
    for (const QvSpellTrainingInfo::Spell& spell : queue->getQueue()) {
        if (const stSpellTable* row = spellRow(spell.type)) total += spell.count * row->train_time_sec_;
    }
    const int64_t rest = total - a > 0 ? total - a : 0;
    qvShow(_textTotalTime, true);
    qvSetText(_textTotalTime, QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(rest)));
    qvShow(_btnFinishNow, true);
    const int price = QvUITimeGemButton::getDiscountedGem(QvTableUtil::getGemFromSec(static_cast<int>(rest)),
                                                          gameData()->getEventValue(13));
    // Kept on the button so that a tap compares the player's gems with the very price last shown.
    if (_btnFinishNow != nullptr) setUserValue(_btnFinishNow, price);
    if (_textFinishNowGem != nullptr) {
        _textFinishNowGem->setString(QvStringUtil::intToString(price, true));
        // Red means too few gems: a price of 10 stays white with 10 gems and turns red with 9.
        _textFinishNowGem->setColor(price > gameData()->getGem() ? eng::Color3B(255, 65, 65)
                                                                 : eng::Color3B(255, 255, 255));
    }
}

// Ignores senders that are not create slots and a queue that alone fills the store. Gold and mana
// are not checked here, so a tap on a red price still posts the message.
void QvDCSpellCreate::_onClickSpellTrain(eng::Object* sender) {
    auto* slot = dynamic_cast<QvUISpellCreateSlot*>(sender);
    const QvBuilding* factory = gameData()->findBuildingConst(_bid);
    const stBuildingTable* row = factory != nullptr ? factory->getBuildingTable() : nullptr;
    if (slot == nullptr || row == nullptr || gameData()->getSpellTrainingInfo()->getQueueCount() >= row->store_spell) {
        return;
    }
    postSpell<MSG_onClickSpellTrain>(qvbase::kOnClickSpellTrain, _bid, slot->getSpellType());
}

void QvDCSpellCreate::_onClickCancelSpellTrain(eng::Object* sender) {
    auto* slot = dynamic_cast<QvUISpellCreateQueueSlot*>(sender);
    const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
    // The level 1 row is enough, as it is read just for the spell's name.
    const stSpell_ResTable* res =
        slot != nullptr && table != nullptr ? table->getSpellResTable(slot->getSpellType(), 1) : nullptr;
    if (res == nullptr) {
        return;
    }
    const stGlobalTable* global = QvTableUtil::getGlobal();
    std::string text = QvTableUtil::getString("Dialog_Text_Cancel_Summon");
    QvStringUtil::findAndReplace(text, "{name}", QvTableUtil::getString(res->sid_name), false);
    // The penalty is a fraction shown as a percentage, so 0.5 reads as 50; without a global row it
    // reads 0.
    QvStringUtil::findAndReplace(
        text, "{num}", std::to_string(global != nullptr ? static_cast<int>(global->cancel_spell_penalty * 100.0f) : 0),
        false);
    if (QvDialog* frame = QvUIManager::ShowTextDialogYesNoConfirm(
            text, QvTableUtil::getString("Dialog_Title_Cancel_Summon"), this,
            eng_callfuncN_selector(QvDCSpellCreate::_onClickCancelSpellTrainConfirm), nullptr, nullptr)) {
        // The type is copied to the dialog because the queue may move on while the question is
        // open, and the slot could then stand for another spell.
        setUserValue(frame, slot->getSpellType());
    }
}

// The sender has to be the confirmation dialog itself, since its user data holds the spell type to
// cancel.
void QvDCSpellCreate::_onClickCancelSpellTrainConfirm(eng::Object* sender) {
    if (auto* frame = dynamic_cast<eng::Node*>(sender)) {
        postSpell<MSG_onClickCancelSpellTrain>(qvbase::kOnClickCancelSpellTrain, _bid, userValue(frame));
    }
}

void QvDCSpellCreate::_onClickFinishNow(eng::Object*) {
    const int price = _btnFinishNow != nullptr ? userValue(_btnFinishNow) : 0;
    const int gems = gameData()->getGem();
    // A player with 0 gems is sent to the shop invitation even if the price is 0. With a price of
    // 30, 30 gems post the request and 29 do not.
    if (gems >= price && gems != 0) {
        eng::NotificationCenter::get()->postNotification(qvbase::kOnClickSpellFinishNow,
                                                         qvCreateBuildingPayload<MSG_onClickSpellFinishNow>(_bid));
        // Disabled before closing, so a second tap cannot post the request again while the dialog
        // goes away.
        if (_btnFinishNow != nullptr) _btnFinishNow->setEnabled(false);
        closeDialog();
        return;
    }
    if (auto* invitation =
            QvUIManager::createDialog<QvDCInviteShop>(QvDCInviteShop::kLayoutFile, "Dialog_Title_NoGem")) {
        // The invitation is given the full price, not the number of gems the player lacks.
        invitation->setGem(price);
    }
}
