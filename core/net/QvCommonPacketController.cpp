/*
 * Sorts each negative code through a fixed order of checks: the message table, the login list, the
 * silent list, then a switch, with the unknown-error dialog as the last resort. Session codes and
 * the disconnection dialog both end in _onSessionRetry, but only session codes pass through
 * onSessionError, which counts them and may delay the reload. The count and the scheduled retry
 * belong together: resetSessionErrors clears both, and until it is called the next refusal still
 * waits.
 */
#include "core/net/QvCommonPacketController.h"

#include "base/shop/QvDCInviteShop.h"
#include "core/QvCoreNotifications.h"
#include "core/QvSharedInstanceManager.h"
#include "core/net/QvUserDataController.h"
#include "core/state/QvGameData.h"
#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "logic/tables/QvTable.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/dialogs/QvUINotifications.h"

#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <iterator>

namespace {

// Order is free because the rows go into a map, but a code should appear once: emplace keeps the
// first row and ignores a later one with the same code.
const struct {
    int code;
    const char* sid;
} kErrorMessages[] = {
    {-3, "MSG_R_NoGold"},
    {-4, "MSG_R_NoMana"},
    {-30, "MSG_R_Guild_Invite_Fail_Camp"},
    {-31, "Dialog_Text_NoGold"},
    {-32, "MSG_R_Guildname_Already"},
    {-33, "MSG_R_Guild_Invite_Fail_Already"},
    {-34, "MSG_R_Guild_Member_None"},
    {-38, "MSG_R_Guild_Invite_Fail_None"},
    {-39, "MSG_R_Guild_Invite_Fail_Already"},
    {-40, "MSG_R_Guild_Join_Fail_None"},
    {-43, "MSG_W_Guild_Promote_Fail_Authority"},
    {-50, "MSG_R_Guild_Leave_Fail_Chief"},
    {-83, "MSG_W_Guild_Join_Cancel"},
    {-88, "MSG_R_BattleFail_Shield"},
    {-89, "MSG_R_BattleFail_Already"},
    {-90, "MSG_R_BattleFail_Online"},
    {-111, "MSG_R_Nickname_Short"},
    {-112, "MSG_R_Nickname_Long"},
    {-113, "MSG_R_BattleFail_Maintenance"},
    {-114, "MSG_R_BattleFail_Disable"},
    {-120, "MSG_R_Nickname_Invalid"},
    {-123, "MSG_R_Guild_Member_None"},
    {-201, "MSG_R_Quill_Unregister_Fail"},
    {-202, "MSG_R_Quill_Invite_Already"},
    {-203, "MSG_R_Quill_Invite_Cooltime"},
    {-204, "MSG_R_Quill_Gift_Fail"},
    {-205, "MSG_R_Quill_Gift_Gem_Full"},
    {-206, "MSG_R_Quill_Gift_Gem_Limit"},
    {-207, "MSG_R_Quill_Gift_Gem_Already"},
    {-219, "MSG_R_Quill_Gift_Troop_Limit"},
    {-222, "MSG_R_Quill_Gift_Troop_TroopSize"},
    {-227, "MSG_R_Quill_Friend_Invade_Limit"},
    {-229, "MSG_R_Shield_Cooltime"},
    {-239, "MSG_R_Guild_Join_Fail_Closed"},
    {-240, "MSG_R_Guild_Join_Fail_Crown"},
    {-241, "MSG_R_Guild_Join_Fail_Full"},
    {-242, "MSG_R_Guild_Invite_Fail_None"},
    {-244, "MSG_R_Guild_Invite_Fail_Full"},
    {-245, "MSG_R_Guild_Board_Invalid"},
    {-247, "MSG_R_Guild_Invite_Fail_Crown"},
    {-248, "MSG_R_Guild_Invite_Fail_Full"},
    {-249, "MSG_R_Guild_Invite_Fail_Already"},
    {-250, "MSG_R_Guild_Invite_Fail_Closed"},
    {-252, "MSG_R_Guild_Join_Fail_Closed"},
    {-253, "MSG_R_Guild_Join_Fail_Full"},
    {-254, "MSG_R_Guild_Member_None"},
    {-257, "MSG_R_Guild_Support_Troop_Cooltime"},
    {-259, "MSG_R_Guild_Support_Troop_Invalid"},
    {-260, "MSG_R_Guild_Member_None"},
    {-262, "MSG_R_Guildname_Lock"},
    {-263, "MSG_R_Guild_Join_Fail_Limit"},
    {-264, "MSG_R_Guild_Invite_Fail_Other"},
    {-270, "MSG_R_Register_Account_Already"},
    {-272, "MSG_R_Login_Account_NotExist"},
    {-273, "MSG_R_Login_Password_Wrong"},
};

const int kLoginErrors[] = {-267, -268, -269, -274, -275, -276, -277, -279, -280};
// Handled with nothing shown; a code taken out of this list would fall through to the
// unknown-error dialog.
const int kSilentErrors[] = {-17, -19, -47, -51, -57, -60, -61, -65, -70, -117, -129, -209, -214, -217};

// The negative values here are the codes with a case in HandleError's switch.
constexpr int kGiftCashFail = -215;
constexpr int kInviteLimit = -210;
constexpr int kNewbieProtection = -213;
constexpr int kSessionInvalid = -24;
constexpr int kSessionExpired = -25;
constexpr int kNoWorker = -5;
constexpr int kFullWorkerCount = 5;

template <size_t N>
bool contains(const int (&codes)[N], int code) {
    return std::find(std::begin(codes), std::end(codes), code) != std::end(codes);
}

}  // namespace

QvCommonPacketController::QvCommonPacketController() {
    eng::NotificationCenter::get()->addObserver(this,
                                                eng_callfuncO_selector(QvCommonPacketController::onServerDisconnected),
                                                QvCoreNotifications::kOnServerDisconnected);
}

QvCommonPacketController::~QvCommonPacketController() {
    // The timer and the observer both name this object as their target, so both are withdrawn
    // before it goes.
    eng::Director::get()->getScheduler()->unschedule(eng_schedule_selector(QvCommonPacketController::_onSessionRetry),
                                                     this);
    eng::NotificationCenter::get()->removeAllObservers(this);
    if (_disconnectionDialog != nullptr) {
        _disconnectionDialog->release();
    }
}

void QvCommonPacketController::_onErrorMsg() {
    if (!_errorMessages.empty()) {
        return;
    }
    for (const auto& entry : kErrorMessages) {
        _errorMessages.emplace(entry.code, entry.sid);
    }
}

int QvCommonPacketController::HandleError(const rapidjson::Value& value) {
    // IsInt is strict about type: "-3", -3.0 and -3000000000 all fail it and give 0 without being
    // recorded.
    return value.IsInt() ? HandleError(value.GetInt()) : 0;
}

int QvCommonPacketController::HandleError(int error) {
    if (error >= 0) {
        return 0;
    }
    // Recorded before any lookup, so silent and unknown codes are listed too.
    _handledErrors.push_back(error);
    _onErrorMsg();
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    // The table is asked first, so a code also placed in a list or the switch would still take its
    // table message.
    const auto message = _errorMessages.find(error);
    if (message != _errorMessages.end()) {
        center->postNotification(QvUINotifications::kOnSystemMessage, MSG_onSystemMessage::create(message->second));
        return 1;
    }
    if (contains(kLoginErrors, error)) {
        QvUIManager::ShowSidDialog("Error_Login_Text", "Error_Login_Title");
        return 1;
    }
    if (contains(kSilentErrors, error)) {
        return 1;
    }
    // May be null; the cases below then put 0 in the text instead of reading a row.
    const stGlobalTable* global = QvTableUtil::getGlobal();
    switch (error) {
        case kGiftCashFail:
            QvUIManager::ShowSidDialog("Dialog_Text_Gift_Cash_Fail", "Dialog_Title_Gift_Cash_Fail");
            return 1;
        case kInviteLimit:
            _postStringMessage("MSG_R_Quill_Invite_limit", "{num}", global != nullptr ? global->invite_limit : 0);
            return 1;
        case kNewbieProtection: {
            const QvTable* table = QvSharedInstanceManager::sharedInstance()->table;
            const int exp = global != nullptr ? global->protection_newbie_exp : 0;
            // The row holds experience, while the text wants a level: with levels 3 and 4 starting
            // at 200 and 400, an experience of 250 shows 3.
            _postStringMessage("MSG_R_BattleFail_Level", "{lv}", table != nullptr ? table->getLevelFromExp(exp) : 0);
            return 1;
        }
        case kSessionInvalid:
        case kSessionExpired:
            onSessionError(nullptr);
            return 1;
        case kNoWorker:
            _showNoWorker();
            return 1;
        default:
            break;
    }
    std::string text = QvTableUtil::getString("Error_Unknown_Text");
    // Replaces every placeholder, unlike _postStringMessage: "Error {num} [{num}]" with -271
    // becomes "Error -271 [-271]".
    QvStringUtil::findAndReplace(text, "{num}", QvStringUtil::intToString(error));
    QvUIManager::ShowTextDialogConfirm(text, QvTableUtil::getString("Error_Unknown_Title"), nullptr, nullptr, nullptr,
                                       nullptr);
    return 0;
}

// For messages with a number in them: the text is built here and sent whole, where a plain system
// message carries only its string id.
void QvCommonPacketController::_postStringMessage(const std::string& sid, const std::string& placeholder, int value) {
    std::string text = QvTableUtil::getString(sid);
    // "Up to {num} invites [{num}]" with 30 becomes "Up to 30 invites [{num}]".
    QvStringUtil::findAndReplace(text, placeholder, QvStringUtil::intToString(value), /*firstOnly=*/true);
    auto* message = new MSG_onStringSystemMessage();
    // Gives up the reference from new, so nothing has to release the message after the post.
    message->autorelease();
    message->settext(text);
    // The type is looked up by string id, as the finished text no longer tells which message it
    // was.
    message->settype(QvSystemMessage::getMsgType(sid));
    eng::NotificationCenter::get()->postNotification(QvUINotifications::kOnStringSystemMessage, message);
}

void QvCommonPacketController::_showNoWorker() {
    const QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    // Only a total of exactly five gets the "full" dialog; any other total, or no game data, leads
    // to the shop invitation.
    if (gameData != nullptr && gameData->getEgoTotalWorkerNum() == kFullWorkerCount) {
        QvUIManager::ShowSidDialog("Temp_Error_Text_FullWorker", "Temp_Error_Title_FullWorker");
        return;
    }
    auto* invitation =
        QvUIManager::createDialog<QvDCInviteShop>(QvDCInviteShop::kLayoutFile, "Temp_Error_Title_NoWorker");
    if (invitation == nullptr) {
        return;
    }
    invitation->setText(QvTableUtil::getString("Temp_Error_Text_NoWorker"));
    invitation->m_iShopKind = QvDCInviteShop::kShopKindResource;
}

bool QvCommonPacketController::isDisconnectionDialogShowing() const {
    // The pointer alone proves nothing: it stays set after a scene change has taken the dialog off
    // the screen, so isRunning decides.
    return _disconnectionDialog != nullptr && _disconnectionDialog->isRunning();
}

void QvCommonPacketController::onServerDisconnected(eng::Object*) {
    if (isDisconnectionDialogShowing()) {
        return;
    }
    QvDialog* dialog = QvUIManager::ShowTextDialogConfirm(
        QvTableUtil::getString("Error_Disconnection_Text"), QvTableUtil::getString("Error_Disconnection_Title"), this,
        eng_callfuncN_selector(QvCommonPacketController::onClickServerDisonnectedConfirm), nullptr, nullptr);
    if (dialog != nullptr) {
        // With the close button off, OK and the back key remain; the close callback below makes
        // leaving by the back key reload as well.
        dialog->setCloseButtonEnable(false);
        dialog->setCloseCallback(this,
                                 eng_callfuncN_selector(QvCommonPacketController::onClickServerDisonnectedConfirm));
        // Our own reference keeps the object alive after it leaves the screen, so
        // isDisconnectionDialogShowing can still ask it.
        dialog->retain();
    }
    // Drops the reference to an earlier dialog that left the screen unanswered. If no new dialog
    // could be made, the pointer becomes null and the next failure tries again.
    if (_disconnectionDialog != nullptr) {
        _disconnectionDialog->release();
    }
    _disconnectionDialog = dialog;
}

void QvCommonPacketController::onClickServerDisonnectedConfirm(eng::Object*) {
    // Clearing the pointer with the release keeps the reference count right if this handler runs a
    // second time.
    if (_disconnectionDialog != nullptr) {
        _disconnectionDialog->release();
        _disconnectionDialog = nullptr;
    }
    // Goes straight to the reload, so a lost connection neither waits nor adds to the count of
    // refused sessions.
    _onSessionRetry(0.0f);
}

void QvCommonPacketController::onSessionError(eng::Object*) {
    float delay = 0.0f;
    // Rebuilds the delay from the number of earlier refusals: none gives 0, one gives 2, three
    // give 2, 4, 8, and seven reach 128, which is cut to 64.
    for (int i = 0; i < _sessionErrorsInARow; ++i) {
        delay = delay == 0.0f ? kFirstSessionRetrySec : std::min(delay * 2.0f, kMaxSessionRetrySec);
    }
    ++_sessionErrorsInARow;
    eng::Scheduler* scheduler = eng::Director::get()->getScheduler();
    // A refusal during a wait replaces the waiting retry, so one timer at most is pending, now
    // with the longer delay.
    scheduler->unschedule(eng_schedule_selector(QvCommonPacketController::_onSessionRetry), this);
    if (delay == 0.0f) {
        _onSessionRetry(0.0f);
        return;
    }
    scheduler->scheduleOnce(eng_schedule_selector(QvCommonPacketController::_onSessionRetry), this, delay);
}

void QvCommonPacketController::resetSessionErrors() {
    _sessionErrorsInARow = 0;
    // Without this, a retry scheduled before the load would still fire and throw the player out of
    // the loaded game.
    eng::Director::get()->getScheduler()->unschedule(eng_schedule_selector(QvCommonPacketController::_onSessionRetry),
                                                     this);
}

// Serves as timer callback and as a direct call, hence the unused time argument. Without a user
// data controller it does nothing.
void QvCommonPacketController::_onSessionRetry(float) {
    if (QvUserDataController* controller = QvSharedInstanceManager::sharedInstance()->userDataController) {
        controller->reloadGame(true);
    }
}
