/*
 * Shows one clan with its members ranked by crowns, and lets the player ask to join it or open a
 * menu on a member. The clan comes in by one of two routes: the player's own is refreshed through
 * notifications, another is requested from the server and kept in the page. Both routes end by
 * pointing _current at the data and calling _updateUI, which fills the panel, picks the request
 * mode and rebuilds the rows. The click handlers then work from _current and from the values
 * stored in the rows.
 */
#include "social/clan/QvDCClan_Info.h"

#include <algorithm>
#include <vector>

#include <rapidjson/document.h>

#include "base/buildings/QvBaseRequest.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvClanInfo.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "social/friends/QvDCUserPopup.h"
#include "social/friends/QvSocialMessages.h"
#include "social/friends/QvSocialNotifications.h"
#include "social/friends/QvSocialUI.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvClanInfo* clanInfo() { return gameData()->getClanInfo(); }
// Fetched again at each use, because the player may join or leave a clan while the page is open. A
// UID below 1 in this record is treated as having no clan.
QvClanData* egoClan() { return clanInfo()->getEgoClanData(); }

}  // namespace

// ---- QvUIClanInfoPanel

QvUIClanInfoPanel::~QvUIClanInfoPanel() {
    // Gives back the references taken while binding; a retained member added to
    // onAssignLayoutMember needs its line here too.
    qvAssignRetained(_kLoadMark, nullptr);
    qvAssignRetained(_textName, nullptr);
    qvAssignRetained(_textCrown, nullptr);
    qvAssignRetained(_textNum, nullptr);
    qvAssignRetained(_textJoin, nullptr);
    qvAssignRetained(_textLimit, nullptr);
}

bool QvUIClanInfoPanel::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "kLoadMark") return qvBindMember(_kLoadMark, node);
    if (name == "textName") return qvBindMember(_textName, node);
    if (name == "textCrown") return qvBindMember(_textCrown, node);
    if (name == "textNum") return qvBindMember(_textNum, node);
    if (name == "textJoin") return qvBindMember(_textJoin, node);
    if (name == "textLimit") return qvBindMember(_textLimit, node);
    return false;
}

void QvUIClanInfoPanel::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    qvsocial::narrow({_textCrown, _textNum, _textJoin, _textLimit});
}

void QvUIClanInfoPanel::setClanData(const QvClanData* clan) {
    // With no clan, or an empty record, the panel keeps what it showed before; nothing is blanked.
    if (clan == nullptr || clan->getUID() == 0) {
        return;
    }
    if (_textName != nullptr) _textName->setString(clan->getName());
    if (_textCrown != nullptr) _textCrown->setString(std::to_string(clan->getCrown()));
    if (_textNum != nullptr) {
        // Current and highest count in one text, such as 12/50 for twelve members where fifty are
        // allowed.
        _textNum->setString(std::to_string(clan->getMemberCount()) + "/" + std::to_string(qvsocial::memberMax()));
    }
    if (_textJoin != nullptr) {
        static const char* const kJoinWords[] = {"Guild_Join_Any", "Guild_Join_Invite", "Guild_Join_Close"};
        const int method = clan->getJoinMethod();
        // The range test protects the array index. A method outside 0..2 gives an empty text, so
        // no word from an earlier clan remains.
        _textJoin->setString(method >= 0 && method <= 2 ? QvTableUtil::getString(kJoinWords[method]) : "");
    }
    if (_textLimit != nullptr) {
        // Three cases: 0 becomes the phrase for no limit, 700 becomes "700", and a negative value
        // becomes an empty text.
        const int limit = clan->getJoinCrownLimit();
        _textLimit->setString(limit == 0  ? QvTableUtil::getString("Guild_Limit_None")
                              : limit > 0 ? std::to_string(limit)
                                          : std::string());
    }
    qvsocial::setEmblem(_kLoadMark, clan->getMark(), 1.0f);
}

// ---- QvUIClanUserSlot

QvUIClanUserSlot::~QvUIClanUserSlot() {
    qvAssignRetained(_textRank, nullptr);
    qvAssignRetained(_textLevel, nullptr);
    qvAssignRetained(_textGrade, nullptr);
    qvAssignRetained(_textCrown, nullptr);
    qvAssignRetained(_textSupport, nullptr);
    qvAssignRetained(_textName, nullptr);
    qvAssignRetained(_bgUser, nullptr);
    qvAssignRetained(_bgMine, nullptr);
}

bool QvUIClanUserSlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this) {
        if (name == "textRank") return qvBindMember(_textRank, node);
        if (name == "textLevel") return qvBindMember(_textLevel, node);
        if (name == "textGrade") return qvBindMember(_textGrade, node);
        if (name == "textCrown") return qvBindMember(_textCrown, node);
        if (name == "textSupport") return qvBindMember(_textSupport, node);
        if (name == "textName") return qvBindMember(_textName, node);
        if (name == "bgUser") return qvBindMember(_bgUser, node);
        if (name == "bgMine") return qvBindMember(_bgMine, node);
    }
    // Names that are not the row's own, and other targets, go on to QvButton, since the whole row
    // is a button with layout members of its own.
    return QvButton::onAssignLayoutMember(target, name, node);
}

void QvUIClanUserSlot::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvButton::onNodeLoaded(node, loader);
    qvsocial::narrow({_textRank, _textLevel, _textGrade, _textCrown, _textSupport});
}

// Besides filling the labels it stores uid, nick and grade, because the page's click handler gets
// just the row as sender and builds the member's menu from these.
void QvUIClanUserSlot::setClanMemberData(const QvClanData::ClanMember& member) {
    _uid = member.uid;
    _nick = member.nick;
    _grade = member.grade;
    if (_textName != nullptr) _textName->setString(member.nick);
    QvTable* tables = QvSharedInstanceManager::sharedInstance()->table;
    // The member data holds experience, not a level, so the level is looked up in the tables;
    // without tables the label is left alone.
    if (_textLevel != nullptr && tables != nullptr)
        _textLevel->setString(std::to_string(tables->getLevelFromExp(member.exp)));
    if (_textCrown != nullptr) _textCrown->setString(std::to_string(member.crown));
    if (_textSupport != nullptr) _textSupport->setString(std::to_string(member.donationCount));
    qvsocial::setGradeText(_textGrade, member.grade);
    // The two backgrounds exclude each other, which makes the player's own row stand out in the
    // list.
    const bool mine = member.uid == gameData()->getEgoUID();
    if (_bgMine != nullptr) _bgMine->setVisible(mine);
    if (_bgUser != nullptr) _bgUser->setVisible(!mine);
}

void QvUIClanUserSlot::setRank(int rank) { qvsocial::setRankText(_textRank, rank); }

// ---- QvDCClan_Info

QvDCClan_Info::~QvDCClan_Info() {
    // onExit removes the observer as well; this covers a page that is destroyed without passing
    // through it, so that the center does not keep a pointer to a dead object.
    eng::NotificationCenter::get()->removeObserver(this, QvSocialNotifications::kOnUpdateEgoClanInfo);
    qvAssignRetained(_kInfoPanel, nullptr);
    qvAssignRetained(_btnRequest, nullptr);
    qvAssignRetained(_textRequest, nullptr);
    qvAssignRetained(_kBottomBG, nullptr);
    qvAssignRetained(_kList, nullptr);
}

bool QvDCClan_Info::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "kInfoPanel") return qvBindMember(_kInfoPanel, node);
    if (name == "btnRequest") return qvBindMember(_btnRequest, node);
    if (name == "textRequest") return qvBindMember(_textRequest, node);
    if (name == "kBottomBG") return qvBindMember(_kBottomBG, node);
    if (name == "kList") return qvBindMember(_kList, node);
    return false;
}

void QvDCClan_Info::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    qvsocial::narrow({_textRequest});
    qvsocial::prepareList(_kList);
    if (_btnRequest != nullptr) {
        _btnRequest->m_pkCallbackTarget = this;
        _btnRequest->m_pfnCallback = eng_callfuncN_selector(QvDCClan_Info::_onClickRequest);
    }
}

void QvDCClan_Info::onExit() {
    eng::NotificationCenter::get()->removeObserver(this, QvSocialNotifications::kOnUpdateEgoClanInfo);
    // Cleared together with the registration. If it stayed true, a later SetEgoClan on this page
    // would skip addObserver and updates would no longer arrive.
    _observingEgoClan = false;
    QvDialogContents::onExit();
}

// Picks the route by id. The player's own clan is taken from the shared record and refreshed, any
// other id is asked from the server and arrives in _onReceiveClanInfo.
void QvDCClan_Info::setClanUID(int clanID) {
    _clanID = clanID;
    // Zero is excluded because it would match the UID of an empty record and show a player without
    // a clan as a member of this one.
    if (clanID != 0 && clanID == egoClan()->getUID()) {
        SetEgoClan();
        return;
    }
    QvRemoteAPIParam* param = qvBaseRequest("clan_info.php", this);
    param->addInt("clan_id", clanID);
    param->setCallback(qv_remoteapi_selector(QvDCClan_Info::_onReceiveClanInfo));
    QvRemoteAPI::call(param);
}

void QvDCClan_Info::setClanName(const std::string& name) {
    // An empty name could match the empty record of a player without a clan, as id 0 could in
    // setClanUID.
    if (!name.empty() && name == egoClan()->getName()) {
        SetEgoClan();
        return;
    }
    QvRemoteAPIParam* param = qvBaseRequest("clan_info.php", this);
    param->addString("clan_name", name);
    // Same answer handler as for a request by id. _clanID is not known yet on this route and is
    // filled in from the answer.
    param->setCallback(qv_remoteapi_selector(QvDCClan_Info::_onReceiveClanInfo));
    QvRemoteAPI::call(param);
}

// Asks for a refresh of the player's clan and waits for the update notice; nothing is drawn here,
// so the page fills when _onUpdateEgoClanInfo runs.
void QvDCClan_Info::SetEgoClan() {
    _clanID = egoClan()->getUID();
    eng::NotificationCenter::get()->postNotification(QvSocialNotifications::kRequestUpdateEgoClanInfo, nullptr);
    // Calling this again on an open page asks for new data but registers just once, so one notice
    // causes one redraw.
    if (!_observingEgoClan) {
        _observingEgoClan = true;
        eng::NotificationCenter::get()->addObserver(this, eng_callfuncO_selector(QvDCClan_Info::_onUpdateEgoClanInfo),
                                                    QvSocialNotifications::kOnUpdateEgoClanInfo);
    }
}

void QvDCClan_Info::_onUpdateEgoClanInfo(eng::Object*) {
    // Points at the shared record, not at a copy, so later changes to the player's clan are seen
    // through _current without another assignment.
    _current = egoClan();
    _updateUI();
}

void QvDCClan_Info::_onReceiveClanInfo(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    // On a failed read or a negative error code the page stays as it was, including any clan
    // already shown.
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        return;
    }
    const rapidjson::Value* data = QvJSONReadUtil::member(answer, "clan_data");
    if (data != nullptr && data->IsObject()) {
        // Loaded into the page's own object, which keeps another clan's data apart from the
        // player's record. _current may point at it because it lives as long as the page.
        _pageClan.loadClanDataFromJSON(*data);
        _clanID = _pageClan.getUID();
        _current = &_pageClan;
    }
    // Also reached when the answer has no clan_data object; it then redraws the clan already
    // shown, or does nothing if there is none.
    _updateUI();
}

void QvDCClan_Info::_updateUI() {
    // The steps below, and _updateMemberUI, use _current without testing it again, so this check
    // has to stay in front of them.
    if (_current == nullptr || _current->getUID() == 0) {
        return;
    }
    if (_kInfoPanel != nullptr) _kInfoPanel->setClanData(_current);
    // The player's own clan decides the mode. Below 1 there is no clan and joining is offered;
    // otherwise the page is for viewing, and _onClickRequest ignores clicks because the mode is
    // not kModeJoin.
    const int own = egoClan()->getUID();
    if (own < 1) {
        _requestMode = kModeJoin;
        if (_textRequest != nullptr) _textRequest->setString(QvTableUtil::getString("Button_Guild_Join"));
        if (_btnRequest != nullptr) {
            const int method = _current->getJoinMethod();
            if (method == EClanJoinMethod::Closed || method == EClanJoinMethod::None) {
                _btnRequest->setEnabled(false);
            } else {
                _btnRequest->setVisible(true);
            }
        }
        if (_kBottomBG != nullptr) _kBottomBG->setVisible(true);
    } else {
        _requestMode = own == _current->getUID() ? kModeOwn : kModeOther;
        if (_textRequest != nullptr) _textRequest->setString("");
        if (_btnRequest != nullptr) _btnRequest->setVisible(false);
        if (_kBottomBG != nullptr) _kBottomBG->setVisible(false);
    }
    _updateMemberUI();
}

// Call it through _updateUI, which has checked _current. The rows are rebuilt from nothing each
// time, so repeated updates do not pile up.
void QvDCClan_Info::_updateMemberUI() {
    if (_kList == nullptr || _kList->getContainer() == nullptr) {
        return;
    }
    _kList->getContainer()->removeAllChildrenWithCleanup(true);
    // A copy, because the sort below must not reorder the list inside the clan record, which may
    // be the shared one.
    std::vector<QvClanData::ClanMember> members = _current->getMemberList();
    // Highest crowns first; equal crowns keep the server's order.
    std::stable_sort(
        members.begin(), members.end(),
        [](const QvClanData::ClanMember& a, const QvClanData::ClanMember& b) { return a.crown > b.crown; });
    // Equal crowns share a rank and the next one skips ahead: crowns 500, 300, 300, 100 get ranks
    // 1, 2, 2, 4. counter counts the rows made, while rank is what is shown.
    int counter = 1;
    int rank = 0;
    const QvClanData::ClanMember* previous = nullptr;
    for (const QvClanData::ClanMember& member : members) {
        QvUIClanUserSlot* row = QvUILoader::load<QvUIClanUserSlot>(QvUIClanUserSlot::kLayoutFile);
        if (row == nullptr) {
            // A row that fails to load is left out before counter and previous change, so it uses
            // up no rank.
            continue;
        }
        rank = previous != nullptr && previous->crown == member.crown ? rank : counter;
        row->setRank(rank);
        row->setClanMemberData(member);
        row->m_pkCallbackTarget = this;
        row->m_pfnCallback = eng_callfuncN_selector(QvDCClan_Info::_onClickClanUserSlot);
        _kList->getContainer()->addChild(row);
        // Points into the copied list, which is not changed during the loop, so the address stays
        // valid for the next comparison.
        previous = &member;
        ++counter;
    }
    // Runs once all rows are in the container, because their positions depend on the full stack.
    qvsocial::stackFromTop(_kList);
    qvsocial::arrangeTouchPriority(this);
}

// Builds the menu for a member as a sum of bits: 1 expel, 2 make member, 4 make sub-chief, 8 make
// chief, 16 visit. A chief looking at a sub-chief gets 1 + 2 + 8 + 16 = 27, at a plain member 1 +
// 4 + 8 + 16 = 29. The grade the member already has is left out.
int QvDCClan_Info::getMemberMenuMask(int memberGrade) const {
    constexpr int kVisitOnly = 16;
    // Grades count within one clan, so for members of another clan the player's own grade must not
    // open more than a visit.
    if (_current == nullptr || egoClan()->getUID() != _current->getUID()) {
        return kVisitOnly;
    }
    const int own = clanInfo()->getEgoGrade();
    if (own == EClanGrade::Chief && memberGrade == EClanGrade::SubChief) return 27;   // expel, member, chief, visit
    if (own == EClanGrade::Chief && memberGrade == EClanGrade::Member) return 29;     // expel, sub-chief, chief, visit
    if (own == EClanGrade::SubChief && memberGrade == EClanGrade::Member) return 20;  // sub-chief, visit
    // Covers the remaining pairs, such as a sub-chief looking at the chief or at another
    // sub-chief, and a plain member looking at anyone.
    return kVisitOnly;
}

void QvDCClan_Info::_onClickClanUserSlot(eng::Object* sender) {
    auto* row = dynamic_cast<QvUIClanUserSlot*>(sender);
    // The player's own row opens nothing, as visiting or managing oneself makes no sense.
    if (row == nullptr || row->getUID() == gameData()->getEgoUID()) {
        return;
    }
    auto* popup = QvUIManager::createDialog<QvDCUserPopup>(QvDCUserPopup::kLayoutFile, QvDCUserPopup::kTitle);
    if (popup == nullptr) {
        return;
    }
    popup->setName(row->getNickName());
    popup->setUID(row->getUID());
    popup->setVisitAsEnemy(false);
    // The mask is worked out at the click, so it follows the player's grade at that moment and not
    // the one at the time the list was drawn.
    popup->enableMenu(getMemberMenuMask(row->getGrade()));
}

// The first test that fails decides the message: crowns, free places, closed clan, pending
// request. A player with 600 crowns facing a limit of 700 hears about the crowns even if the clan
// is also full.
void QvDCClan_Info::_onClickRequest(eng::Object*) {
    if (_current == nullptr || _requestMode != kModeJoin) {
        return;
    }
    const int method = _current->getJoinMethod();
    const int state = clanInfo()->getEgoJoinState();
    // Meeting the limit exactly is enough: 700 crowns pass a limit of 700.
    if (gameData()->getEgoCrown() < _current->getJoinCrownLimit()) {
        qvsocial::postSystemMessage("MSG_R_Guild_Join_Fail_Crown");
    } else if (_current->getMemberCount() >= qvsocial::memberMax()) {
        qvsocial::postSystemMessage("MSG_R_Guild_Join_Fail_Full");
    } else if (method == EClanJoinMethod::Closed) {
        qvsocial::postSystemMessage("MSG_R_Guild_Join_Fail_Closed");
    } else if (state == QvClanInfo::kInvited || state == QvClanInfo::kJoinRequested) {
        qvsocial::postSystemMessage("MSG_R_Guild_Join_Already");
    } else if (method == EClanJoinMethod::Anyone || method == EClanJoinMethod::ByRequest) {
        // Open and by-request clans differ here in wording alone; both confirmations lead to
        // _onClickJoinConfirm.
        const bool anyone = method == EClanJoinMethod::Anyone;
        QvUIManager::ShowTextTTFDialogYesNoConfirm(
            qvsocial::textWith(anyone ? "Dialog_Text_Guild_Join_Confirm" : "Dialog_Text_Guild_Join_Request", "{name}",
                               _current->getName()),
            QvTableUtil::getString(anyone ? "Dialog_Title_Guild_Join_Confirm" : "Dialog_Title_Guild_Join_Request"),
            this, eng_callfuncN_selector(QvDCClan_Info::_onClickJoinConfirm), nullptr, nullptr);
    }
}

void QvDCClan_Info::_onClickJoinConfirm(eng::Object*) {
    eng::RefPtr<QvDCClan_Info> self(this);  // closing releases the page
    MSG_onRequestJoinClan* join = MSG_onRequestJoinClan::create();
    // Valid for a page opened by name as well, since _onReceiveClanInfo stored the UID from the
    // answer.
    join->setclan_uid(_clanID);
    eng::NotificationCenter::get()->postNotification(QvSocialNotifications::kOnRequestJoinClan, join);
    // A page that sits in no dialog has nothing to close; the request has been posted by then
    // either way.
    if (getDialog() != nullptr) {
        closeDialog();
    }
}
