/*
 * Lets the player choose troops to give, either to the player named by _quillID or to the clan
 * board entry _clanBoardSN, and posts the choice as a notification when confirmed. The map _chosen
 * is the source of truth: a tap on a slot raises one count, _recount() derives the totals from it,
 * and the slots and texts are then redrawn from both. Recipient and housing limit must be set
 * before updateUI(), which also clears the choice. Where both recipients are set, _quillID wins.
 */
#include "social/clan/QvDCSendTroop.h"

#include "base/training/QvUITroopSlot.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSocialFriendInfo.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "social/clan/QvClanMessages.h"
#include "social/clan/QvSendTroopMessages.h"
#include "social/friends/QvSocialUI.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUIConfig.h"

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }

int ownedCount(int type) { return gameData()->getArmyInfo_Const()->getArmyCount_C(static_cast<int8_t>(type)); }

}  // namespace

QvDCSendTroop::~QvDCSendTroop() {
    // Assigning null gives up the reference that each member holds.
    qvAssignRetained(_textDesc, nullptr);
    qvAssignRetained(_textCount, nullptr);
    qvAssignRetained(_textSize, nullptr);
    for (int i = 0; i < kTypeCount; ++i) {
        qvAssignRetained(_slots[i], nullptr);
        qvAssignRetained(_slotCounts[i], nullptr);
    }
}

// Writes the chosen troops in ascending type order and leaves out counts of zero or less. With at
// least three types, {1: 5, 2: 0, 3: 2} becomes "(1,5),(3,2)". An empty text means that nothing is
// chosen, which _onConfirm() relies on.
std::string QvDCSendTroop::makeTroopListText(const std::map<int, int>& counts) {
    std::string text;
    for (int type = 1; type <= kTypeCount; ++type) {
        const auto found = counts.find(type);
        if (found == counts.end() || found->second <= 0) {
            continue;
        }
        if (!text.empty()) {
            text += ",";
        }
        text += "(" + std::to_string(type) + "," + std::to_string(found->second) + ")";
    }
    return text;
}

bool QvDCSendTroop::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textDesc") return qvBindMember(_textDesc, node);
    if (name == "textCount") return qvBindMember(_textCount, node);
    if (name == "textSize") return qvBindMember(_textSize, node);
    for (int i = 0; i < kTypeCount; ++i) {
        // Layout names count from 1 and the arrays from 0: "kSlot1" goes to _slots[0]. The plain
        // "textCount" above is the total, not a slot's count.
        const std::string number = std::to_string(i + 1);
        if (name == "kSlot" + number) return qvBindMember(_slots[i], node);
        if (name == "textCount" + number) return qvBindMember(_slotCounts[i], node);
    }
    return false;
}

void QvDCSendTroop::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    if (_textDesc != nullptr) {
        if (QvUIConfig* config = QvSharedInstanceManager::sharedInstance()->uiConfig) {
            _textDesc->setColor(config->getDialogTTFColor());
        }
    }
    qvsocial::narrow({_textCount, _textSize});
    for (int i = 0; i < kTypeCount; ++i) {
        qvsocial::narrow({_slotCounts[i]});
        if (_slots[i] != nullptr) {
            // The slots share one handler, which learns the troop type from the sender.
            _slots[i]->m_pkCallbackTarget = this;
            _slots[i]->m_pfnCallback = eng_callfuncN_selector(QvDCSendTroop::_onTroopSlotClicked);
            _slots[i]->m_bAutoClick = true;
        }
    }
}

void QvDCSendTroop::onEnter() {
    QvDialogContents::onEnter();
    // Set on each entry. OK is enabled even with nothing chosen; _onConfirm() then simply returns.
    if (QvDialog* frame = getDialog()) {
        frame->setOKButtonEnable(true);
        frame->setCancelButtonEnable(true);
        frame->setOKCallback(this, eng_callfuncN_selector(QvDCSendTroop::_onConfirm));
    }
}

void QvDCSendTroop::onExit() {
    QvDialogContents::onExit();
    // Posted whenever the page leaves the stage, whether the player confirmed or not. A clan board
    // gift has no such response.
    if (!_quillID.empty()) {
        MSG_onSendTroopResponse* response = MSG_onSendTroopResponse::create();
        response->setquilid(_quillID);
        eng::NotificationCenter::get()->postNotification(QvSendTroopNotifications::kOnSendTroopResponse, response);
    }
}

int QvDCSendTroop::getChosenCount(int type) const {
    const auto found = _chosen.find(type);
    return found != _chosen.end() ? found->second : 0;
}

QvUITroopSlot* QvDCSendTroop::getSlot(int type) const {
    // Types run from 1 to kTypeCount; others give null instead of reading outside the array.
    return type >= 1 && type <= kTypeCount ? _slots[type - 1] : nullptr;
}

eng::LabelBMFont* QvDCSendTroop::getSlotCountLabel(int type) const {
    return type >= 1 && type <= kTypeCount ? _slotCounts[type - 1] : nullptr;
}

// The space one troop takes at the army's current level, or -1 without a table or row. Callers
// must not add the -1 blindly: _recount() raises it to 0 and the tap handler refuses such a troop.
int QvDCSendTroop::_housingOf(int type) {
    QvTable* tables = QvSharedInstanceManager::sharedInstance()->table;
    const int8_t t = static_cast<int8_t>(type);
    const stTroopTable* row =
        tables != nullptr ? tables->getTroop(t, static_cast<uint8_t>(gameData()->getCurArmyLevel(t))) : nullptr;
    return row != nullptr ? row->space_housing : -1;
}

void QvDCSendTroop::updateUI() {
    for (int type = 1; type <= kTypeCount; ++type) {
        if (QvUITroopSlot* slot = _slots[type - 1]) {
            slot->setTroopType(static_cast<int8_t>(type));
            slot->setLevel(gameData()->getCurArmyLevel(static_cast<int8_t>(type)));
        }
        // The choice has to be cleared before _recount(), or the totals would still hold the
        // previous one.
        _chosen[type] = 0;
    }
    _recount();
    if (_textDesc != nullptr) {
        std::string sid;
        if (!_quillID.empty()) {
            QvSocialFriendInfo* social = gameData()->getSocialFriendInfo();
            // Only a gift to a player can meet blocked messages; a clan board gift uses the normal
            // text.
            sid = social != nullptr && social->isMessageBlocked(_quillID) ? "Dialog_Text_Gift_Troop_Reject"
                                                                          : "Dialog_Text_Gift_Troop";
        } else if (_clanBoardSN >= 1) {
            sid = "Dialog_Text_Gift_Troop";
        }
        // Without a recipient the text from the layout stays.
        if (!sid.empty()) {
            _textDesc->setString(qvsocial::textWith(sid, "{name}", _nick));
        }
    }
    _updateSlots();
    _updateCountTexts();
}

// Rebuilds both totals from _chosen rather than adjusting them, so they cannot drift from it.
// Three troops of housing 1 and two of housing 5 give 2 types and a housing of 13.
void QvDCSendTroop::_recount() {
    _chosenTypes = 0;
    _chosenHousing = 0;
    for (int type = 1; type <= kTypeCount; ++type) {
        const int count = getChosenCount(type);
        if (count > 0) {
            ++_chosenTypes;
            _chosenHousing += count * std::max(0, _housingOf(type));
        }
    }
}

void QvDCSendTroop::_updateSlots() {
    for (int type = 1; type <= kTypeCount; ++type) {
        const int chosen = getChosenCount(type);
        const int owned = ownedCount(type);
        if (QvUITroopSlot* slot = _slots[type - 1]) {
            // True also for a type the player owns none of, since 0 equals 0.
            if (chosen == owned) {
                slot->setEnabled(false);
            } else {
                slot->setEnabled(true);
                // Tests whether one more troop of this type would go over the limit. With a limit
                // of 20 and 18 chosen, a housing of 5 is too much (23), while a housing of 2 fits
                // exactly. Each choice can change this for every type, so all slots are redrawn
                // after a tap.
                const bool full = _maxHousing < _chosenHousing + _housingOf(type);
                slot->setWarning(full ? QvTableUtil::getString("Limit_Size") : "");
                slot->showRedLayer(full);
            }
            // The slot shows what is left to choose, and the label below shows what has been
            // chosen.
            slot->setCount(owned - chosen);
        }
        if (eng::LabelBMFont* label = _slotCounts[type - 1]) {
            label->setVisible(chosen > 0);
            if (chosen > 0) {
                label->setString(qvsocial::textWith("Dialog_Text_Gift_Troop_Support", "{num}", std::to_string(chosen)));
            }
        }
    }
}

void QvDCSendTroop::_updateCountTexts() {
    if (_textCount != nullptr) {
        _textCount->setString(std::to_string(_chosenTypes) + "/" + std::to_string(kMaxChosenTypes));
    }
    if (_textSize != nullptr) {
        _textSize->setString(std::to_string(_chosenHousing) + "/" + std::to_string(_maxHousing));
    }
}

void QvDCSendTroop::_onTroopSlotClicked(eng::Object* sender) {
    auto* slot = dynamic_cast<QvUITroopSlot*>(sender);
    if (slot == nullptr) {
        return;
    }
    const int type = slot->getTroopType();
    const int owned = ownedCount(type);
    const int chosen = getChosenCount(type);
    const int housing = _housingOf(type);
    // Checked again here because a slot marked as full stays enabled and can still be tapped.
    const bool fits = housing >= 0 && _maxHousing >= _chosenHousing + housing;
    // The type limit stops only a new type; more of an already chosen one may still be added. The
    // message appears only if the troop would have fitted, so a lack of room is not reported as a
    // type limit.
    if (_chosenTypes >= kMaxChosenTypes && chosen == 0) {
        if (fits) {
            qvsocial::postSystemMessage("MSG_R_Quill_Gift_Troop_Type");
        }
        return;
    }
    if (owned > chosen && fits) {
        _chosen[type] = chosen + 1;
        // The totals come first, because both redraws read them.
        _recount();
        _updateSlots();
        _updateCountTexts();
    }
}

void QvDCSendTroop::_onConfirm(eng::Object*) {
    const std::string list = makeTroopListText(_chosen);
    if (list.empty()) {
        return;
    }
    // Posts to one recipient only, and to none if neither is set. Sending is left to the listeners
    // of the notification.
    if (!_quillID.empty()) {
        eng::NotificationCenter::get()->postNotification(QvSendTroopNotifications::kOnSendTroopConfirm,
                                                         MSG_onSendTroopConfirm::create(_quillID, list));
    } else if (_clanBoardSN > 0) {
        MSG_onSendTroopOnClanConfirm* confirm = MSG_onSendTroopOnClanConfirm::create();
        confirm->setsn(_clanBoardSN);
        confirm->settrooplist(list);
        eng::NotificationCenter::get()->postNotification(QvClanNotifications::kOnSendTroopOnClanConfirm, confirm);
    }
}
