/*
 * Turns notifications from the interface into dialogs and server requests, and applies the answers
 * to the shared game and social data. Each notification reaches its handler through one observer
 * table. A handler that needs the server builds a request with this object as target, and the
 * matching receive method checks the answer, updates the data, then posts a notification or
 * refreshes a dialog that is still open. The friends check and the mailbox fetch write their time
 * before sending and put the old one back on failure, so that time also limits how often they ask.
 * Handlers react only between init and uninit.
 */
#include "social/friends/QvSocialFriendController.h"

#include <rapidjson/document.h>

#include "base/buildings/QvBaseRequest.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/state/QvSocialFriendInfo.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/QvJSONText.h"
#include "logic/tables/QvTableRows.h"
#include "platform/bridge/QvPlatformUtil_Quill.h"
#include "social/clan/QvDCSendTroop.h"
#include "social/friends/QvDCSocial_Friend.h"
#include "social/friends/QvFriendMessages.h"
#include "social/friends/QvSocialNotifications.h"
#include "social/friends/QvSocialUI.h"
#include "social/gifts/QvDCPresentBoxTab.h"
#include "social/gifts/QvGiftUtil.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvUIManager.h"

namespace {

using Handler = void (QvSocialFriendController::*)(eng::Object*);
namespace N = QvSocialNotifications;

// Ties a notification name to the method that answers it, so that registration and removal can
// walk the same rows.
struct stObserver {
    const char* name;
    Handler handler;
};

// A row added here is both registered by init and removed by uninit, so the two cannot drift
// apart. Each handler must take a single eng::Object*, because init casts it to the selector type
// of the notification center.
const stObserver kObservers[] = {
    {N::kOnFriendButtonClicked, &QvSocialFriendController::_onFriendButtonClicked},
    {N::kOnInviteQuillFriend, &QvSocialFriendController::_onInviteRequest},
    {N::kOnGiveGemToQuillFriend, &QvSocialFriendController::_onGiveGemToQuillFriend},
    {N::kOnPresentBoxButtonClicked, &QvSocialFriendController::_onPresentBoxButtonClicked},
    {N::kOnOpenInboxItem, &QvSocialFriendController::_requestQuillOpenInboxItem},
    {N::kOnClickSendTroop, &QvSocialFriendController::_onClickSendTroop},
    {N::kOnSendTroopConfirm, &QvSocialFriendController::_onSendTroopConfirm},
};

constexpr const char* kFriendLayout = "UI/QvDCSocial_Friend.ccbi";
constexpr const char* kPresentBoxLayout = "UI/QvDCPresentBoxTab.ccbi";

// The game data must exist before a handler runs, since callers use the result directly.
QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvSocialFriendInfo* social() { return gameData()->getSocialFriendInfo(); }
void post(const char* name, eng::Object* payload = nullptr) {
    eng::NotificationCenter::get()->postNotification(name, payload);
}
// Narrowed to 32 bits to match the stored check times, which are compared with it and set from it.
int32_t now() { return static_cast<int32_t>(gameData()->getCurrentTimeSec()); }

const rapidjson::Value* member(const rapidjson::Value& answer, const char* key) {
    return QvJSONReadUtil::member(answer, key);
}

// The "social" object applied when there is one.
void applySocial(const rapidjson::Value& answer) {
    if (const rapidjson::Value* value = member(answer, "social")) {
        social()->LoadSocialInfoFromJson(*value);
    }
}

void applyFriendsInfo(const rapidjson::Value& answer) {
    // An answer without this member leaves the friends' state as it was.
    if (const rapidjson::Value* value = member(answer, "friends_info")) {
        social()->LoadQuillFriendsInfo(*value);
    }
}

void applyRecord(const rapidjson::Value& answer) {
    const rapidjson::Value* record = member(answer, "record");
    // A record that is present but not an object is ignored like a missing one.
    if (record != nullptr && record->IsObject()) {
        gameData()->updateRecordInfoFromJSON(*record);
    }
}

// "friend"."quill_id" when it is a string.
bool friendID(const rapidjson::Value& answer, std::string& id) {
    const rapidjson::Value* friendObject = member(answer, "friend");
    // The null test has to come first, because readString is given the object by reference.
    return friendObject != nullptr && QvJSONReadUtil::readString(*friendObject, "quill_id", id);
}

// The ids are sent wrapped in single quotes and joined by commas. An id such as x'y would end its
// own quote early, so it is refused rather than escaped.
bool allowedInList(const std::string& id) {
    // Read as unsigned char: where char is signed, the bytes of non-ASCII UTF-8 text would be
    // negative, fall below 0x20 and be refused as control characters.
    for (unsigned char c : id) {
        if (c == '\'' || c == '\\' || c == ',' || c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

// The pointer to member lets one function serve several columns of the global table. Without a
// table the text is "0".
std::string globalNumber(int8_t stGlobalTable::*field) {
    const stGlobalTable* global = QvTableUtil::getGlobal();
    return QvStringUtil::intToString(global != nullptr ? global->*field : 0);
}

// Holds the contents (null forgets them); contents let go of no longer call
// back their closing.
template <class T>
void hold(T*& slot, T* value) {
    // Retained before the old contents are released, so that passing the contents already held
    // cannot drop their count to zero in between.
    if (value != nullptr) value->retain();
    if (slot != nullptr) {
        // Without this, closing a replaced dialog later would call the closed handler, which would
        // store the wrong tab and forget the new dialog.
        if (QvDialog* frame = slot->getDialog()) frame->setCloseCallback(nullptr, nullptr);
        slot->release();
    }
    slot = value;
}

}  // namespace

QvSocialFriendController::~QvSocialFriendController() {
    // Observers go first, so that no notification can open a dialog while the fields below are
    // being emptied. An owner may already have called uninit, in which case the removal simply
    // runs again.
    uninit();
    // The cast is needed because the template cannot deduce its type from a bare nullptr. Besides
    // releasing the dialog, hold takes away the close callback that points at this object.
    hold(_friendDialog, static_cast<QvDCSocial_Friend*>(nullptr));
    hold(_presentBoxDialog, static_cast<QvDCPresentBoxTab*>(nullptr));
}

bool QvSocialFriendController::init() {
    for (const stObserver& o : kObservers) {
        eng::NotificationCenter::get()->addObserver(this, static_cast<eng::SEL_CallFuncO>(o.handler), o.name);
    }
    return true;
}

void QvSocialFriendController::uninit() {
    for (const stObserver& o : kObservers) {
        eng::NotificationCenter::get()->removeObserver(this, o.name);
    }
}

std::string QvSocialFriendController::makeFriendsList() {
    std::string list;
    for (const auto& entry : social()->getQuillAppFriendMap()) {
        // One unusable id is skipped without spoiling the rest: a1, b2 and x'y give 'a1','b2'. If
        // none is left the result is empty, which the friends check takes as a reason not to ask.
        if (!allowedInList(entry.first)) {
            continue;
        }
        list += (list.empty() ? "'" : ",'") + entry.first + "'";
    }
    return list;
}

// ---- the dialogs

void QvSocialFriendController::_onFriendButtonClicked(eng::Object*) {
    // Replacing a dialog that is still open does not go through the closed handler, so the
    // remembered tab stays what it was at the last real closing.
    hold(_friendDialog, static_cast<QvDCSocial_Friend*>(nullptr));
    QvDCSocial_Friend* dialog = QvUIManager::createDialog<QvDCSocial_Friend>(kFriendLayout, "");
    if (dialog == nullptr) {
        return;
    }
    hold(_friendDialog, dialog);
    if (QvDialog* frame = dialog->getDialog()) {
        frame->setCloseCallback(this, eng_callfuncN_selector(QvSocialFriendController::_onFriendDialogClosed));
    }
    // The platform list is refreshed first, because the friends check further down builds its id
    // list from it.
    _updateQuillFriendList();
    _requestUninvitableList();
    _requestQuillCheckFriendsInfo();
    // The field is tested again instead of using the local pointer, since the calls above can post
    // notifications, and an observer may have closed the dialog.
    if (_friendDialog != nullptr) {
        _friendDialog->setCurTab(_friendTab);
    }
}

void QvSocialFriendController::_onPresentBoxButtonClicked(eng::Object*) {
    hold(_presentBoxDialog, static_cast<QvDCPresentBoxTab*>(nullptr));
    QvDCPresentBoxTab* dialog = QvUIManager::createDialog<QvDCPresentBoxTab>(kPresentBoxLayout, "");
    if (dialog == nullptr) {
        return;
    }
    // Held before the mailbox is asked, because both the cached path and the answer reach the
    // dialog through this field.
    hold(_presentBoxDialog, dialog);
    if (QvDialog* frame = dialog->getDialog()) {
        frame->setCloseCallback(this, eng_callfuncN_selector(QvSocialFriendController::_onPresentBoxDialogClosed));
    }
    _updateQuillFriendList();
    _requestQuillMailBox();
    if (_presentBoxDialog != nullptr) {
        _presentBoxDialog->setCurTab(_presentTab);
    }
}

void QvSocialFriendController::_onFriendDialogClosed(eng::Object*) {
    if (_friendDialog != nullptr) {
        // The page must be read before hold releases the contents. It is kept in this object only
        // and chosen again at the next opening.
        _friendTab = _friendDialog->getShownPage();
        hold(_friendDialog, static_cast<QvDCSocial_Friend*>(nullptr));
    }
}

void QvSocialFriendController::_onPresentBoxDialogClosed(eng::Object*) {
    if (_presentBoxDialog != nullptr) {
        _presentTab = _presentBoxDialog->getShownPage();
        hold(_presentBoxDialog, static_cast<QvDCPresentBoxTab*>(nullptr));
    }
}

// ---- friend lists and the friends' state

void QvSocialFriendController::_updateQuillFriendList() {
    QvPlatformUtil_Quill::quillRefreshFriends();
    rapidjson::Document document;
    // Text that parses but is not an object, such as [], is dropped too, so the lists loaded
    // earlier stay in use.
    if (qvParseJSONText(QvPlatformUtil_Quill::quillGetFriends(), document) && document.IsObject()) {
        social()->LoadQuillFriendsInfoFromJson(document);
    }
}

// Has no time limit of its own: it is sent at each successful opening of the friends dialog.
void QvSocialFriendController::_requestUninvitableList() {
    QvRemoteAPIParam* param = qvBaseRequest("quill_get_uninvitable_list.php", this);
    param->setCallback(qv_remoteapi_selector(QvSocialFriendController::_onReceiveUninvitableList));
    QvRemoteAPI::call(param);
}

void QvSocialFriendController::_onReceiveUninvitableList(int status, rapidjson::Document& answer) {
    // Only the status and the shape of the answer decide here; an "error" member is not looked at.
    if (status != 0 || !answer.IsObject()) {
        return;
    }
    social()->LoadUninvitableFriendsFromJson(answer);
    post(N::kOnUninvitableFriendsReceived);
}

void QvSocialFriendController::_requestQuillCheckFriendsInfo() {
    const int32_t last = social()->getLastGiveGemCheckTime();
    const int32_t at = now();
    // A stored time of 0 means no check has counted yet. The limit is inclusive: after 300 s the
    // cache still serves, after 301 s the server is asked. The unsigned difference also covers a
    // clock that went back: from 1000 to 990 it gives 4294967286, which is far above 300 and leads
    // to a new check.
    if (last != 0 && static_cast<uint32_t>(at) - static_cast<uint32_t>(last) <= kCacheSeconds) {
        social()->LoadQuillFriendsInfoFromCache();
        // The same notification follows a fresh answer, so observers need not know which of the
        // two sources was used.
        post(N::kOnGiveGiftGemInfoChanged);
        return;
    }
    // No playing friend, or none whose id can be listed: nothing to ask.
    const std::string list = makeFriendsList();
    // Leaves before the time is written, so the check is sent as soon as a listable friend
    // appears, without waiting out the 300 s.
    if (list.empty()) {
        return;
    }
    QvRemoteAPIParam* param = qvBaseRequest("quill_check_friends_info.php", this);
    param->addString("friends_list", list);
    param->setCallback(qv_remoteapi_selector(QvSocialFriendController::_onReceivequillCheckFriendsInfo));
    // The old time is saved and the new one set before the call. A second opening while the
    // request is in flight then uses the cache, and a failure handled during the call could not
    // have its restored time overwritten.
    _checkTimeBefore = last;
    social()->setLastGiveGemCheckTime(at);
    QvRemoteAPI::call(param);
}

void QvSocialFriendController::_onReceivequillCheckFriendsInfo(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    // Only negative errors count as a refusal. Giving the old time back lets the next opening ask
    // again at once.
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        social()->setLastGiveGemCheckTime(_checkTimeBefore);
        return;
    }
    applySocial(answer);
    // Cleared before the new list is loaded; the other way round would throw away whatever that
    // load had cached.
    social()->clearAppFriendCache();
    applyFriendsInfo(answer);
    post(N::kOnGiveGiftGemInfoChanged);
}

// ---- the present box

void QvSocialFriendController::_requestQuillMailBox() {
    // When no fetch is due, the open box is filled from the presents already known.
    if (!social()->needToCheckInboxItem()) {
        if (_presentBoxDialog != nullptr) {
            _presentBoxDialog->updateBox();
        }
        return;
    }
    QvRemoteAPIParam* param = qvBaseRequest("quill_check_mailbox.php", this);
    param->setCallback(qv_remoteapi_selector(QvSocialFriendController::_onReceiveQuillMailBox));
    // Saved and replaced before sending for the same reason as in the friends check.
    _mailBoxTimeBefore = social()->getLastQuillMailBoxTime();
    social()->setLastQuillMailBoxTime(now());
    QvRemoteAPI::call(param);
}

void QvSocialFriendController::_onReceiveQuillMailBox(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        social()->setLastQuillMailBoxTime(_mailBoxTimeBefore);
        return;
    }
    applySocial(answer);
    // The player may have closed the box while the request was in flight; the data is applied
    // either way.
    if (_presentBoxDialog != nullptr) {
        _presentBoxDialog->updateBox();
    }
}

void QvSocialFriendController::_requestQuillOpenInboxItem(eng::Object* payload) {
    // dynamic_cast gives null for a missing payload as well as for one of another type, so both
    // end here without a request.
    auto* message = dynamic_cast<MSG_onOpenInboxItem*>(payload);
    if (message == nullptr) {
        return;
    }
    QvRemoteAPIParam* param = qvBaseRequest("quill_open_inbox_item.php", this);
    param->addInt("sn", message->getsn());
    param->setCallback(qv_remoteapi_selector(QvSocialFriendController::_onReceiveQuillOpenInboxItemResult));
    QvRemoteAPI::call(param);
}

void QvSocialFriendController::_onReceiveQuillOpenInboxItemResult(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        return;
    }
    // The opened present as the box held it, before the answer's lists replace the box.
    int32_t sn = 0;
    const bool removed = QvJSONReadUtil::readInt(answer, "removed_item", sn);
    int kind = QvGiftUtil::kNone;
    int amount = 0;
    if (const QvSocialFriendInfo::_stQuillGiftInfo* gift = removed ? social()->getInBoxItem(sn) : nullptr) {
        // Copied out, because the pointer leads into the box, which applySocial may replace
        // further down.
        kind = gift->gift_type;
        amount = gift->cnt;
    }
    qvApplyAnswerUser(answer);
    applySocial(answer);
    const rapidjson::Value* allied = member(answer, "army_allied");
    if (allied != nullptr && allied->IsArray()) {
        gameData()->updateAlliedArmyInfoFromJSON(*allied);
    }
    // An accepted answer without an integer "removed_item" still updates user, social data and
    // allied army, but no present leaves the box and the message names no gift.
    if (!removed) {
        QvGiftUtil::PostSystemMessageOnRecieve(QvGiftUtil::kNone, 0);
        return;
    }
    // Still needed after applySocial, since the answer may come without new box contents. The
    // notification follows the removal, so observers find the box without the present.
    social()->removeQuillInBoxItem(sn);
    post(N::kOnSuccessOpenInBoxItem, MSG_onSuccessOpenInBoxItem::create(sn));
    QvGiftUtil::PostSystemMessageOnRecieve(kind, amount);
}

// ---- invitations and gem gifts

void QvSocialFriendController::_onInviteRequest(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onInviteQuillFriend*>(payload);
    if (message == nullptr) {
        return;
    }
    QvRemoteAPIParam* param = qvBaseRequest("quill_invite.php", this);
    param->addString("quill_id", message->getquillID());
    param->setCallback(qv_remoteapi_selector(QvSocialFriendController::_onReceiveInviteResult));
    QvRemoteAPI::call(param);
}

void QvSocialFriendController::_onReceiveInviteResult(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        return;
    }
    // The user is applied before the friend is looked for, so an answer that names no friend still
    // updates the player.
    qvApplyAnswerUser(answer);
    std::string id;
    if (!friendID(answer, id)) {
        return;
    }
    // The text is meant for the friend, so it carries the player's own nickname.
    QvPlatformUtil_Quill::quillOnSuccessInvite(
        id, qvsocial::textWith("Quill_Invite", "{name}", social()->getQuillNickName()));
    qvsocial::postNotice(
        qvsocial::textWith("MSG_W_Quill_Gift_Gem_Reward", "{num}", globalNumber(&stGlobalTable::invite_reward)));
    // Marked locally, so the friend cannot be invited again before the next uninvitable list
    // arrives.
    social()->setQuillFriendsUninvitable(id);
    applyRecord(answer);
}

void QvSocialFriendController::_onGiveGemToQuillFriend(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onGiveGemToQuillFriend*>(payload);
    if (message == nullptr) {
        return;
    }
    QvRemoteAPIParam* param = qvBaseRequest("quill_give_gem.php", this);
    param->addString("quill_id", message->getquillID());
    param->setCallback(qv_remoteapi_selector(QvSocialFriendController::_onReceiveGiveGemToQuillFriendResult));
    QvRemoteAPI::call(param);
}

void QvSocialFriendController::_onReceiveGiveGemToQuillFriendResult(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        return;
    }
    // Applied even when no friend is named below, so the gift limit follows the server.
    applySocial(answer);
    std::string id;
    if (!friendID(answer, id)) {
        return;
    }
    social()->onSuccessGiveGemToFriend(id);
    std::string text = QvTableUtil::getString("Quill_Gem");
    QvStringUtil::findAndReplace(text, "{name}", social()->getQuillNickName(), true);
    QvStringUtil::findAndReplace(text, "{num}", globalNumber(&stGlobalTable::count_gift_gem), true);
    QvPlatformUtil_Quill::quillOnSuccessGiveGem(id, text);
}

// ---- troop gifts

void QvSocialFriendController::_onClickSendTroop(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onClickSendTroop*>(payload);
    if (message == nullptr) {
        return;
    }
    // Kept in fields because the dialog may open only after an answer. A later click replaces the
    // target, and the dialog takes whichever was stored last.
    _targetQuillID = message->getquillid();
    _targetNickname = message->getnickname();
    _targetHousingSpace = message->gethousingspace();
    // Equal counts need no request. When they differ, training is synchronised first and the
    // dialog waits for the answer.
    if (gameData()->getCurTroopCount_C() == gameData()->getCurTroopCount_S()) {
        _openSendTroopDialog();
        return;
    }
    QvRemoteAPIParam* param = qvBaseRequest("update_training.php", this);
    param->setCallback(qv_remoteapi_selector(QvSocialFriendController::_onUpdateTroopResponseForSendTroop));
    QvRemoteAPI::call(param);
}

void QvSocialFriendController::_onUpdateTroopResponseForSendTroop(int status, rapidjson::Document& answer) {
    // Only a failed transfer stops here. An answer carrying an error still leads to the dialog.
    if (status != 0) {
        return;
    }
    qvApplyTrainingAnswer(status, answer);
    _openSendTroopDialog();
}

void QvSocialFriendController::_openSendTroopDialog() {
    QvDCSendTroop* dialog = QvUIManager::createDialog<QvDCSendTroop>(QvDCSendTroop::kLayoutFile, QvDCSendTroop::kTitle);
    if (dialog == nullptr) {
        return;
    }
    // The target must be set before updateUI, which comes last to show it. Unlike the other two
    // dialogs, this one is not kept in a field.
    dialog->setQuillID(_targetQuillID);
    dialog->setNickName(_targetNickname);
    dialog->setMaxHousingSpace(_targetHousingSpace);
    dialog->updateUI();
}

void QvSocialFriendController::_onSendTroopConfirm(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onSendTroopConfirm*>(payload);
    if (message == nullptr) {
        return;
    }
    QvRemoteAPIParam* param = qvBaseRequest("quill_give_troop.php", this);
    param->addString("quill_id", message->getquillid());
    param->addString("troop_list", message->gettrooplist());
    // Tells the server whether the two sides of the army info differ: 1 when they do, 0 when they
    // match.
    param->addInt("update_training", gameData()->getArmyInfo_Const()->isDiffArmyInfo_S_with_C() ? 1 : 0);
    param->addString("sender_name", social()->getQuillNickName());
    param->setCallback(qv_remoteapi_selector(QvSocialFriendController::_onReceiveSendTroop));
    QvRemoteAPI::call(param);
}

void QvSocialFriendController::_onReceiveSendTroop(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    // A negative error is let through on purpose and is tested only after the state has been
    // applied.
    if (!qvReadAnswerError(status, answer, error)) {
        return;
    }
    // A refusal still carries the friends' and the army's state.
    applyFriendsInfo(answer);
    qvApplyAnswerArmy(answer, true);
    applyRecord(answer);
    qvApplyAnswerTraining(answer);
    const rapidjson::Value* friends = member(answer, "friends_info");
    std::string id;
    // The receiver is taken from the first entry of the list. The array and emptiness tests must
    // precede the index, since rapidjson requires it to be in range.
    if (error < 0 || friends == nullptr || !friends->IsArray() || friends->Empty() ||
        !QvJSONReadUtil::readString((*friends)[0], "quill_id", id)) {
        return;
    }
    MSG_onSendTroopResponse* response = MSG_onSendTroopResponse::create();
    response->setquilid(id);
    post(N::kOnSendTroopResponse, response);
    qvsocial::postSystemMessage("MSG_W_Quill_Gift_Troop_Done");
}
