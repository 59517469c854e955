/*
 * Fills one row of the battle log from a combat record and turns its buttons into notifications.
 * The layout loader first binds named nodes into a retained array, and the later code reaches them
 * by name through small helpers. updateRecord decides the player's side and the result, sets texts
 * and visibility from these, and keeps the combat id and the opponent's data in fields. The click
 * handlers work from those fields, not from the record, so updateRecord has to run before a click
 * can carry useful values. Replay and revenge post the combat id, while a click on the row itself
 * opens a popup about the opponent.
 */
#include "scenes/menu/QvUICombatRecordSlot.h"

#include <iterator>

#include "base/training/QvUITroopSlot.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "progress/events/QvUIEventTag.h"
#include "scenes/flow/QvNamedMembers.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/menu/QvCombatMessages.h"
#include "social/friends/QvDCUserPopup.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

namespace {

const eng::Color3B kWhite(255, 255, 255);
const eng::Color3B kRed(255, 65, 65);

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }

}  // namespace

namespace {
// Names and _members are parallel arrays: the node for the name at index i is held at _members[i].
// The length handed to the lookup helpers is kMemberCount, 29, so adding or removing a name here
// means changing that constant as well.
const char* const kMemberNames[] = {
    "kWinBG",
    "kLoseBG",
    "textWin",
    "textLose",
    "kAttackImage",
    "kDefenseImage",
    "kQuillCombatImage",
    "textNick",
    "textCrown",
    "kCrown1",
    "kCrown2",
    "kCrown3",
    "kCrownIcon",
    "textDiffCrown",
    "kGoldIcon",
    "textGold",
    "kManaIcon",
    "textMana",
    "kGemIcon",
    "textRewardGem",
    "kVictoryMessageLayer",
    "textVictoryMsg",
    "kLoadTroopSlot",
    "kLoadMark",
    "textClanName",
    "btnReplay",
    "btnRevenge",
    "kEventTag_Revenge",
    "textTime",
};
}  // namespace

QvUICombatRecordSlot::~QvUICombatRecordSlot() {
    for (eng::Node*& member : _members) {
        // Assigning null gives up the reference held on the node and empties the entry.
        qvAssignRetained(member, nullptr);
    }
}

// The base button gets the first chance to bind, so names it claims never reach this class's
// table. A node meant for another target is refused before the table is consulted.
bool QvUICombatRecordSlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (QvButton::onAssignLayoutMember(target, name, node)) {
        return true;
    }
    if (target != this) {
        return false;
    }
    return qvBindNamedMember(kMemberNames, _members, kMemberCount, name, node);
}

std::vector<std::string> QvUICombatRecordSlot::getMemberNames() {
    return std::vector<std::string>(std::begin(kMemberNames), std::end(kMemberNames));
}

eng::Node* QvUICombatRecordSlot::getMember(const std::string& name) const {
    return qvNamedMember(kMemberNames, _members, kMemberCount, name);
}

void QvUICombatRecordSlot::_setLabel(const char* name, const std::string& text) const {
    qvSetLabelText(getMember(name), text);
}

void QvUICombatRecordSlot::_show(const char* name, bool shown) const { qvSetShown(getMember(name), shown); }

void QvUICombatRecordSlot::_color(const char* name, const eng::Color3B& color) const {
    // The cast goes to the colour interface rather than to a label class, so one helper serves
    // sprites and labels. An unbound name gives null, the cast stays null, and the call does
    // nothing.
    if (auto* node = dynamic_cast<eng::RGBAProtocol*>(getMember(name))) {
        node->setColor(color);
    }
}

void QvUICombatRecordSlot::_opacity(const char* name, uint8_t opacity) const {
    if (auto* node = dynamic_cast<eng::RGBAProtocol*>(getMember(name))) {
        node->setOpacity(opacity);
    }
}

void QvUICombatRecordSlot::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvButton::onNodeLoaded(node, loader);
    // These bitmap-font labels need their letter spacing set once, after loading and before
    // updateRecord writes text into them. A name that is unbound or is not a bitmap-font label is
    // passed over.
    for (const char* name : {"textCrown", "textWin", "textLose", "textTime", "textDiffCrown", "textGold", "textMana"}) {
        if (auto* label = dynamic_cast<eng::LabelBMFont*>(getMember(name))) {
            label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
    }
    // Revenge is wired as soon as the layout is loaded, whereas the replay button is wired at the
    // end of updateRecord.
    if (auto* revenge = static_cast<QvButton*>(getMember("btnRevenge"))) {
        revenge->m_pkCallbackTarget = this;
        revenge->m_pfnCallback = eng_callfuncN_selector(QvUICombatRecordSlot::onRevenge);
    }
    if (auto* tag = static_cast<QvUIEventTag*>(getMember("kEventTag_Revenge"))) {
        tag->setEventType(1);
    }
}

void QvUICombatRecordSlot::onEnter() {
    QvButton::onEnter();
    // The row is itself a button, so it becomes its own callback target here, after the base class
    // has entered.
    m_pkCallbackTarget = this;
    m_pfnCallback = eng_callfuncN_selector(QvUICombatRecordSlot::_onClick);
}

void QvUICombatRecordSlot::onExit() {
    stopAllActions();
    QvButton::onExit();
}

void QvUICombatRecordSlot::updateRecord(const QvCombatHistoryInfo::stCombatRecord* record) {
    if (record == nullptr) {
        return;
    }
    const QvCombatHistoryInfo::stCombatRecord& r = *record;
    // Kept for onReplay and onRevengeConfirm, which run long after the record pointer was passed
    // in.
    _cid = r.cid;
    const bool attack = r.attacker_uid == gameData()->getEgoUID();
    const int stars = r.result_star;
    // Stars belong to the attacker, so the result flips with the player's side. With 2 stars an
    // attacking player won and a defending one lost; with 0 stars it is the reverse. A negative
    // count is treated like 0 here: lost for the attacker, won for the defender.
    const bool won = attack ? stars > 0 : stars <= 0;
    const bool friendly = r.mock_combat;

    _show("kWinBG", won);
    _show("textWin", won);
    _show("kLoseBG", !won);
    _show("textLose", !won);
    _show("kAttackImage", attack);
    _show("kDefenseImage", !attack);
    _show("kQuillCombatImage", friendly);

    // True in two cases: the player attacked and won, or defended and lost. Either way the
    // attacker took at least one star, and in a friendly battle the record's message is then shown
    // on both players' rows.
    const bool attackerWon = attack == won;
    _show("kVictoryMessageLayer", friendly && attackerWon);
    if (friendly && attackerWon) {
        _setLabel("textVictoryMsg", r.message);
    }
    if (friendly) {
        for (const char* name : {"kGoldIcon", "kManaIcon", "textGold", "textMana"}) {
            // Loot stays visible in a friendly battle but is dimmed to opacity 100 out of 255.
            _opacity(name, 100);
        }
    }

    // The opponent is whichever side the player was not on. These copies outlive the record and
    // feed the popup in _onClick.
    _opponentUID = attack ? r.defender_uid : r.attacker_uid;
    _opponentNick = attack ? r.defender_nick : r.attacker_nick;
    _opponentClanMark = attack ? r.defender_clan_mark : r.attacker_clan_mark;
    _opponentClanName = attack ? r.defender_clan_name : r.attacker_clan_name;
    _setLabel("textNick", _opponentNick);
    _setLabel("textCrown", std::to_string(attack ? r.defender_crown : r.attacker_crown));

    // Tested before the win and lose texts because a negative count also satisfies one of those
    // cases. Both labels get the same text, so it does not matter which of them the result left
    // visible.
    if (stars < 0) {
        const std::string text = QvTableUtil::getString("Dialog_Text_Battle_Disconnect");
        _setLabel("textWin", text);
        _setLabel("textLose", text);
    } else if (won) {
        _setLabel("textWin",
                  QvTableUtil::getString(attack ? "Dialog_Text_Battle_Attack_Win" : "Dialog_Text_Battle_Defense_Win"));
    } else {
        _setLabel("textLose", QvTableUtil::getString(attack ? "Dialog_Text_Battle_Attack_Lose"
                                                            : "Dialog_Text_Battle_Defense_Lose"));
    }
    // The thresholds light the crowns from the first upwards: 2 stars show kCrown1 and kCrown2 and
    // hide kCrown3, and 0 or a negative count hides all three.
    _show("kCrown1", stars > 0);
    _show("kCrown2", stars > 1);
    _show("kCrown3", stars > 2);

    // Both times are widened to signed 64 bits before subtracting, so a start time ahead of the
    // current time gives a negative value instead of wrapping. It is then shown as 0 seconds:
    // start 1010 at time 1000 gives -10, displayed as 0.
    const int64_t ago = static_cast<int64_t>(gameData()->getCurrentTimeSec()) - static_cast<int64_t>(r.start_time);
    std::string time = QvTableUtil::getString("Time_Ago");
    QvStringUtil::findAndReplace(time, "{time}", QvTimeUtil::getDHMSTimeString(ago > 0 ? uint32_t(ago) : 0u));
    _setLabel("textTime", time);

    if (!friendly) {
        _show("kGemIcon", false);
        _show("textRewardGem", false);
        // The record stores the defender's change, and an attacker sees its negation. A stored
        // value of -12 appears as "+12" in white to the attacker and as "-12" in red to the
        // defender. Zero counts as a gain and reads "+0".
        const int diff = attack ? -r.crown_diff_defender : r.crown_diff_defender;
        _color("textDiffCrown", diff < 0 ? kRed : kWhite);
        _setLabel("textDiffCrown", diff < 0 ? std::to_string(diff) : "+" + std::to_string(diff));
    } else {
        _show("kCrownIcon", false);
        _show("textDiffCrown", false);
        // The gem reward takes the place of the crown change in a friendly battle, and only the
        // attacker's row shows it.
        _show("kGemIcon", attack);
        _show("textRewardGem", attack);
        if (attack) {
            _setLabel("textRewardGem", std::to_string(r.reward_gem));
        }
    }

    // Stolen amounts are a gain for the attacker and a loss for the defender, whatever the result
    // was: 500 gold reads "+500" in white or "-500" in red.
    const char* sign = attack ? "+" : "-";
    _setLabel("textGold", sign + std::to_string(r.steal_gold));
    _setLabel("textMana", sign + std::to_string(r.steal_mana));
    _color("textGold", attack ? kWhite : kRed);
    _color("textMana", attack ? kWhite : kRed);

    // Revenge is offered only for a battle the player defended and only while the record's revenge
    // field is still 0.
    _show("btnRevenge", !attack && r.revenge == 0);
    // A recording with a replay_ver other than kReplayVersion gets no button, so a change to that
    // constant hides the replays stored under the former number.
    _show("btnReplay", r.replay && r.replay_ver == kReplayVersion);

    if (eng::Node* holder = getMember("kLoadTroopSlot")) {
        int made = 0;
        float x = 0.0f;
        for (const auto& army : r.expend_army) {
            if (made >= kMaxTroopIcons) {
                break;
            }
            // Entries with no troops, and slots that fail to load, use up neither a place nor any
            // width, so the icons stay contiguous.
            if (army.cnt == 0) {
                continue;
            }
            auto* slot = QvUILoader::load<QvUITroopSlot>(kTroopSlotLayout);
            if (slot == nullptr) {
                continue;
            }
            slot->setTouchEnabled(false);
            slot->setAllied(false);
            slot->setSelected(false);
            slot->setTroopType(army.ttype);
            slot->setCount(army.cnt);
            slot->setLevel(army.tlevel);
            slot->setPosition(eng::Point(x, slot->getPosition().y));
            slot->setScale(0.6f);
            holder->addChild(slot);
            ++made;
            // Advances by the scaled width less 10 units, which makes neighbours overlap or sit
            // closer. A slot 100 wide moves the next one by 100 * 0.6 - 10 = 50.
            x += slot->getContentSize().width * 0.6f - 10.0f;
        }
        // Allied troops get one extra slot after the player troops, with a clan mark in place of
        // type, count and level. It shares the limit, so ten icons already made leave no place for
        // it. The mark is the attacker's on either side's row.
        if (r.expend_army_allied && made < kMaxTroopIcons) {
            if (auto* slot = QvUILoader::load<QvUITroopSlot>(kTroopSlotLayout)) {
                slot->setTouchEnabled(false);
                slot->setAllied(true);
                slot->setClanMark(r.attacker_clan_mark);
                slot->setSelected(false);
                slot->setPosition(eng::Point(x, slot->getPosition().y));
                slot->setScale(0.6f);
                holder->addChild(slot);
            }
        }
    }

    if (_opponentClanMark > 0) {
        const stGuildSymbolTable* symbol =
            QvSharedInstanceManager::sharedInstance()->table->getGuildSymbol(static_cast<int8_t>(_opponentClanMark));
        if (symbol != nullptr) {
            if (eng::Node* mark = getMember("kLoadMark")) {
                // Clears the holder first, so filling the row again replaces the picture instead
                // of stacking a second one on it.
                mark->removeAllChildrenWithCleanup(false);
                eng::Sprite* picture = eng::Sprite::create(symbol->image);
                if (picture == nullptr) {
                    picture = eng::Sprite::create();  // art not packaged: the place stays marked
                }
                if (picture != nullptr) {
                    mark->addChild(picture);
                }
            }
        }
        _setLabel("textClanName", _opponentClanName);
    }

    if (auto* replay = static_cast<QvButton*>(getMember("btnReplay"))) {
        replay->m_pkCallbackTarget = this;
        replay->m_pfnCallback = eng_callfuncN_selector(QvUICombatRecordSlot::onReplay);
    }
}

void QvUICombatRecordSlot::onReplay(eng::Object*) {
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnClickReplay,
                                                     MSG_onClickReplay::create(_cid));
}

// Checks run from the hard stop to the soft one: without own or allied troops the player gets only
// a system message, and an active shield then asks for confirmation. Without an active shield the
// confirm handler is called directly, so both routes post the same notification.
void QvUICombatRecordSlot::onRevenge(eng::Object*) {
    QvGameData* data = gameData();
    if (!data->isExistArmyOrAlliedArmy()) {
        eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnSystemMessage,
                                                         MSG_onSystemMessage::create("MSG_R_NoTroop"));
        return;
    }
    const int32_t shieldEnd = data->getShieldEndTime();
    // An end time of 0 means no shield, and an end equal to the current second already counts as
    // expired. With the time at 1000, an end of 1000 goes straight on and 1001 opens the question.
    if (shieldEnd == 0 || static_cast<int64_t>(shieldEnd) <= static_cast<int64_t>(data->getCurrentTimeSec())) {
        onRevengeConfirm(nullptr);
        return;
    }
    QvUIManager::ShowTextDialogYesNoConfirm(
        QvTableUtil::getString("Dialog_Text_Shield_Remove"), QvTableUtil::getString("Dialog_Title_Shield_Remove"), this,
        eng_callfuncN_selector(QvUICombatRecordSlot::onRevengeConfirm), nullptr, nullptr);
}

void QvUICombatRecordSlot::onRevengeConfirm(eng::Object*) {
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnClickRevenge,
                                                     MSG_onClickRevenge::create(_cid));
}

// Visiting is in every result. An opponent with a clan adds the clan's information; one without a
// clan adds an invitation, but only if the player's join state is kClanMemberState and the grade
// is 0 or 1. The two additions therefore never appear together.
int QvUICombatRecordSlot::popupMenuMask(int joinState, int grade, const std::string& opponentClanName) {
    if (!opponentClanName.empty()) {
        return QvDCUserPopup::kMenuVisit | QvDCUserPopup::kMenuClanInfo;
    }
    if (joinState == kClanMemberState && (grade == 0 || grade == 1)) {
        return QvDCUserPopup::kMenuVisit | QvDCUserPopup::kMenuInvite;
    }
    return QvDCUserPopup::kMenuVisit;
}

void QvUICombatRecordSlot::_onClick(eng::Object*) {
    auto* popup = QvUIManager::createDialog<QvDCUserPopup>(QvDCUserPopup::kLayoutFile, "Dialog_Title_Interaction");
    if (popup == nullptr) {
        return;
    }
    popup->setName(_opponentNick);
    popup->setUID(_opponentUID);
    popup->setVisitAsEnemy(true);
    const QvClanInfo* clan = gameData()->getClanInfo();
    const int menu = popupMenuMask(clan->getEgoJoinState(), clan->getEgoGrade(), _opponentClanName);
    popup->enableMenu(menu);
    // The name is handed over only when the menu has the clan entry, which popupMenuMask grants
    // only for a non-empty name.
    if (menu & QvDCUserPopup::kMenuClanInfo) {
        popup->setClanName(_opponentClanName);
    }
}
