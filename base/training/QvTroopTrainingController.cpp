/*
 * Notifications from the training dialog, the queues and the army arrive at the observers set up
 * in init, which change QvGameData's queues and, where the server has to know, end in _send. That
 * one function builds the request, picks the answer handler and locks the queues until the handler
 * applies the answer and unlocks them. Changes travel as differences between the client's and the
 * server's list, so an answer that leaves their fate unclear is followed by a plain read. Apart
 * from the requests, updateCharacterFromArmyInfo compares the army with the troops standing or
 * waiting in _pending, and onGenTimer brings the waiting ones out one per tick.
 */
#include "base/training/QvTroopTrainingController.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/buildings/QvBaseRequest.h"

#include "core/QvSharedInstanceManager.h"
#include "core/net/QvCommonPacketController.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/state/QvTroopTrainQueue.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "logic/QvUtil.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "world/map/QvWorldRender.h"
#include "world/media/QvSoundSystem.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvCharacterManager* characters() { return QvSharedInstanceManager::sharedInstance()->characterManager; }

// Types outside 1 to 10 share the army list but never walk in the base; a spell such as type 51 is
// skipped by this test.
bool isTroopType(int type) { return type >= 1 && type <= 10; }

// Tutorial steps 7 and 8 bring troops out at this character tile.
constexpr int8_t kTutorialSpawnX = 96;
constexpr int8_t kTutorialSpawnY = 50;
bool inLateTutorial() { return gameData()->getTutorialStep() > 6; }

// Either pointer may be null: the character when none could be made, the world when no map is
// being rendered. The character then simply isn't drawn.
void showCharacter(const QvCharacter* character) {
    QvWorldRender* world = QvSharedInstanceManager::sharedInstance()->worldRender;
    if (character != nullptr && world != nullptr) {
        world->updateCharacter(character);
    }
}

using C = QvTroopTrainingController;
// Turns a handler of this class into the base class's member pointer that addObserver takes. This
// holds only while the observer registered with it is a QvTroopTrainingController, as with the
// "this" passed in init.
auto h(void (C::*handler)(eng::Object*)) { return static_cast<eng::SEL_CallFuncO>(handler); }

}  // namespace

QvTroopTrainingController::~QvTroopTrainingController() { eng::NotificationCenter::get()->removeAllObservers(this); }

// The army must already be loaded in QvGameData, because the troops it holds are put into the base
// right here, all at once and without the timer. A name added to the observers here belongs in
// _removeObservers too.
bool QvTroopTrainingController::init() {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->addObserver(this, h(&C::onTrainPreComplete), qvbase::kOnTrainPreComplete);
    center->addObserver(this, h(&C::onTrainComplete), qvbase::kOnTrainComplete);
    center->addObserver(this, h(&C::onClickTrainTroop), qvbase::kOnClickTroopTrain);
    center->addObserver(this, h(&C::onClickCancelTrainTroop), qvbase::kOnClickCancelTroopTrain);
    center->addObserver(this, h(&C::onClickTrainTroopFinishNow), qvbase::kOnClickTroopTrainFinishNow);
    center->addObserver(this, h(&C::onTroopTrainDialogOpen), qvbase::kOnTrainDialogOpen);
    center->addObserver(this, h(&C::onTroopTrainDialogClose), qvbase::kOnTrainDialogClose);
    center->addObserver(this, h(&C::onChangeArmyInfo), qvbase::kOnChange_Army);
    center->addObserver(this, h(&C::onRequestUpdateTroopQueue), qvbase::kOnRequest_UpdateTroopQueue);

    for (const auto& entry : gameData()->getArmyInfo_Const()->getArmyInfo_C_Const()) {
        const auto& troop = entry.second;
        if (!isTroopType(troop.type)) {
            continue;
        }
        for (int i = 0; i < troop.count; ++i) {
            if (inLateTutorial()) {
                // The 0 stands for no barracks: in the late tutorial addCharacter takes the fixed
                // tile and never looks the building up.
                addCharacter(0, troop.type, troop.level);
            } else {
                showCharacter(QvUtil::genRandomPosOnTroopTent(troop.type, troop.level));
            }
        }
    }
    return true;
}

void QvTroopTrainingController::_removeObservers() {
    const char* names[] = {qvbase::kOnTrainPreComplete,         qvbase::kOnTrainComplete,
                           qvbase::kOnClickTroopTrain,          qvbase::kOnClickCancelTroopTrain,
                           qvbase::kOnClickTroopTrainFinishNow, qvbase::kOnTrainDialogOpen,
                           qvbase::kOnTrainDialogClose,         qvbase::kOnChange_Army,
                           qvbase::kOnRequest_UpdateTroopQueue};
    for (const char* name : names) {
        eng::NotificationCenter::get()->removeObserver(this, name);
    }
}

void QvTroopTrainingController::uninit() {
    // The manager can be gone by the time the scene ends, so it is checked before its characters
    // are cleared.
    if (QvCharacterManager* manager = characters()) {
        manager->clearCharacter();
    }
    _removeObservers();
    // The timer may still be running with troops waiting in _pending; without this it would go on
    // placing them after the base was cleared.
    eng::Director::get()->getScheduler()->unschedule(eng_schedule_selector(QvTroopTrainingController::onGenTimer),
                                                     this);
}

// ---- requests

void QvTroopTrainingController::_send(const char* endpoint, int bid, const std::string* list, bool finish) {
    QvRemoteAPIParam* param = qvBaseRequest(endpoint, this);
    // A negative bid means all barracks: sendUpdateTroop() passes -1 and the request then carries
    // no bid.
    if (bid >= 0) {
        param->addInt("bid", bid);
    }
    if (list != nullptr) {
        param->addString("list", *list);
    }
    // A request counts as a change when it carries a list or clears a queue. Only changes get the
    // handler that reads the queues again after a doubtful answer. A plain update_training.php
    // gets onReceiveTrainingInfo instead, so a failing read doesn't set off another read, and so
    // on without end.
    const bool change = list != nullptr || std::string(endpoint) == "training_clear.php";
    param->setCallback(finish   ? qv_remoteapi_selector(QvTroopTrainingController::onReceiveFinishTraining)
                       : change ? qv_remoteapi_selector(QvTroopTrainingController::_onReceiveTrainingChange)
                                : qv_remoteapi_selector(QvTroopTrainingController::onReceiveTrainingInfo));
    QvRemoteAPI::call(param);
    // The lock covers all barracks, not just bid, since a plain update concerns them all. Each of
    // the three handlers chosen above has to lead to an unlock.
    gameData()->setAllTrainingQueueLock(true);
}

void QvTroopTrainingController::sendPushPopTroop(int16_t bid, const std::string& list) {
    _send("training_push_pop.php", bid, &list, false);
}

void QvTroopTrainingController::sendClearAllTroop(int16_t bid) { _send("training_clear.php", bid, nullptr, false); }

void QvTroopTrainingController::sendUpdateTroop() { _send("update_training.php", -1, nullptr, false); }

void QvTroopTrainingController::sendUpdateTroop(int16_t bid, const std::string& list) {
    _send("update_training.php", bid, &list, false);
}

void QvTroopTrainingController::sendFinishTrainTroop(int16_t bid, const std::string& list) {
    const stGlobalTable* global = QvTableUtil::getGlobal();
    QvSoundSystem* sound = QvSharedInstanceManager::sharedInstance()->soundSystem;
    // Only the sound depends on the table and the sound system; the request goes out without them
    // as well.
    if (global != nullptr && sound != nullptr) {
        sound->playSound(global->snd_ui_finish_train);
    }
    // An empty list is left out of the request altogether, which is how finishing a queue without
    // local changes is sent. The last argument selects onReceiveFinishTraining, which also applies
    // the user and army parts of the answer.
    _send("finish_training.php", bid, list.empty() ? nullptr : &list, true);
}

// getDiffQueue reports success with 0. On any other result text stays as the caller passed it, so
// callers that ignore the return value go on with their empty string. With (1,2) on the server and
// four of type 1 plus one of type 4 on the client, the text is "(1,2)(4,1)".
bool QvTroopTrainingController::_diffText(int16_t bid, std::string& text) {
    QvTroopTrainQueue::TroopList diff;
    if (gameData()->getDiffQueue(bid, diff) != 0) {
        return false;
    }
    text = QvTroopTrainQueue::getQueueString(diff, true);
    return true;
}

// ---- taps and dialog

namespace {

// The barracks and troop type of a tap's payload of class T.
template <class T>
bool readTap(eng::Object* payload, int16_t& bid, int8_t& type) {
    // The cast guards against a notification posted with no payload or one of another class; bid
    // and type are then left untouched and the tap is dropped.
    auto* message = dynamic_cast<T*>(payload);
    if (message == nullptr) {
        return false;
    }
    bid = static_cast<int16_t>(message->getbid());
    type = static_cast<int8_t>(message->getctype());
    return true;
}

}  // namespace

void QvTroopTrainingController::onClickTrainTroop(eng::Object* payload) {
    int16_t bid = 0;
    int8_t type = 0;
    if (!readTap<MSG_onClickTroopTrain>(payload, bid, type)) {
        return;
    }
    // A result of 1 asks for the troop to be sent at once, as for the first one in an empty queue.
    // Otherwise the change stays local and goes out later as part of a difference, when the dialog
    // closes or a troop is about to finish.
    if (gameData()->pushTrainingQueue(bid, type) == 1) {
        char item[32];
        std::snprintf(item, sizeof item, "(%d,%d)", type, 1);
        sendPushPopTroop(bid, item);
    }
}

void QvTroopTrainingController::onClickCancelTrainTroop(eng::Object* payload) {
    int16_t bid = 0;
    int8_t type = 0;
    if (!readTap<MSG_onClickCancelTroopTrain>(payload, bid, type)) {
        return;
    }
    // The result decides what is sent: 2 when the queue has become empty, which clears it on the
    // server, and 3 when the change can't wait, which pushes the whole difference. Taking one of
    // two front troops gives neither and only leaves the queue changed locally; taking the second
    // as well sends "(1,-2)".
    const int result = gameData()->popTrainingQueue(bid, type);
    std::string text;
    if (result == 2) {
        sendClearAllTroop(bid);
    } else if (result == 3 && _diffText(bid, text)) {
        sendPushPopTroop(bid, text);
    }
}

void QvTroopTrainingController::onClickTrainTroopFinishNow(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onClickTroopTrainFinishNow*>(payload);
    if (message == nullptr) {
        return;
    }
    const auto bid = static_cast<int16_t>(message->getbid());
    std::string text;
    // The result can be ignored here: without a difference text stays empty and
    // sendFinishTrainTroop sends no list.
    _diffText(bid, text);
    sendFinishTrainTroop(bid, text);
}

void QvTroopTrainingController::onTroopTrainDialogOpen(eng::Object*) {
    _dialogOpen = true;
    // Forgetting the earlier states lets a queue that was already asked about be asked about once
    // more in the newly opened dialog.
    _preCompleteSent.clear();
    if (!gameData()->isAllTrainingServerQueueEmpty()) {
        sendUpdateTroop();
    }
}

void QvTroopTrainingController::onTroopTrainDialogClose(eng::Object* payload) {
    // Cleared before the payload is checked, so that even a close without a usable payload stops
    // the pre-complete requests.
    _dialogOpen = false;
    auto* message = dynamic_cast<MSG_onTrainDialogClose*>(payload);
    if (message == nullptr) {
        return;
    }
    const auto bid = static_cast<int16_t>(message->getbid());
    if (gameData()->isDirtyTrainingQueue(bid)) {
        std::string text;
        // While a request is in flight its answer is still to change the server's list, and a
        // difference taken now could send the same change twice. Nothing is sent in that case.
        if (!gameData()->getTrainingQueueLock(bid) && _diffText(bid, text)) {
            sendUpdateTroop(bid, text);
        }
    } else if (!gameData()->isAllTrainingServerQueueEmpty()) {
        sendUpdateTroop();
    }
}

void QvTroopTrainingController::onTrainPreComplete(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onTrainPreComplete*>(payload);
    if (message == nullptr || !_dialogOpen) {
        return;
    }
    const auto bid = static_cast<int16_t>(message->getbid());
    // The same troop again: the server answered that it is not finished and
    // the client, whose clock runs ahead, completes it once more. Asking
    // again would only bring the same answer, at once and without end.
    const auto& queues = gameData()->getAllTrainingQueue();
    const auto queue = queues.find(bid);
    if (queue != queues.end()) {
        // The key names the queue's exact state, so a finished troop, a new enqueue time or a
        // changed client list gives a new key and may be asked about again. insert returns false
        // in second when the key is already there.
        const std::string state = std::to_string(bid) + " " + std::to_string(queue->second->getEnqueTime()) + " " +
                                  QvTroopTrainQueue::getQueueString(queue->second->getQueue(), false);
        if (!_preCompleteSent.insert(state).second) {
            return;
        }
    }
    if (!gameData()->isDirtyTrainingQueue(bid)) {
        sendUpdateTroop();
        return;
    }
    std::string text;
    _diffText(bid, text);
    sendUpdateTroop(bid, text);
}

void QvTroopTrainingController::onChangeArmyInfo(eng::Object*) { updateCharacterFromArmyInfo(0); }

void QvTroopTrainingController::onRequestUpdateTroopQueue(eng::Object*) { sendUpdateTroop(); }

// ---- answers

void QvTroopTrainingController::onReceiveTrainingInfo(int status, rapidjson::Document& answer) {
    // An unusable answer unlocks the queues too: nothing else would.
    qvApplyTrainingAnswer(status, answer);
}

// The order matters: the first call unlocks the queues, the second may send a read that locks them
// again. The other way round, the queues would be open while that read is on its way.
void QvTroopTrainingController::_onReceiveTrainingChange(int status, rapidjson::Document& answer) {
    onReceiveTrainingInfo(status, answer);
    _rereadWhenUnsure(status, answer);
}

void QvTroopTrainingController::_rereadWhenUnsure(int status, const rapidjson::Document& answer) {
    int32_t error = 0;
    // A failed request, an answer that is no object and one without an integer "error" all count
    // as unsure, just like a negative error. Error 0 or above ends it here.
    const bool read = status == 0 && answer.IsObject() && QvJSONReadUtil::readInt(answer, "error", error);
    if (read && error >= 0) {
        return;
    }
    // The server may have applied the changes or not: what is sent as changes
    // next must start from its queues, or a change could be applied twice.
    QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
    // With the disconnection dialog on screen no further request is sent.
    if (r->commonPacketController == nullptr || !r->commonPacketController->isDisconnectionDialogShowing()) {
        sendUpdateTroop();
    }
}

void QvTroopTrainingController::onReceiveFinishTraining(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    // Nothing of an unreadable answer is applied, but the queues must still be unlocked before the
    // read below locks them anew.
    if (!qvReadAnswerError(status, answer, error)) {
        gameData()->setAllTrainingQueueLock(false);
        _rereadWhenUnsure(status, answer);
        return;
    }
    qvApplyAnswerUser(answer);
    qvApplyAnswerTraining(answer);
    gameData()->setAllTrainingQueueLock(false);
    const rapidjson::Value* training = QvJSONReadUtil::member(answer, "training");
    int32_t bid = 0;
    // The bid only decides at which door new troops appear, so an answer without one falls back to
    // 0 and the army is still applied.
    if (training == nullptr || !training->IsObject() || !QvJSONReadUtil::readInt(*training, "bid", bid)) {
        bid = 0;
    }
    if (qvApplyAnswerArmy(answer, false)) {
        updateCharacterFromArmyInfo(static_cast<int16_t>(bid));
    }
    _rereadWhenUnsure(status, answer);  // locks the queues again until its answer
    eng::NotificationCenter::get()->postNotification(qvbase::kOnTroopTrainingFinishNowResponse);
}

// ---- troops in the base

void QvTroopTrainingController::onTrainComplete(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onTrainComplete*>(payload);
    if (message == nullptr) {
        return;
    }
    // A troop finished on the client comes out straight away and doesn't pass through _pending.
    addCharacter(static_cast<int16_t>(message->getbid()), static_cast<int8_t>(message->getctype()),
                 static_cast<int8_t>(message->getclevel()));
    gameData()->updateTroopTentWorkingState();
}

void QvTroopTrainingController::addCharacter(int16_t bid, int8_t type, int8_t level) {
    QvCharacterManager* manager = characters();
    if (manager == nullptr) {
        return;
    }
    int8_t x = 0;
    int8_t y = 0;
    // The tutorial tile goes before the barracks. When bid matches no building, the troop is
    // placed at tile (0, 0).
    if (inLateTutorial()) {
        x = kTutorialSpawnX;
        y = kTutorialSpawnY;
    } else if (const QvBuilding* barracks = gameData()->findBuildingConst(bid)) {
        x = barracks->getCharTileDoorPos().x;
        y = barracks->getCharTileDoorPos().y;
    }
    showCharacter(manager->addCharacter(type, level, x, y, 2));
}

void QvTroopTrainingController::updateCharacterFromArmyInfo(int16_t bid) {
    eng::Scheduler* scheduler = eng::Director::get()->getScheduler();
    const auto timer = eng_schedule_selector(QvTroopTrainingController::onGenTimer);
    // Stopped first and started again at the end only if troops are waiting, so repeated calls
    // never leave two timers running.
    scheduler->unschedule(timer, this);
    QvCharacterManager* manager = characters();
    if (manager == nullptr) {
        return;
    }
    QvWorldRender* world = QvSharedInstanceManager::sharedInstance()->worldRender;
    const auto& army = gameData()->getArmyInfo_Const()->getArmyInfo_Const();
    for (const auto& entry : army) {
        const auto& troop = entry.second;
        if (!isTroopType(troop.type)) {
            continue;
        }
        // Waiting troops count as present, or a second call before the timer has emptied the list
        // would queue them again. With 3 in the army, 1 standing and 1 waiting, present is 2 and
        // one more is queued. The waiting ones take over the army's level here, as they have no
        // character yet.
        int present = manager->getCharacterCount(troop.type, false);
        for (PendingTroop& pending : _pending) {
            if (pending.type == troop.type) {
                pending.level = troop.level;
                ++present;
            }
        }
        for (int i = present; i < troop.count; ++i) {
            _pending.push_back({bid, troop.type, troop.level});
        }
        // Runs only when more are present than the army holds. Waiting troops are dropped before
        // standing ones are removed, so that none comes out just to vanish again. A count of 0
        // takes away all of that type.
        for (int extra = present - troop.count; extra > 0; --extra) {
            auto it = _pending.begin();
            while (it != _pending.end() && it->type != troop.type) {
                ++it;
            }
            if (it != _pending.end()) {
                _pending.erase(it);
                continue;
            }
            const int16_t tid = manager->removeCharacterByType(troop.type, false);
            // A negative id means no character was removed. The loop still ends, since extra falls
            // by one whatever happens.
            if (tid >= 0 && world != nullptr) {
                world->removeCharacter(tid);
            }
        }
    }
    int changed = 0;
    for (const auto& entry : army) {
        if (isTroopType(entry.second.type) && entry.second.count > 0) {
            changed += manager->setCharacterCurrentLevel(entry.second.type, entry.second.level, false);
        }
    }
    // The changes of all types are summed first, so one notification goes out however many troops
    // changed level.
    if (changed > 0) {
        eng::NotificationCenter::get()->postNotification(qvbase::kOnArmyLevelHasChanged);
    }
    if (!_pending.empty()) {
        scheduler->schedule(timer, this, kPlacementInterval, false);
    }
}

void QvTroopTrainingController::onGenTimer(float) {
    // The timer ends itself on the tick after the last troop was placed.
    if (_pending.empty()) {
        eng::Director::get()->getScheduler()->unschedule(eng_schedule_selector(QvTroopTrainingController::onGenTimer),
                                                         this);
        return;
    }
    // Copied before pop_front, which destroys the list's element.
    const PendingTroop troop = _pending.front();
    _pending.pop_front();
    addCharacter(troop.bid, troop.type, troop.level);
}
