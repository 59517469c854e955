/*
 * Drives the tutorial from the step number held in the game data, keeping at most one step object
 * alive. start() subscribes to the notifications, works out how far the base has already come, and
 * either begins the stored step or asks the server to move ahead. A finished step posts a
 * notification, which sends the next number and drops the step object; the following one is
 * created when the server-step notification arrives. A number with no step object ends the
 * tutorial through _uninit(), which undoes the subscriptions and shows the HUD members again.
 */
#include "progress/tutorial/QvTutorialController.h"

#include <rapidjson/document.h>

#include "base/buildings/QvBaseRequest.h"
#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/state/QvSocialFriendInfo.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "logic/tables/QvTableRows.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "progress/steps/QvTutorialStep1.h"
#include "progress/steps/QvTutorialStep2.h"
#include "progress/steps/QvTutorialStep3.h"
#include "progress/steps/QvTutorialStep4.h"
#include "progress/steps/QvTutorialStep5.h"
#include "progress/steps/QvTutorialStep6.h"
#include "progress/steps/QvTutorialStep7.h"
#include "progress/steps/QvTutorialStep8.h"
#include "progress/steps/QvTutorialStep9.h"
#include "progress/tutorial/QvITutorialStep.h"
#include "scenes/combat/QvCombatController.h"
#include "scenes/flow/QvHUD.h"
#include "ui/loading/QvRetained.h"
#include "world/media/QvSoundSystem.h"

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }

const QvGameData::BuildingMap& buildings() { return gameData()->getBuildingMapConst(); }

// An upgrade start of 0 means that no upgrade is running.
bool isIdle(const QvBuilding* building) { return building->getUpgradeStart() == 0; }

bool hasIdle120() {
    for (const auto& [bid, building] : buildings()) {
        if (building->getType() == EBuildingType::CANNON && isIdle(building)) {
            return true;
        }
    }
    return false;
}

// A building type and how many of it the base needs before the building part counts as done.
struct BaseGoal {
    int16_t type;
    int count;
};
constexpr BaseGoal kBaseGoals[] = {{60, 2}, {40, 1}, {50, 1}, {30, 1}, {80, 1}};

bool baseBuilt() {
    for (const BaseGoal& goal : kBaseGoals) {
        bool busy = false;
        // The goal fails when too few buildings exist and also when one of those counted is still
        // upgrading. Two buildings of type 60 with one upgrading therefore give false.
        if (!check_complete_helper(goal.type, goal.count, busy) || busy) {
            return false;
        }
    }
    return true;
}

bool armyFull() {
    // A count of troops against a capacity in housing space.
    return gameData()->getCurTroopCount_S() >= gameData()->getMaxStoreTroopHousingSpace();
}

bool townHallUpgraded() {
    for (const auto& [bid, building] : buildings()) {
        // The first town hall found decides; a base without one counts as not upgraded.
        if (building->getType() == EBuildingType::TOWN_HALL) {
            return building->getLevel() > 1;
        }
    }
    return false;
}

}  // namespace

// Looks at no more than count buildings of the type, in map order: with count 2 and three present,
// the third is not examined and cannot set busy. The function only ever sets busy to true, so the
// caller must start it at false.
bool check_complete_helper(int16_t type, int count, bool& busy) {
    int found = 0;
    for (const auto& [bid, building] : buildings()) {
        if (found >= count) {
            break;
        }
        if (building->getType() != type) {
            continue;
        }
        ++found;
        if (!isIdle(building)) {
            busy = true;
        }
    }
    return found >= count;
}

// Names passed to the HUD's getMember(). The list must fill kMainHUDMemberCount exactly: with
// fewer names the rest would be null pointers, which the name comparison in setHUDMembersVisible()
// cannot take.
const char* const QvTutorialController::kMainHUDMembers[kMainHUDMemberCount] = {
    "btnShop",      "btnBattle", "btnFriend",  "btnArchive", "kTLLayer", "kShieldLayer",
    "kWorkerLayer", "btnGem",    "btnBuilder", "btnShield",  "btnGift",  "btnClan"};

QvTutorialController::~QvTutorialController() {
    if (_inTutorial) {
        _uninit(true);
    }
    qvAssignRetained(_curStep, nullptr);
}

// Does nothing when the stored step is negative or a tutorial is already running, which also keeps
// _init() from adding its observers twice.
void QvTutorialController::start() {
    ++_starts;
    QvGameData* data = gameData();
    if (data == nullptr || data->getTutorialStep() < 0 || _inTutorial) {
        return;
    }
    // Subscribes before anything is sent, so that the notification of a changed step finds its
    // observer.
    _init();
    const int stored = data->getTutorialStep();
    const int reached = _checkComplete(stored);
    if (reached == stored) {
        _onChangedTutorialStepServer(nullptr);
    } else {
        // Here no step object is made yet; it waits for the server's answer. A result past
        // kLastStep is sent as -1, the value that marks the tutorial as over.
        _sendStep(reached > kLastStep ? -1 : reached, nullptr);
    }
}

// Only tears the running tutorial down. The stored step is kept, so a later start() can pick up
// from it.
void QvTutorialController::restart() {
    ++_restarts;
    if (_inTutorial) {
        _uninit(false);
    }
}

// Each test compares with the stored step, not with the result so far, and a later match overrides
// an earlier one. From stored 2, a built base gives 3 and a full army then gives 4; a full army
// alone also gives 4. Each match lies above the stored step, so progress is not moved back.
int QvTutorialController::_checkComplete(int stored) {
    if (gameData() == nullptr) {
        return stored;
    }
    int result = stored;
    if (stored <= 0 && hasIdle120()) {
        result = 1;
    }
    if (stored <= 2 && baseBuilt()) {
        result = 3;
    }
    if (stored <= 3 && armyFull()) {
        result = 4;
    }
    if (stored <= 5 && townHallUpgraded()) {
        result = 6;
    }
    // A nickname outweighs the building and army tests.
    if (stored <= kLastStep && !gameData()->getNick().empty()) {
        return kDone;
    }
    return result;
}

// The stored number counts completed steps, so 0 creates QvTutorialStep1 and 8 creates
// QvTutorialStep9. Negative or larger numbers give null, which the caller takes as the end.
QvITutorialStep* QvTutorialController::_createStep(int stored) {
    switch (stored) {
        case 0:
            return QvTutorialStep1::create();
        case 1:
            return QvTutorialStep2::create();
        case 2:
            return QvTutorialStep3::create();
        case 3:
            return QvTutorialStep4::create();
        case 4:
            return QvTutorialStep5::create();
        case 5:
            return QvTutorialStep6::create();
        case 6:
            return QvTutorialStep7::create();
        case 7:
            return QvTutorialStep8::create();
        case 8:
            return QvTutorialStep9::create();
        default:
            return nullptr;
    }
}

void QvTutorialController::_init() {
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    c->addObserver(this, eng_callfuncO_selector(QvTutorialController::_onChangedTutorialStep),
                   qvprogress::kOnChange_TutorialStep);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialController::_onChangedTutorialStepDelay),
                   qvprogress::kOnChange_TutorialStep_Delay);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialController::_onChangedTutorialStepServer),
                   qvprogress::kOnChange_TutorialStep_Server);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialController::_onCreateMainHUD), qvprogress::kOnCreateMainHUD);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialController::_onChangedTutorialStepEX),
                   qvprogress::kOnChangeTutorialStepEX);
    _inTutorial = true;
}

// With resetStep the stored step becomes -1 and start() will refuse to run again; without it the
// tutorial can be resumed. The sound, table and director checks let the teardown complete when one
// of them is absent.
void QvTutorialController::_uninit(bool resetStep) {
    if (_curStep != nullptr) {
        QvITutorialStep* step = _curStep;
        // Cleared before finish(), so code reached from there cannot finish or release the same
        // step a second time.
        _curStep = nullptr;
        step->finish();
        step->release();
    }
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    for (const char* name : {qvprogress::kOnChange_TutorialStep, qvprogress::kOnChange_TutorialStep_Delay,
                             qvprogress::kOnChange_TutorialStep_Server, qvprogress::kOnCreateMainHUD,
                             qvprogress::kOnChangeTutorialStepEX}) {
        c->removeObserver(this, name);
    }
    _showMainHUD();
    if (eng::Director* director = eng::Director::get()) {
        // Cancels a delayed step change that has not fired yet; otherwise it could send a step
        // after the tutorial has ended.
        director->getScheduler()->unschedule(eng_schedule_selector(QvTutorialController::_onDelayedTutorialStep), this);
    }
    QvSoundSystem* sound = QvSharedInstanceManager::sharedInstance()->soundSystem;
    const stGlobalTable* global = QvTableUtil::getGlobal();
    if (sound != nullptr && global != nullptr) {
        sound->playBGM(global->bgm_village, true);
    }
    if (resetStep && gameData() != nullptr) {
        // Done after the observers are removed, so a notification raised by this change would not
        // reach this controller.
        gameData()->setTutorialStep(-1);
    }
    _inTutorial = false;
}

// Takes a reference of its own on the new step, which is released when the step is replaced or the
// tutorial ends. The old step is finished before the new one starts, so the two never overlap.
void QvTutorialController::_setStep(QvITutorialStep* step) {
    if (step == _curStep) {
        return;
    }
    if (_curStep != nullptr) {
        QvITutorialStep* old = _curStep;
        _curStep = nullptr;
        old->finish();
        old->release();
    }
    if (step != nullptr) {
        step->retain();
        // Set before start(), so code that runs during the start already finds this step as the
        // current one.
        _curStep = step;
        step->start();
    }
}

void QvTutorialController::_sendStep(int step, const std::string* expendArmy) {
    QvRemoteAPIParam* param = qvBaseRequest("tutorial_step_up.php", this);
    param->addInt("step", step);
    // The field is left out entirely when there is no army to report; an empty string would still
    // be sent.
    if (expendArmy != nullptr) {
        param->addString("expend_army", *expendArmy);
    }
    param->setCallback(qv_remoteapi_selector(QvTutorialController::_onReceiveTutorialStep));
    QvRemoteAPI::call(param);
}

// Stored 2 sends 3, and going past kLastStep sends -1. The stored number is not changed here; that
// is left to the answer. Until then there is no current step.
void QvTutorialController::_stepDone(const std::string* expendArmy) {
    int next = gameData()->getTutorialStep() + 1;
    if (next > kLastStep) {
        next = -1;
    }
    _sendStep(next, expendArmy);
    _setStep(nullptr);
}

void QvTutorialController::_onChangedTutorialStep(eng::Object*) { _stepDone(nullptr); }

void QvTutorialController::_onDelayedTutorialStep(float) { _stepDone(nullptr); }

// Leaves the running step in place until the timer fires; _stepDone() then reads the stored number
// at that moment, not at the time of this notification.
void QvTutorialController::_onChangedTutorialStepDelay(eng::Object*) {
    eng::Director::get()->getScheduler()->schedule(eng_schedule_selector(QvTutorialController::_onDelayedTutorialStep),
                                                   this, kDelaySeconds, 0, kDelaySeconds, false);
}

void QvTutorialController::_onChangedTutorialStepEX(eng::Object* payload) {
    auto* spent = dynamic_cast<MSG_onChangeTutorialStepEX*>(payload);
    // Another payload type is ignored and the current step goes on.
    if (spent == nullptr) {
        return;
    }
    // A local copy whose address stays valid through _stepDone(), which needs it only while the
    // request is being built.
    const std::string army = spent->getstrEx();
    _stepDone(&army);
}

// Also called directly by start() with a null payload, so the payload must stay unused.
void QvTutorialController::_onChangedTutorialStepServer(eng::Object*) {
    QvITutorialStep* step = _createStep(gameData()->getTutorialStep());
    if (step == nullptr) {
        _uninit(true);
        return;
    }
    _setStep(step);
    // Runs after the step's start(), so the worker and shield layers end up as the stored number
    // demands.
    _checkMainHUD();
}

// The order matters: hiding covers the worker and shield layers too, and the check then brings
// back those the stored step has unlocked.
void QvTutorialController::_onCreateMainHUD(eng::Object*) {
    _hideMainHUD();
    _checkMainHUD();
}

void QvTutorialController::_onReceiveTutorialStep(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    // An unreadable or negative error applies nothing from the answer.
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        return;
    }
    // "user" first: a changed step starts the next step before the rest applies.
    qvApplyAnswerUser(answer);
    qvApplyAnswerArmy(answer, true);
    const rapidjson::Value* social = QvJSONReadUtil::member(answer, "social");
    if (social != nullptr && social->IsObject() && gameData()->getSocialFriendInfo() != nullptr) {
        gameData()->getSocialFriendInfo()->LoadSocialInfoFromJson(*social);
    }
}

namespace {

void setHUDMembersVisible(bool visible) {
    QvHUD* hud = QvITutorialStep::_getHUD();
    if (hud == nullptr) {
        return;
    }
    for (const char* member : QvTutorialController::kMainHUDMembers) {
        // "btnFriend" stays hidden until the HUD is built again.
        if (visible && std::string(member) == "btnFriend") {
            continue;
        }
        if (eng::Node* node = hud->getMember(member)) {
            node->setVisible(visible);
        }
    }
}

}  // namespace

void QvTutorialController::_hideMainHUD() { setHUDMembersVisible(false); }

void QvTutorialController::_showMainHUD() { setHUDMembersVisible(true); }

// Stored 2 hides both layers, 3 shows the workers only, and 7 shows the shield as well.
void QvTutorialController::_checkMainHUD() {
    QvHUD* hud = QvITutorialStep::_getHUD();
    if (hud == nullptr) {
        return;
    }
    const int stored = gameData()->getTutorialStep();
    if (eng::Node* workers = hud->getMember("kWorkerLayer")) {
        workers->setVisible(stored > 2);
    }
    if (eng::Node* shield = hud->getMember("kShieldLayer")) {
        shield->setVisible(stored > 6);
    }
}
