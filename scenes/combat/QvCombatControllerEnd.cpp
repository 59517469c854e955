// The end of a battle: the pause after the logic ends it, the cancel or the
// result request of the battle's mode, the result answer, the retreat, the
// next target and the count of killed defending clan troops.

#include "core/QvSharedInstanceManager.h"
#include "core/device/QvPlatformUtil_Quill.h"
#include "core/net/QvCommonPacketController.h"
#include "core/net/QvRemoteAPI.h"
#include "core/net/QvRemoteAPIParam.h"
#include "core/net/QvServerConfig.h"
#include "core/state/QvFindEnemyInfo.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/state/QvSinglePlayInfo.h"
#include "core/state/QvSocialFriendInfo.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "platform/options/QvOptionController.h"
#include "scenes/combat/QvCombatController.h"
#include "scenes/combat/QvDCCombatResult.h"
#include "scenes/combat/QvPendingCombatResult.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/loading/QvLoadingScene.h"
#include "scenes/menu/QvFindEnemyScene.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/dialogs/QvUINotifications.h"
#include "world/map/QvWorldNotifications.h"

namespace {

namespace R = QvCombatResultReport;
using Mode = QvFindEnemyInfo::eFindEnemyMode;

// Null until the shared instance exists. The senders, _sendCancel and _applyResult test for that
// and return early.
QvGameData* data() {
    return QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->gameData : nullptr;
}
// Yields an int so that it can be switched on and stored in R::Battle. Without game data it is 0.
int mode() { return data() != nullptr ? static_cast<int>(data()->getFindEnemyInfo()->getFindEnemyMode()) : 0; }
QvCombatSystem* system() { return QvVelkLogic::getInstance()->getCombatSystem(); }
// Null while the logic has no combat system. A non-null score therefore also proves that system()
// can be used, which the senders rely on when they ask for the replay manager.
QvCombatHQ* score() { return system() != nullptr ? system()->getCombatHQ() : nullptr; }
eng::Scheduler* scheduler() { return eng::Director::get()->getScheduler(); }

// Precondition: data() is not null, as it is dereferenced untested; both callers check first. The
// session is read from the game data at call time, which is why _settleLeftBattle can swap it
// around a send.
R::Battle battle(int32_t cid) {
    QvGameData* d = data();
    return R::Battle{d->session, cid, d->getTargetUserID(), mode()};
}

// The way back goes through the loading scene. If that scene can't be created, the current one
// stays.
void returnTown() {
    if (eng::Scene* scene = QvLoadingScene::createScene(false)) {
        eng::Director::get()->replaceScene(scene);
    }
}

void postText(const std::string& text) {
    auto* message = new MSG_onStringSystemMessage();
    message->autorelease();
    message->settype(0);
    message->settext(text);
    eng::NotificationCenter::get()->postNotification(QvUINotifications::kOnStringSystemMessage, message);
}

// Takes the text by value, so the caller's string stays as it was and calls can be nested to fill
// several placeholders.
std::string withFirst(std::string text, const std::string& key, const std::string& value) {
    QvStringUtil::findAndReplace(text, key, value, true);
    return text;
}

// Sets out only when it returns true; on false the old pointer stays, so callers use it only
// inside the successful branch. The pointer leads into the answer and is valid no longer than that
// document.
bool readObject(rapidjson::Document& answer, const char* key, rapidjson::Value*& out) {
    auto it = answer.FindMember(key);
    if (it == answer.MemberEnd() || !it->value.IsObject()) {
        return false;
    }
    out = &it->value;
    return true;
}

}  // namespace

void QvCombatController::_observeEnd() {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->addObserver(this, static_cast<eng::SEL_CallFuncO>(&QvCombatController::onClickExitCombat),
                        QvSceneNotifications::kOnClick_ExitCombat);
    center->addObserver(this, static_cast<eng::SEL_CallFuncO>(&QvCombatController::onClickFindNext),
                        QvSceneNotifications::kOnClick_FindNextTarget);
    center->addObserver(this, static_cast<eng::SEL_CallFuncO>(&QvCombatController::onEndCombat),
                        qvworld::kOnEndTimeCombat);
    center->addObserver(this, static_cast<eng::SEL_CallFuncO>(&QvCombatController::onTargetAlliedTroopKilled),
                        qvworld::kOnTargetAlliedTroopKilled);
}

void QvCombatController::onEndCombat(eng::Object*) {
    // Dropping a pause that is already running makes a repeated end notification restart it
    // instead of adding a second one: ends at 0 s and 2 s give one timer call, at 5 s.
    scheduler()->unschedule(eng_schedule_selector(QvCombatController::onEndCombatTimer), this);
    scheduler()->scheduleOnce(eng_schedule_selector(QvCombatController::onEndCombatTimer), this, kEndPause);
    // The periodic report of the spent army stops here already, so none goes out during the pause.
    scheduler()->unschedule(eng_schedule_selector(QvCombatController::_onCheckExpendArmyInCombat), this);
}

void QvCombatController::onEndCombatTimer(float) {
    const int m = mode();
    QvCombatHQ* hq = score();
    // These are the modes whose end the server hears about. The tutorial modes are left out, so a
    // tutorial battle without any deploy still reaches its dialog below.
    const bool reported = m == Mode::eFindEnemyMode_FindMatch || m == Mode::eFindEnemyMode_Revenge ||
                          m == Mode::eFindEnemyMode_QuillCombat || m == Mode::eFindEnemyMode_SinglePlay;
    // A battle in which neither own troops nor the allied ones were deployed is cancelled, not
    // reported. Once a result has been sent no cancel may follow: the call then falls through to
    // the switch, where the sender returns at once.
    if (reported && hq != nullptr && !_resultSent && _getCurExpendArmy().empty() && !hq->getDeployAllied()) {
        _sendCancel(false);
        returnTown();
        return;
    }
    switch (m) {
        case Mode::eFindEnemyMode_FindMatch:
        case Mode::eFindEnemyMode_Revenge:
            sendCombatResult();
            break;
        case Mode::eFindEnemyMode_QuillCombat:
            sendQuillCombatResult();
            break;
        case Mode::eFindEnemyMode_SinglePlay:
            sendSinglePlayCombatResult();
            break;
        case Mode::eFindEnemyMode_Tutorial2:
        case Mode::eFindEnemyMode_Tutorial5:
            // No request is made in these modes, so no answer will open the result dialog; it is
            // opened here.
            QvUIManager::createDialog<QvDCCombatResult>(QvDCCombatResult::kLayoutFile, "Dialog_Title_BattleResult");
            if (data() != nullptr && data()->getTutorialStep() == 4) {
                sendFakeCombatResult();
            }
            break;
        default:
            break;
    }
}

void QvCombatController::_sendResult(QvRemoteAPIParam* param) {
    // Endpoint and parameters are copied before the call because the answer handler gets only a
    // status and a document. After a failed delivery these copies are what it hands on for sending
    // again.
    _resultEndpoint = param->getAPIName();
    _resultParams = param->getParamString();
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setCallbackTarget(this);
    param->setCallback(qv_remoteapi_selector(QvCombatController::onReceiveCombatResult));
    QvRemoteAPI::call(param);
    // Marks the request as issued, not as answered. From here on the three senders do nothing, so
    // one controller sends at most one result.
    _resultSent = true;
}

void QvCombatController::sendCombatResult() {
    QvCombatHQ* hq = score();
    if (_resultSent || hq == nullptr || data() == nullptr) {
        return;
    }
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    // The count of killed defending clan troops goes only into this result; the other two modes'
    // requests don't receive it.
    R::fillCombatResult(param, battle(_combatID), *hq, _killedTargetAllied, system()->getReplayManager());
    _sendResult(param);
}

void QvCombatController::sendQuillCombatResult() {
    QvCombatHQ* hq = score();
    if (_resultSent || hq == nullptr || data() == nullptr) {
        return;
    }
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    R::fillQuillCombatResult(param, battle(_combatID), *hq, system()->getReplayManager(),
                             QvOptionController::getVictoryMessage(), data()->getFindEnemyInfo()->getTargetQuillID());
    _sendResult(param);
}

void QvCombatController::sendSinglePlayCombatResult() {
    QvCombatHQ* hq = score();
    if (_resultSent || hq == nullptr || data() == nullptr) {
        return;
    }
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    // Unlike the other two results, this one is given the stage's ID and neither the combat ID nor
    // the replay.
    R::fillSinglePlayResult(param, data()->session, *hq, data()->getFindEnemyInfo()->getSinglePlayID());
    _sendResult(param);
}

// Makes no request and leaves _resultSent alone: the spent army travels as the text of a
// notification.
void QvCombatController::sendFakeCombatResult() {
    if (score() == nullptr) {
        return;
    }
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnChangeTutorialStepEX,
                                                     MSG_onChangeTutorialStepEX::create(_getCurExpendArmy()));
}

void QvCombatController::_sendCancel(bool withCID) {
    QvGameData* d = data();
    if (d == nullptr) {
        return;
    }
    // Set only when there is game data to build the request from. _settleLeftBattle reads it so
    // that a cancelled battle isn't settled a second time.
    _cancelSent = true;
    QvRemoteAPIParam* param = QvRemoteAPIParam::create();
    R::fillCancel(param, d->session, d->getTargetUserID(), withCID, _combatID);
    param->setUrl(QvServerConfig::getGameServerURL());
    param->setCallbackTarget(this);
    // The cancel's answer arrives in the same handler as the one named here for the start, so a
    // change to onReceiveCombatStart also affects cancels.
    param->setCallback(qv_remoteapi_selector(QvCombatController::onReceiveCombatStart));
    QvRemoteAPI::call(param);
}

void QvCombatController::_settleLeftBattle() {
    QvVelkLogic* logic = QvVelkLogic::peekInstance();
    QvCombatHQ* hq = score();
    if (_waitingForStart || _resultSent || _cancelSent || logic == nullptr || hq == nullptr || data() == nullptr) {
        // An end already marked is carried out here, not at the first update
        // of the next scene, whose world it would empty.
        if (logic != nullptr) {
            logic->settleCombatEnd();
        }
        return;
    }
    // Must come before the senders, because the result is filled from the replay manager.
    logic->onCombatEnd();  // the replay's length
    const bool spent = !hq->getUseArmyCount().empty() || hq->getDeployAllied();
    // A reload may have cleared the session already; the battle is the one
    // the server opened for its own.
    QvGameData* d = data();
    const std::string current = d->session;
    if (current.empty()) {
        // The senders and _sendCancel take the session from the game data, not from a parameter,
        // so the battle's own one is lent to it for the send. The old value, empty in this case,
        // is put back after the switch.
        d->session = _session;
    }
    switch (mode()) {
        case Mode::eFindEnemyMode_FindMatch:
        case Mode::eFindEnemyMode_Revenge:
            spent ? sendCombatResult() : _sendCancel(true);
            break;
        case Mode::eFindEnemyMode_QuillCombat:
            spent ? sendQuillCombatResult() : _sendCancel(true);
            break;
        // An unspent single-play battle sends nothing at all here, while the modes above send a
        // cancel with the combat ID.
        case Mode::eFindEnemyMode_SinglePlay:
            if (spent) {
                sendSinglePlayCombatResult();
            }
            break;
        default:
            break;
    }
    d->session = current;
    // Comes last, since the requests above are built from the score of the battle that this call
    // ends.
    logic->endCombatNow();
}

// There are three outcomes. An undelivered or unreadable answer leads straight to town, a negative
// error shows a dialog that leads there, and an error of 0 or more opens the result dialog and
// applies the answer. The logic's combat is ended first in all three.
void QvCombatController::onReceiveCombatResult(int status, rapidjson::Document& answer) {
    QvVelkLogic::getInstance()->onCombatEnd();
    int error = 0;
    // A failed request or an answer without an integer "error" leaves the
    // battle screen with nothing more to do there: back to the base.
    if (status != 0 || !answer.IsObject() || !QvJSONReadUtil::readInt(answer, "error", error)) {
        // The server may or may not have it: kept and sent again from home.
        if (_combatID != 0) {
            // Kept only for a battle with a combat ID; with 0 the result is dropped and the player
            // just returns.
            QvPendingCombatResult::keep(_resultEndpoint, _resultParams);
        }
        _onReturnTown(nullptr);
        return;
    }
    if (error < 0) {
        QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
        if (r->commonPacketController != nullptr) {
            r->commonPacketController->HandleError(error);
        }
        std::string text = QvTableUtil::getString("Error_TimeOut_Text");
        QvStringUtil::findAndReplace(text, "{num}", std::to_string(error));
        // Both callbacks are the same, so whichever of them the dialog runs, the player leaves the
        // battle screen.
        QvUIManager::ShowTextDialogConfirm(text, QvTableUtil::getString("Error_TimeOut_Title"), this,
                                           eng_callfuncN_selector(QvCombatController::_onReturnTown), this,
                                           eng_callfuncN_selector(QvCombatController::_onReturnTown));
        return;
    }
    const int m = mode();
    // The dialog may be null. The answer is applied all the same, because the game data must be
    // updated even when nothing can be shown.
    auto* dialog = QvUIManager::createDialog<QvDCCombatResult>(QvDCCombatResult::kLayoutFile, "");
    if (dialog != nullptr && dialog->getDialog() != nullptr) {
        dialog->getDialog()->setTitleSID(m == Mode::eFindEnemyMode_QuillCombat ? "Dialog_Title_BattleResult_Friend"
                                                                               : "Dialog_Title_BattleResult");
    }
    _applyResult(answer, m, dialog);
}

// Each part of the answer is optional and read on its own: a missing or wrongly typed one is
// skipped and the rest still applies. Each use of the dialog is guarded, as it may be null.
void QvCombatController::_applyResult(rapidjson::Document& answer, int m, QvDCCombatResult* dialog) {
    QvGameData* d = data();
    if (d == nullptr) {
        return;
    }
    rapidjson::Value* result = nullptr;
    int star = 0;
    int gem = 0;
    const bool haveResult = readObject(answer, "result", result);
    const bool haveStar = haveResult && QvJSONReadUtil::readInt(*result, "star", star);
    // In single play the gem needs at least one star, in the Quill mode it doesn't. With gem 5 and
    // star 0 the dialog gets 5 in the Quill mode and nothing in single play.
    if (haveResult && dialog != nullptr && QvJSONReadUtil::readInt(*result, "gem", gem) &&
        (m == Mode::eFindEnemyMode_QuillCombat || (m == Mode::eFindEnemyMode_SinglePlay && haveStar && star > 0))) {
        dialog->setRandomGem(gem);
    }
    rapidjson::Value* state = nullptr;
    if (readObject(answer, "user", state)) {
        d->updateUserInfoFromJSON(*state);
    }
    if (readObject(answer, "army", state)) {
        d->updateArmyInfoFromJSON(*state, false);
    } else if (auto army = answer.FindMember("army"); army != answer.MemberEnd() && army->value.IsArray()) {
        // The army may come as an object or as an array; both forms go to the same update.
        d->updateArmyInfoFromJSON(army->value, false);
    }
    if (readObject(answer, "social", state)) {
        d->getSocialFriendInfo()->LoadSocialInfoFromJson(*state);
    }
    auto stages = answer.FindMember("singleplay");
    if (m == Mode::eFindEnemyMode_SinglePlay && stages != answer.MemberEnd() && stages->value.IsArray()) {
        const int32_t id = d->getFindEnemyInfo()->getSinglePlayID();
        QvTable* table = QvVelkLogic::getInstance()->getTable();
        const stSinglePlayTable* row = table != nullptr ? table->getSinglePlay(id) : nullptr;
        if (row != nullptr) {
            if (row->is_boss > 0 && dialog != nullptr) {
                dialog->setSinglePlayBoss(true);
            }
            const auto* before = d->getSinglePlayInfo()->getSinglePlayInfo(id);
            // The star count is copied before the update, which may change the entry that the
            // pointer leads to. A stage without an entry counts as 0 stars.
            const int starsBefore = before != nullptr ? before->star : 0;
            d->updateSinglePlayInfoFromJSON(stages->value);
            const auto* after = d->getSinglePlayInfo()->getSinglePlayInfo(id);
            // The message belongs to the first clear only. Going from 0 to 2 stars with a row gem
            // of 10 posts the text with 10; going from 1 to 3 posts nothing.
            if (starsBefore == 0 && after != nullptr && after->star >= 1 && row->gem > 0) {
                postText(withFirst(QvTableUtil::getString("MSG_W_SinglePlay_Done"), "{num}", std::to_string(row->gem)));
            }
        }
    }
    std::string quillID;
    if (m == Mode::eFindEnemyMode_QuillCombat && QvJSONReadUtil::readString(answer, "target_quill_id", quillID)) {
        QvSocialFriendInfo* social = d->getSocialFriendInfo();
        // A block stops only the message to the target; the victory text still appears in the
        // player's own dialog.
        const bool blocked = social->isMessageBlocked(quillID);
        const std::string nick = social->getQuillNickName();
        if (haveStar && star > 0) {
            std::string message;
            QvJSONReadUtil::readString(answer, "victory_msg", message);
            if (dialog != nullptr) {
                dialog->setVictoryMessage(message);
            }
            if (!blocked) {
                // The inner call fills in the name before the outer one inserts the victory
                // message, so a "{name}" typed in that message is not replaced.
                QvPlatformUtil_Quill::quillSendMessage(
                    quillID, withFirst(withFirst(QvTableUtil::getString("Quill_Attacked_Msg"), "{name}", nick), "{msg}",
                                       message));
            }
        } else if (!blocked) {
            // Also taken when the answer has no readable star count, which is treated like 0
            // stars.
            QvPlatformUtil_Quill::quillSendMessage(quillID,
                                                   withFirst(QvTableUtil::getString("Quill_Attacked"), "{name}", nick));
        }
    }
}

// Ignores its argument, so it serves both as a dialog callback and as a direct call with null.
void QvCombatController::_onReturnTown(eng::Object*) { returnTown(); }

// Only asks. The battle runs on behind the question, and onExitCombat does the leaving if the
// dialog calls it.
void QvCombatController::onClickExitCombat(eng::Object*) {
    QvUIManager::ShowTextDialogYesNoConfirm(QvTableUtil::getString("Dialog_Text_Retreat"),
                                            QvTableUtil::getString("Dialog_Title_Retreat"), this,
                                            eng_callfuncN_selector(QvCombatController::onExitCombat), nullptr, nullptr);
}

// What was spent decides the way out. With a started battle and any deploy, the result is sent and
// the scene stays until its answer; otherwise a cancel goes out and the town loads at once.
void QvCombatController::onExitCombat(eng::Object*) {
    QvCombatHQ* hq = score();
    const bool spent = hq != nullptr && (!hq->getUseArmyCount().empty() || hq->getDeployAllied());
    if (!_waitingForStart && spent) {
        QvVelkLogic::getInstance()->onCombatEnd();
        scheduler()->unschedule(eng_schedule_selector(QvCombatController::_onCheckExpendArmyInCombat), this);
        // Called directly to skip the pause of kEndPause seconds. The mode's usual ending follows,
        // just as after the timer.
        onEndCombatTimer(0.0f);
        return;
    }
    // A battle that started with nothing spent still runs in the logic: end it.
    if (!_waitingForStart) {
        QvVelkLogic::getInstance()->onCombatEnd();
    }
    // Also reached when the battle has not started yet, where the ID may still be its initial 0.
    _sendCancel(true);
    returnTown();
}

void QvCombatController::onClickFindNext(eng::Object*) {
    if (eng::Scene* scene = QvFindEnemyScene::createScene()) {
        eng::Director::get()->replaceScene(scene);
    }
}

void QvCombatController::onTargetAlliedTroopKilled(eng::Object* payload) {
    // A null payload or one of another class is ignored. Type and level are narrowed to int8_t,
    // the key types of the tally, so they must not exceed 127.
    if (auto* killed = dynamic_cast<MSG_onTargetAlliedTroopKilled*>(payload)) {
        R::addKill(_killedTargetAllied, static_cast<int8_t>(killed->getttype()),
                   static_cast<int8_t>(killed->gettlevel()));
    }
}
