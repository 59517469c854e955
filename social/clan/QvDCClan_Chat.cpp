/*
 * Draws the clan board as a scrolling list with the newest message on top, and handles sending a
 * line, asking for troops and answering join or troop requests. QvDCClan_Chat keeps one row per
 * message, by its sn, and on each board change _updateBoardUI empties the list, refills the rows
 * from QvClanInfo and stacks them again. Row heights follow from their text, so a row must be
 * filled before it is placed. Most player actions leave as notifications for the clan controller;
 * the troop row's send button calls the server itself, and its answer goes through the shared game
 * data before the troop dialog opens.
 */
#include "social/clan/QvDCClan_Chat.h"

#include <algorithm>
#include <cstdint>

#include <rapidjson/document.h>

#include "base/buildings/QvBaseRequest.h"
#include "core/QvSharedInstanceManager.h"
#include "core/content/QvNewContentsController.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/text/QvCensorTextUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "social/clan/QvClanMessages.h"
#include "social/clan/QvDCClan_Info.h"
#include "social/clan/QvDCSendTroop.h"
#include "social/friends/QvSocialUI.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/lists/QvContainerInScrollView.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvEditBox.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

namespace {

namespace N = QvClanNotifications;

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvClanInfo* clanInfo() { return gameData()->getClanInfo(); }

void post(const char* name, eng::Object* payload = nullptr) {
    eng::NotificationCenter::get()->postNotification(name, payload);
}

// Places a node by its lower-left corner, whatever its anchor.
void placeLowerLeft(eng::Node* node, float x, float y) {
    const eng::Size size = node->getContentSize();
    // A node that ignores its anchor is already positioned by its lower-left corner. Otherwise the
    // anchor's share of the scaled size is added: 100 wide at scale 1 with anchor 0.5 and x = 2
    // gives a position of 52.
    const eng::Point anchor = node->isIgnoreAnchorPointForPosition() ? eng::Point(0, 0) : node->getAnchorPoint();
    node->setPosition(
        eng::Point(x + anchor.x * size.width * node->getScaleX(), y + anchor.y * size.height * node->getScaleY()));
}

float lowerLeftX(eng::Node* node) {
    // The inverse of placeLowerLeft: position 52 with anchor 0.5 and width 100 gives back 2.
    const eng::Point anchor = node->isIgnoreAnchorPointForPosition() ? eng::Point(0, 0) : node->getAnchorPoint();
    return node->getPosition().x - anchor.x * node->getContentSize().width * node->getScaleX();
}

}  // namespace

// ---- QvUIClanChatSlot

QvUIClanChatSlot::~QvUIClanChatSlot() {
    // The members bound in onAssignLayoutMember are released here, so a new binding there needs
    // its line here as well.
    qvAssignRetained(_textLevel, nullptr);
    qvAssignRetained(_textNick, nullptr);
    qvAssignRetained(_textGrade, nullptr);
    qvAssignRetained(_textMessage, nullptr);
    qvAssignRetained(_textTime, nullptr);
    qvAssignRetained(_kTopLayer, nullptr);
    qvAssignRetained(_kBotLayer, nullptr);
    qvAssignRetained(_kMineBG, nullptr);
    qvAssignRetained(_kOtherBG, nullptr);
}

bool QvUIClanChatSlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textLevel") return qvBindMember(_textLevel, node);
    if (name == "textNick") return qvBindMember(_textNick, node);
    if (name == "textGrade") return qvBindMember(_textGrade, node);
    if (name == "textMessage") return qvBindMember(_textMessage, node);
    if (name == "textTime") return qvBindMember(_textTime, node);
    if (name == "kTopLayer") return qvBindMember(_kTopLayer, node);
    if (name == "kBotLayer") return qvBindMember(_kBotLayer, node);
    if (name == "kMineBG") return qvBindMember(_kMineBG, node);
    if (name == "kOtherBG") return qvBindMember(_kOtherBG, node);
    return false;
}

void QvUIClanChatSlot::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    qvsocial::narrow({_textLevel, _textGrade, _textTime});
}

void QvUIClanChatSlot::_setCommon(const QvClanInfo::QvClanBoardMessage& message) {
    QvTable* tables = QvSharedInstanceManager::sharedInstance()->table;
    if (_textLevel != nullptr && tables != nullptr) {
        _textLevel->setString(std::to_string(tables->getLevelFromExp(message.getExp())));
    }
    if (_textNick != nullptr) _textNick->setString(message.getNickName());
    // Rows are reused, so a sender without a grade must have the old text cleared explicitly.
    if (!qvsocial::setGradeText(_textGrade, message.getGrade()) && _textGrade != nullptr &&
        message.getGrade() == EClanGrade::None) {
        _textGrade->setString("");
    }
    if (_textTime != nullptr) {
        const uint32_t now = gameData()->getCurrentTimeSec();
        const uint32_t written = message.getWriteTime();
        // The times are unsigned, so a message stamped later than the local clock is shown as 0
        // seconds old: now 100 and written 103 would otherwise wrap to a huge number.
        _textTime->setString(
            qvsocial::textWith("Time_Ago", "{time}", QvTimeUtil::getDHMSTimeString(now > written ? now - written : 0)));
    }
    // Exactly one of the two backgrounds becomes visible, and _fitToText resizes just the visible
    // one. This must therefore run before the fitting.
    const bool mine = message.getUserID() == gameData()->getEgoUID();
    if (_kMineBG != nullptr) _kMineBG->setVisible(mine);
    if (_kOtherBG != nullptr) _kOtherBG->setVisible(!mine);
}

void QvUIClanChatSlot::setData(const QvClanInfo::QvClanBoardMessage& message) {
    // The request rows call _setCommon from their own setData but not _fitToText, so they keep the
    // size of their layout.
    _setCommon(message);
    if (_textMessage != nullptr) {
        const std::string target = message.getTargetNickName();
        switch (message.getType()) {
            case EClanMessageType::Chat:
                _textMessage->setString(message.getMessage());
                break;
            case EClanMessageType::ClanMade:
                _textMessage->setString(QvTableUtil::getString("Board_Make"));
                break;
            case EClanMessageType::Left:
            case EClanMessageType::LeftClan:
                _textMessage->setString(QvTableUtil::getString("Board_Leave"));
                break;
            case EClanMessageType::MadeChief:
                _textMessage->setString(qvsocial::textWith("Board_Promote_Chief", "{name}", target));
                break;
            case EClanMessageType::MadeSubChief:
                _textMessage->setString(qvsocial::textWith("Board_Promote_SubChief", "{name}", target));
                break;
            case EClanMessageType::MadeMember:
                _textMessage->setString(qvsocial::textWith("Board_Promote_Member", "{name}", target));
                break;
            case EClanMessageType::Joined:
                _textMessage->setString(QvTableUtil::getString("Board_Join"));
                break;
            case EClanMessageType::Expelled:
                _textMessage->setString(qvsocial::textWith("Board_Kick", "{name}", target));
                break;
            // Other types leave the label with whatever text it already has.
            default:
                break;
        }
    }
    // Comes last because the label's height is known only once its text is set.
    _fitToText();
}

void QvUIClanChatSlot::_fitToText() {
    const float bottom = _kBotLayer != nullptr ? _kBotLayer->getContentSize().height : 0.0f;
    const float text = _textMessage != nullptr ? _textMessage->getContentSize().height : 0.0f;
    const float top = _kTopLayer != nullptr ? _kTopLayer->getContentSize().height : 0.0f;
    const float width = getContentSize().width;
    // The parts are stacked from the bottom: with a bottom layer of 20, text of 60 and a top layer
    // of 30 the row is 110 high, the text starts at 20 and the top layer at 80.
    const float height = bottom + text + top;
    setContentSize(eng::Size(width, height));
    for (eng::Scale9Sprite* background : {_kMineBG, _kOtherBG}) {
        if (background != nullptr && background->isVisible()) {
            // 10 units shorter than the row, which leaves a gap to the row above.
            background->setPreferredSize(eng::Size(width, height - 10));
            placeLowerLeft(background, 2, 0);
        }
    }
    if (_kBotLayer != nullptr) _kBotLayer->setPosition(eng::Point(_kBotLayer->getPosition().x, 0));
    // Moves the text vertically only; its left edge is read back and kept, whatever its anchor.
    if (_textMessage != nullptr) placeLowerLeft(_textMessage, lowerLeftX(_textMessage), bottom);
    if (_kTopLayer != nullptr) _kTopLayer->setPosition(eng::Point(_kTopLayer->getPosition().x, bottom + text));
}

// ---- QvUIClanChatSlot_RequestJoin

QvUIClanChatSlot_RequestJoin::~QvUIClanChatSlot_RequestJoin() {
    qvAssignRetained(_btnAccept, nullptr);
    qvAssignRetained(_btnDecline, nullptr);
}

bool QvUIClanChatSlot_RequestJoin::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target == this) {
        if (name == "btnAccept") return qvBindMember(_btnAccept, node);
        if (name == "btnDecline") return qvBindMember(_btnDecline, node);
    }
    return QvUIClanChatSlot::onAssignLayoutMember(target, name, node);
}

void QvUIClanChatSlot_RequestJoin::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvUIClanChatSlot::onNodeLoaded(node, loader);
    qvsocial::setButtonCallback(_btnAccept, this, eng_callfuncN_selector(QvUIClanChatSlot_RequestJoin::_onClickAccept));
    qvsocial::setButtonCallback(_btnDecline, this,
                                eng_callfuncN_selector(QvUIClanChatSlot_RequestJoin::_onClickDecline));
}

void QvUIClanChatSlot_RequestJoin::setData(const QvClanInfo::QvClanBoardMessage& message) {
    // Kept for the buttons, which may be pressed long after the message reference is gone.
    _sn = message.getSN();
    _uid = message.getUserID();
    _setCommon(message);
    if (getMessageLabel() != nullptr && message.getType() == EClanMessageType::JoinRequest) {
        getMessageLabel()->setString(QvTableUtil::getString("Board_Join_Request"));
    }
    // Only a chief or sub-chief sees the buttons. As setData runs again on every redraw of the
    // board, a changed grade shows up at the next one.
    const int grade = clanInfo()->getEgoGrade();
    const bool decides = grade == EClanGrade::Chief || grade == EClanGrade::SubChief;
    if (_btnAccept != nullptr) _btnAccept->setVisible(decides);
    if (_btnDecline != nullptr) _btnDecline->setVisible(decides);
}

void QvUIClanChatSlot_RequestJoin::_onClickAccept(eng::Object*) { _confirm(true); }

void QvUIClanChatSlot_RequestJoin::_onClickDecline(eng::Object*) { _confirm(false); }

void QvUIClanChatSlot_RequestJoin::_confirm(bool accept) {
    // The answer names the request by its sn, not by the player's uid. The row does not change
    // itself; it leaves the list when a later board update marks the message as done.
    MSG_onRequestJoinClanConfirm* confirm = MSG_onRequestJoinClanConfirm::create();
    confirm->setsn(_sn);
    confirm->setconfirm(accept);
    post(N::kOnRequestJoinClanConfirm, confirm);
}

// ---- QvUIClanChatSlot_RequestTroop

QvUIClanChatSlot_RequestTroop::~QvUIClanChatSlot_RequestTroop() {
    // Ends the wait so that no notification is delivered to a destroyed row.
    _stopWaiting();
    qvAssignRetained(_btnSend, nullptr);
}

bool QvUIClanChatSlot_RequestTroop::onAssignLayoutMember(eng::Object* target, const std::string& name,
                                                         eng::Node* node) {
    if (target == this && name == "btnSend") {
        return qvBindMember(_btnSend, node);
    }
    return QvUIClanChatSlot::onAssignLayoutMember(target, name, node);
}

void QvUIClanChatSlot_RequestTroop::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvUIClanChatSlot::onNodeLoaded(node, loader);
    qvsocial::setButtonCallback(_btnSend, this, eng_callfuncN_selector(QvUIClanChatSlot_RequestTroop::_onClickSend));
}

void QvUIClanChatSlot_RequestTroop::setData(const QvClanInfo::QvClanBoardMessage& message) {
    _sn = message.getSN();
    _uid = message.getUserID();
    _nick = message.getNickName();
    _setCommon(message);
    if (getMessageLabel() != nullptr && message.getType() == EClanMessageType::TroopRequest) {
        getMessageLabel()->setString(QvTableUtil::getString("Board_Support"));
    }
    // A player cannot send troops to their own request, so the button is hidden there.
    if (_btnSend != nullptr) _btnSend->setVisible(_uid != gameData()->getEgoUID());
}

void QvUIClanChatSlot_RequestTroop::onEnter() {
    QvUIClanChatSlot::onEnter();
    _onScreen = true;
}

void QvUIClanChatSlot_RequestTroop::onExit() {
    _onScreen = false;
    _stopWaiting();
    QvUIClanChatSlot::onExit();
}

void QvUIClanChatSlot_RequestTroop::_onClickSend(eng::Object*) {
    // Before any troops are picked the board is brought up to date. The sn sent is the last one
    // held for the whole board, not the one of this row, and the dialog opens from the answer.
    QvRemoteAPIParam* param = qvBaseRequest("clan_show_board.php", this);
    param->addInt("clan_id", clanInfo()->getEgoClanData()->getUID());
    param->addInt("sn", clanInfo()->getLastBoardSN());
    param->addInt("refresh_clan", 0);
    param->setCallback(qv_remoteapi_selector(QvUIClanChatSlot_RequestTroop::_onReceiveBoard));
    QvRemoteAPI::call(param);
}

void QvUIClanChatSlot_RequestTroop::_onReceiveBoard(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    // A failed call or a negative error code ends the click here, with nothing updated and no
    // dialog.
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        return;
    }
    eng::RefPtr<QvUIClanChatSlot_RequestTroop> self(this);  // the update may drop the row from the page
    if (const rapidjson::Value* clan = QvJSONReadUtil::member(answer, "clan"); clan != nullptr && clan->IsObject()) {
        gameData()->updateClanInfoFromJSON(*clan);
    }
    // The clan part of the answer is optional, but without a board array the dialog does not open.
    const rapidjson::Value* board = QvJSONReadUtil::member(answer, "clan_board");
    if (board == nullptr || !board->IsArray()) {
        return;
    }
    gameData()->updateClanBoardFromJSON(*board);
    // Checked after the update on purpose: applying the board can make the page take its rows out
    // and put back only those still to be shown. If this request is done by now, the row is off
    // the list and must not open a dialog.
    if (!_onScreen) {
        return;
    }
    // A positive limit for the requester is already known and can be used at once. Otherwise the
    // clan info is requested first, and the dialog opens when it arrives.
    if (clanInfo()->getEgoClanData()->getMaxTroopAllied(_uid) > 0) {
        _openSendTroop();
    } else if (!_waiting) {
        // The flag keeps a second click from registering the observer again while the first wait
        // is running.
        _waiting = true;
        // Registered before the request is posted, so the update cannot slip by unobserved.
        eng::NotificationCenter::get()->addObserver(
            this, eng_callfuncO_selector(QvUIClanChatSlot_RequestTroop::_onUpdateEgoClanInfo), N::kOnUpdateEgoClanInfo);
        post(N::kRequestUpdateEgoClanInfo);
    }
}

void QvUIClanChatSlot_RequestTroop::_onUpdateEgoClanInfo(eng::Object*) {
    // Stops waiting first, so later clan updates do not open the dialog again.
    _stopWaiting();
    _openSendTroop();
}

void QvUIClanChatSlot_RequestTroop::_stopWaiting() {
    if (_waiting) {
        _waiting = false;
        eng::NotificationCenter::get()->removeObserver(this, N::kOnUpdateEgoClanInfo);
    }
}

void QvUIClanChatSlot_RequestTroop::_openSendTroop() {
    auto* dialog = QvUIManager::createDialog<QvDCSendTroop>(QvDCSendTroop::kLayoutFile, QvDCSendTroop::kTitle);
    if (dialog == nullptr) {
        return;
    }
    dialog->setClanBoardSN(_sn);
    dialog->setNickName(_nick);
    // The limit may still be zero or less after the clan update; the dialog opens anyway, and a
    // negative value such as -1 is passed as 0.
    dialog->setMaxHousingSpace(std::max(0, clanInfo()->getEgoClanData()->getMaxTroopAllied(_uid)));
    // Runs after the three setters, so that the dialog is drawn with their values.
    dialog->updateUI();
}

// ---- QvUIClanChatSlot_More

QvUIClanChatSlot_More::~QvUIClanChatSlot_More() { qvAssignRetained(_btnMore, nullptr); }

bool QvUIClanChatSlot_More::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    return target == this && name == "btnMore" && qvBindMember(_btnMore, node);
}

void QvUIClanChatSlot_More::setCallback(eng::Object* target, eng::SEL_CallFuncN selector) {
    qvsocial::setButtonCallback(_btnMore, target, selector);
}

// ---- QvDCClan_Chat

QvDCClan_Chat::~QvDCClan_Chat() {
    eng::NotificationCenter::get()->removeAllObservers(this);
    // Rows stay retained for the life of the page, also while they are out of the list, and are
    // released here. An entry may be null when no row could be made for its message.
    for (auto& entry : _rows) {
        qvAssignRetained(entry.second, nullptr);
    }
    qvAssignRetained(_more, nullptr);
    qvAssignRetained(_kInfoPanel, nullptr);
    qvAssignRetained(_kList, nullptr);
    qvAssignRetained(_btnSend, nullptr);
    qvAssignRetained(_btnRequest, nullptr);
    qvAssignRetained(_editMessage, nullptr);
    qvAssignRetained(_textRequestTime, nullptr);
    qvAssignRetained(_kTimeIcon, nullptr);
    qvAssignRetained(_textButtonRequest, nullptr);
}

bool QvDCClan_Chat::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "kInfoPanel") return qvBindMember(_kInfoPanel, node);
    if (name == "kList") return qvBindMember(_kList, node);
    if (name == "btnSend") return qvBindMember(_btnSend, node);
    if (name == "btnRequest") return qvBindMember(_btnRequest, node);
    if (name == "editMessage") return qvBindMember(_editMessage, node);
    if (name == "textRequestTime") return qvBindMember(_textRequestTime, node);
    if (name == "kTimeIcon") return qvBindMember(_kTimeIcon, node);
    if (name == "textButtonRequest") return qvBindMember(_textButtonRequest, node);
    return false;
}

void QvDCClan_Chat::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    if (_editMessage != nullptr) _editMessage->setMaxCharNum(kMaxLineLength);
    if (_kList != nullptr) {
        _container = QvContainerInScrollView::create();
        qvSetVerticalListContainer(_kList, _container);
    }
    qvsocial::narrow({_textRequestTime});
    // The timer and the request button's text stay blank until the first update works out the
    // cooldown.
    if (_textRequestTime != nullptr) _textRequestTime->setString("");
    if (_kTimeIcon != nullptr) _kTimeIcon->setVisible(false);
    if (_textButtonRequest != nullptr) _textButtonRequest->setVisible(false);
    qvsocial::setButtonCallback(_btnSend, this, eng_callfuncN_selector(QvDCClan_Chat::_onClickSend));
    qvsocial::setButtonCallback(_btnRequest, this, eng_callfuncN_selector(QvDCClan_Chat::_onClickRequest));
}

void QvDCClan_Chat::onEnter() {
    QvDialogContents::onEnter();
    eng::NotificationCenter* centre = eng::NotificationCenter::get();
    // Observers are added before the refresh is requested, so the board change it brings is seen.
    centre->addObserver(this, eng_callfuncO_selector(QvDCClan_Chat::_onChangeClanBoard), N::kOnChangeClanBoard);
    centre->addObserver(this, eng_callfuncO_selector(QvDCClan_Chat::_onUpdateEgoClanInfo), N::kOnUpdateEgoClanInfo);
    MSG_onRequestUpdateClanBoard* refresh = MSG_onRequestUpdateClanBoard::create();
    refresh->setrefresh(true);
    post(N::kOnRequestUpdateClanBoard, refresh);
    // The panel and list are filled at once from the data already held, without waiting for the
    // refresh. The handler ignores its payload, so null will do.
    _onUpdateEgoClanInfo(nullptr);
    _updateBoardUI(true);
    scheduleUpdate();
}

void QvDCClan_Chat::onExit() {
    QvDialogContents::onExit();
    eng::NotificationCenter::get()->removeObserver(this, N::kOnChangeClanBoard);
    eng::NotificationCenter::get()->removeObserver(this, N::kOnUpdateEgoClanInfo);
    unscheduleUpdate();
}

void QvDCClan_Chat::update(float) {
    const stGlobalTable* global = QvTableUtil::getGlobal();
    const int64_t cooldown = global != nullptr ? global->guild_troop_request_cooltime : 0;
    // Seconds of cooldown left, in 64 bits because the result may be negative. A last request at
    // 1000 with a cooldown of 600 leaves 400 at time 1200 and -100 at 1700, when the button is
    // enabled. Without the global table the cooldown is 0.
    const int64_t left =
        int64_t{clanInfo()->getLastRequestTroopTime()} + cooldown - int64_t{gameData()->getCurrentTimeSec()};
    const bool ready = left < 0;
    if (_btnRequest != nullptr) _btnRequest->setEnabled(ready);
    if (_textButtonRequest != nullptr) _textButtonRequest->setVisible(ready);
    if (_kTimeIcon != nullptr) _kTimeIcon->setVisible(!ready);
    if (_textRequestTime != nullptr) {
        // The cast happens only while left is not negative, and the upper clamp keeps it within 32
        // bits.
        _textRequestTime->setString(ready ? std::string()
                                          : qvsocial::textWith("Time_Left", "{time}",
                                                               QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(
                                                                   std::min<int64_t>(left, UINT32_MAX)))));
    }
}

QvUIClanChatSlot* QvDCClan_Chat::getCachedRow(int sn) const {
    const auto found = _rows.find(sn);
    // Null means either that the sn was never drawn or that no row could be made for it.
    return found != _rows.end() ? found->second : nullptr;
}

QvUIClanChatSlot* QvDCClan_Chat::_rowFor(const QvClanInfo::QvClanBoardMessage& message) {
    const auto cached = _rows.find(message.getSN());
    // A row is chosen by type once and then found by sn, so a message must keep its type for as
    // long as the page lives.
    if (cached != _rows.end()) {
        return cached->second;
    }
    QvUIClanChatSlot* row = nullptr;
    switch (message.getType()) {
        case EClanMessageType::JoinRequest:
            row = QvUILoader::load<QvUIClanChatSlot_RequestJoin>(QvUIClanChatSlot_RequestJoin::kLayoutFile);
            break;
        case EClanMessageType::TroopRequest:
            row = QvUILoader::load<QvUIClanChatSlot_RequestTroop>(QvUIClanChatSlot_RequestTroop::kLayoutFile);
            break;
        case EClanMessageType::Chat:
        case EClanMessageType::ClanMade:
        case EClanMessageType::Left:
        case EClanMessageType::MadeChief:
        case EClanMessageType::MadeSubChief:
        case EClanMessageType::MadeMember:
        case EClanMessageType::Joined:
        case EClanMessageType::Expelled:
        case EClanMessageType::LeftClan:
            row = QvUILoader::load<QvUIClanChatSlot>(QvUIClanChatSlot::kLayoutFile);
            break;
        default:
            break;
    }
    if (row != nullptr) {
        // The page's own reference; without it the row would be destroyed when _updateBoardUI
        // empties the container.
        row->retain();
    }
    // A null result is stored as well, so an unlisted type or a failed load is not tried again for
    // this sn.
    _rows[message.getSN()] = row;
    return row;
}

void QvDCClan_Chat::_updateBoardUI(bool toNewest) {
    if (_kList == nullptr || _container == nullptr) {
        return;
    }
    // No cleanup, because the same rows are added back below.
    _container->removeAllChildrenWithCleanup(false);
    // Must be read before the loop, since _rowFor adds entries. It relies on _rows being ordered
    // by sn, with the smallest first; on the first drawing it is 0.
    const int32_t previousOldest = _rows.empty() ? 0 : _rows.begin()->first;
    const QvClanInfo::BoardMap& board = clanInfo()->getBoardData();
    std::vector<eng::Node*> shown;
    float total = 0.0f;
    float addedBelow = 0.0f;
    int count = 0;
    // Walks from the highest sn down, so the newest message comes first and ends up on top.
    for (auto it = board.rbegin(); it != board.rend(); ++it) {
        const QvClanInfo::QvClanBoardMessage& message = it->second;
        if (message.getDone()) {
            continue;
        }
        QvUIClanChatSlot* row = _rowFor(message);
        if (row == nullptr) {
            continue;
        }
        _container->addChild(row);
        row->setData(message);
        // Read after setData, which may change the height to fit the text.
        const float height = row->getContentSize().height;
        total += height;
        // Adds up rows older than anything drawn before. If 40 was the oldest and 39 and 38 now
        // appear at 110 each, 220 is added at the bottom of the list.
        if (message.getSN() < previousOldest) {
            addedBelow += height;
        }
        shown.push_back(row);
        if (++count > _showLimit) {
            break;
        }
    }
    if (_more == nullptr) {
        _more = QvUILoader::load<QvUIClanChatSlot_More>(QvUIClanChatSlot_More::kLayoutFile);
        if (_more != nullptr) {
            _more->retain();
            _more->setCallback(this, eng_callfuncN_selector(QvDCClan_Chat::_onClickMore));
        }
    }
    // The "more" row comes last, below the oldest message, while undone messages remain that are
    // not in the list. It is loaded once and then reused.
    if (_more != nullptr && count < clanInfo()->getUnDoneMessageCount()) {
        _container->addChild(_more);
        total += _more->getContentSize().height;
        shown.push_back(_more);
    }
    const eng::Size view = _kList->getViewSize();
    // Starts from the top edge of the content, so a short list sits at the top of the view. With a
    // view of 500 and rows of 110 and 90, they are placed at 390 and 300.
    float running = std::max(view.height, total);
    for (eng::Node* row : shown) {
        const float height = row->getContentSize().height;
        // Makes the position mean the lower-left corner, which the stacking counts on.
        row->ignoreAnchorPointForPosition(true);
        row->setPosition(eng::Point(0, running - height));
        running -= height;
    }
    const float contentHeight = std::max(total, view.height);
    _kList->setContainerSize(eng::Size(view.width, contentHeight));
    if (toNewest) {
        // Lines up the top of the content with the top of the view: a view of 500 and a total of
        // 800 give -300, and a total of 200 gives 0.
        _kList->setContentOffset(eng::Point(0, std::min(0.0f, view.height - total)));
    } else {
        // The offset is measured from the bottom, so rows added there would push the visible ones
        // up. With a view of 500, an offset of -100 and 220 added, the new offset is -320 and the
        // same rows stay in sight. The clamp keeps it between the top of the content and 0.
        const float y = _kList->getContentOffset().y - addedBelow;
        _kList->setContentOffset(eng::Point(0, std::max(view.height - contentHeight, std::min(0.0f, y))));
    }
    _container->forceUpdateVisible();
    if (QvNewContentsController* contents = QvSharedInstanceManager::sharedInstance()->newContentsController) {
        // Drawing the list counts as reading the whole board. This must precede the post below,
        // because the dialog recounts its unread mark from the stored sn.
        contents->setLastReadClanBoardSN(clanInfo()->getLastBoardSN());
    }
    post(N::kOnRefreshClanBoardUnreadCount);
    qvsocial::arrangeTouchPriority(this);
}

void QvDCClan_Chat::_onClickMore(eng::Object*) {
    // Raises the limit for the rest of the page's life and redraws from the messages already held,
    // without asking the server. Passing false keeps the scroll position.
    _showLimit += kShowStep;
    _updateBoardUI(false);
}

void QvDCClan_Chat::_onChangeClanBoard(eng::Object*) {
    const QvClanInfo::QvClanBoardMessage* last = clanInfo()->getLastMessage();
    // Jumps to the newest message on the first drawing or when the last message is the player's
    // own; otherwise someone reading older lines keeps their place.
    _updateBoardUI(_rows.empty() || (last != nullptr && last->getUserID() == gameData()->getEgoUID()));
}

void QvDCClan_Chat::_onUpdateEgoClanInfo(eng::Object*) {
    // Outside a clan the panel keeps what it last showed.
    if (_kInfoPanel != nullptr && clanInfo()->getEgoJoinState() == QvClanInfo::kMember) {
        _kInfoPanel->setClanData(clanInfo()->getEgoClanData());
    }
}

void QvDCClan_Chat::_onClickRequest(eng::Object*) { post(N::kRequestTroopOnClan); }

void QvDCClan_Chat::_onClickSend(eng::Object*) {
    if (_editMessage == nullptr) {
        return;
    }
    const std::string text = _editMessage->getText();
    // The check is on the raw text; an empty line gives a message to the player and nothing is
    // posted.
    if (text.empty()) {
        qvsocial::postSystemMessage("MSG_R_Guild_Chat_None");
        return;
    }
    MSG_onWriteBoard* line = MSG_onWriteBoard::create();
    line->setmessage(QvCensorTextUtil::filterCensored(text));
    post(N::kOnWriteBoard, line);
    // Cleared right after posting, without waiting for the server to accept the line.
    _editMessage->setText("");
}
