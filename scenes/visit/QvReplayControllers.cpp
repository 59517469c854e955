/*
 * Fetches a recorded combat, rebuilds its base and plays the record back under a HUD. The loading
 * controller waits for both the answer and a minimum time, then hands the answer to the replay
 * controller. That one keeps its own copy, so a retry can rebuild everything without a new
 * request; it imports the record, switches the replay manager to playback and drives logic and
 * world with scaled time. Button clicks, speed changes and the end of the replay pass between HUD
 * and controller as notifications, so both must be registered before playback starts.
 */
#include "scenes/visit/QvReplayControllers.h"

#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/actions/EngAction.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "logic/combat/QvCombatHQ.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvReplayManager.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacterManager.h"
#include "scenes/combat/QvHUDCombat.h"
#include "scenes/flow/QvSceneFlow.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvProgressBar.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "world/map/QvMainTouchController.h"
#include "world/map/QvWorldRender.h"
#include "world/media/QvSoundSystem.h"

namespace {

namespace n = QvSceneNotifications;

QvSharedInstanceManager* services() { return QvSharedInstanceManager::sharedInstance(); }

QvCombatSystem* combatSystem() { return QvVelkLogic::getInstance()->getCombatSystem(); }

// Null while there is no combat system, so callers check the result before use.
QvReplayManager* replayManager() {
    QvCombatSystem* combat = combatSystem();
    return combat != nullptr ? combat->getReplayManager() : nullptr;
}

int readNumber(const rapidjson::Value& object, const char* key) {
    int32_t value = 0;
    QvJSONReadUtil::readNumber(object, key, value);
    return value;
}

std::string readText(const rapidjson::Value& object, const char* key) {
    std::string value;
    QvJSONReadUtil::readString(object, key, value);
    return value;
}

// The system-message layer on the UI root, added once per scene.
void ensureSystemMessages(eng::Node* ui) {
    // Looks for the layer by type, because a retry runs onInit again on the same UI root and would
    // otherwise add a second one.
    for (eng::Node* child : ui->getChildren()) {
        if (dynamic_cast<QvSystemMessage*>(child) != nullptr) {
            return;
        }
    }
    if (QvSystemMessage* messages = QvUILoader::loadSystemMessage("UI/QvSystemMessage.ccbi")) {
        ui->addChild(messages, QvUIManager::kZOrderSystemMessage);
    }
}

}  // namespace

// Replay loading step

QvReplayLoadingController::~QvReplayLoadingController() {
    // A timer still pending here would call _onTimerEnd on a destroyed object.
    eng::Director::get()->getScheduler()->unscheduleAllForTarget(this);
}

void QvReplayLoadingController::onInit() {
    QvUIManager::ShowLoadingUI("Replaying_Text");
    // The request and the timer start together and may finish in either order; both end in
    // _tryNextScene.
    QvSceneFlow::send("show_combat_replay.php", "cid", _cid, this,
                      qv_remoteapi_selector(QvReplayLoadingController::_onReplayDataReceived));
    eng::Director::get()->getScheduler()->scheduleOnce(eng_schedule_selector(QvReplayLoadingController::_onTimerEnd),
                                                       this, kMinLoadingTime);
}

void QvReplayLoadingController::_onTimerEnd(float) {
    _timerDone = true;
    _tryNextScene();
}

void QvReplayLoadingController::onUninit() {
    // The answer can still arrive after this step is left. The flag makes _onReplayDataReceived
    // drop it before acceptAnswerOrGoHome could change the scene on behalf of a step that is over.
    _left = true;
    eng::Director::get()->getScheduler()->unscheduleAllForTarget(this);
}

void QvReplayLoadingController::_onReplayDataReceived(int status, rapidjson::Document& answer) {
    if (_left) {
        return;
    }
    // A refused answer sets no flag, so the timer's later call to _tryNextScene opens nothing.
    if (!QvSceneFlow::acceptAnswerOrGoHome(status, answer)) {
        return;
    }
    // Copied because the next scene may have to wait for the timer, long after this callback has
    // returned.
    QvJSONFileUtil::copy(answer, _answer);
    _answerReceived = true;
    _tryNextScene();
}

// Called from both sides; the first caller finds the other flag unset and returns, the second
// opens the replay. An early answer simply waits in _answer.
void QvReplayLoadingController::_tryNextScene() {
    if (!_answerReceived || !_timerDone) {
        return;
    }
    // Cleared before the scene is replaced, so another call cannot open a second replay.
    _answerReceived = false;
    _timerDone = false;
    if (auto* replay = QvSceneFlow::replaceBySceneOf<QvReplayController>(eSceneType_Replay)) {
        // The data has to arrive before the new controller's onInit runs, since onInit treats a
        // document that is not an object as an invalid replay.
        replay->setData(_answer);
    }
}

// Replay

QvReplayController::~QvReplayController() {
    eng::NotificationCenter::get()->removeAllObservers(this);
    eng::Director::get()->getScheduler()->unscheduleAllForTarget(this);
    qvAssignRetained(_hud, nullptr);
}

void QvReplayController::setData(const rapidjson::Value& document) { QvJSONFileUtil::copy(document, _document); }

// Reports the error and leaves the scene only once the dialog is answered: its callback,
// _onReplayFailed, goes home.
void QvReplayController::_fail(const char* textSID, const char* titleSID) {
    QvUIManager::ShowTextDialogConfirm(QvTableUtil::getString(textSID), QvTableUtil::getString(titleSID), this,
                                       eng_callfuncN_selector(QvReplayController::_onReplayFailed), nullptr, nullptr);
}

void QvReplayController::onInit() {
    // Stops before any observer, HUD or world is set up. _play is not scheduled either, so update
    // stays idle behind the dialog.
    if (!_document.IsObject()) {
        _fail("Error_Replay_Invalid_Text", "Error_Replay_Invalid_Title");
        return;
    }
    QvSceneFlow::applyTargetBase(_document);
    // Mark 0 and an empty name stand when the answer has no "user" object; the attacker's values
    // below work the same way with "combat".
    int defenderMark = 0;
    std::string defenderName;
    if (const rapidjson::Value* user = QvJSONReadUtil::member(_document, "user"); user != nullptr && user->IsObject()) {
        defenderMark = readNumber(*user, "clan_mark");
        defenderName = readText(*user, "clan_name");
    }
    int attackerMark = 0;
    std::string attackerName;
    if (const rapidjson::Value* combat = QvJSONReadUtil::member(_document, "combat");
        combat != nullptr && combat->IsObject()) {
        attackerMark = readNumber(*combat, "attacker_clan_mark");
        attackerName = readText(*combat, "attacker_clan_name");
    }

    // onUninit leaves the HUD in place, so on a retry the old one is still here and has to go
    // before a new one is loaded.
    if (_hud != nullptr) {
        _hud->removeFromParentAndCleanup(true);
        qvAssignRetained(_hud, nullptr);
    }
    if (eng::Node* ui = QvUIManager::getUINode()) {
        ensureSystemMessages(ui);
        if (QvHUDReplay* hud = QvUILoader::load<QvHUDReplay>(QvHUDReplay::kLayoutFile)) {
            const eng::Size size = ui->getContentSize();
            hud->setPosition(eng::Point(size.width / 2, size.height / 2));
            ui->addChild(hud);
            qvAssignRetained(_hud, hud);
        }
    }
    eng::NotificationCenter* centre = eng::NotificationCenter::get();
    // onUninit removes these three by name; without that, a retry would register them a second
    // time.
    centre->addObserver(this, eng_callfuncO_selector(QvReplayController::_onExitButtonClicked),
                        n::kOnHUDReplayExitButtonClicked);
    centre->addObserver(this, eng_callfuncO_selector(QvReplayController::_onReplaySpeedChanged),
                        n::kOnHUDReplaySpeedChanged);
    centre->addObserver(this, eng_callfuncO_selector(QvReplayController::_onRetryButtonClicked),
                        n::kOnHUDReplayRetryButtonClicked);

    QvSharedInstanceManager* r = services();
    QvWorldRender* world = r->worldRender;
    world->clearWorld();
    world->initWorld(QvWorldRender::kGameModeReplay);
    // The world is shared and keeps its parent through a retry. Testing the parent adds world and
    // touch controller once, on the first pass.
    if (world->getParent() == nullptr) {
        getScene()->addChild(world, 2, 2);
        if (QvMainTouchController* touch = QvMainTouchController::create()) {
            touch->setBuildingSelectable(false);
            getScene()->addChild(touch, 1, 1);
        }
    }
    r->mapSystem->prepareForBattle();
    world->setOnBattle(false);

    QvVelkLogic* logic = QvVelkLogic::getInstance();
    logic->onCombatReady(0, true, true);
    // Fetched after onCombatReady and used without a null check, so this relies on the combat
    // system existing by then. Marks and names are set before onCombatStart.
    QvCombatSystem* combat = logic->getCombatSystem();
    combat->setAttackerClanMark(attackerMark);
    combat->setAttackerClanName(attackerName);
    combat->setDefenderClanMark(defenderMark);
    combat->setDefenderClanName(defenderName);
    logic->onCombatStart();

    std::string record;
    // If "replay" cannot be read, the import below works on whatever _replayData already holds.
    if (QvJSONReadUtil::readString(_document, "replay", record)) {
        setReplayData(record);
    }
    if (QvReplayManager* replay = combat->getReplayManager()) {
        // A failed import returns before playback mode is set and _play is scheduled, so nothing
        // moves while the dialog is open. The exit button already works, as its observer is
        // registered above.
        if (!replay->importReplayData(_replayData)) {
            _fail("Error_Replay_Ver_Text", "Error_Replay_Ver_Title");
            return;
        }
        replay->setMode(QvReplayManager::kModePlayback);
    }
    world->doIntroCameraEffect();
    // Until _play runs, update returns at once, which leaves the intro camera effect time before
    // the first tick.
    eng::Director::get()->getScheduler()->scheduleOnce(eng_schedule_selector(QvReplayController::_play), this,
                                                       kStartDelay);
    if (const stGlobalTable* global = QvTableUtil::getGlobal(); global != nullptr && r->soundSystem != nullptr) {
        r->soundSystem->playBGM(global->bgm_defense, true);
    }
}

void QvReplayController::_play(float) { _playing = true; }

void QvReplayController::update(float dt) {
    if (!_playing) {
        return;
    }
    // Elapsed time, logic and world get the same scaled step and so stay together: at speed 4 a
    // frame of 0.02 s advances each by 0.08 s.
    const float scaled = dt * static_cast<float>(_speed);
    _elapsed += scaled;
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    logic->update(scaled);
    services()->worldRender->update(scaled);
    const QvReplayManager* replay = replayManager();
    // Without a replay manager the total is 0, so the first frame that takes any time ends the
    // replay.
    const float total = replay != nullptr ? static_cast<float>(replay->getTotalTick()) : 0.0f;
    // Only past the last tick: the record's final ticks still play.
    if (_elapsed / QvVelkLogic::kTick > total) {
        eng::NotificationCenter::get()->postNotification(n::kOnReplayFinish);
        logic->onCombatEnd();
        // Makes the end happen once; later frames return at the top until a retry starts playback
        // again.
        _playing = false;
    }
}

void QvReplayController::_onReplaySpeedChanged(eng::Object* payload) {
    // A missing payload or one of another type leaves the speed as it is.
    if (auto* message = dynamic_cast<MSG_onHUDReplaySpeedChanged*>(payload)) {
        _speed = message->getspeed();
    }
}

// Resets what onUninit does not touch, then tears down and sets up again from the kept _document.
// The speed returns to 1 because the HUD that onInit loads also starts at the 1X caption.
void QvReplayController::_onRetryButtonClicked(eng::Object*) {
    _elapsed = 0.0f;
    _playing = false;
    _speed = 1;
    onUninit();
    onInit();
}

void QvReplayController::onUninit() {
    eng::NotificationCenter* centre = eng::NotificationCenter::get();
    for (const char* name :
         {n::kOnHUDReplayExitButtonClicked, n::kOnHUDReplaySpeedChanged, n::kOnHUDReplayRetryButtonClicked}) {
        centre->removeObserver(this, name);
    }
    // Cancels a start that is still pending; otherwise a retry during the delay would begin too
    // early, or playback would start after the scene was left.
    eng::Director::get()->getScheduler()->unschedule(eng_schedule_selector(QvReplayController::_play), this);
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    // After a replay that ran to its end this is the second onCombatEnd, as update has already
    // called it once.
    logic->onCombatEnd();
    QvSharedInstanceManager* r = services();
    r->worldRender->clearWorld();
    r->gameData->clearAllBuilding();
    r->characterManager->clearCharacter();
    if (QvReplayManager* replay = replayManager()) {
        // The replay manager was put into playback by onInit; it goes back to recording here, so
        // the mode does not outlast the replay.
        replay->setMode(QvReplayManager::kModeRecord);
    }
    logic->update(0.0f);
}

void QvReplayController::_onExitButtonClicked(eng::Object*) { QvSceneFlow::goHome(); }

void QvReplayController::_onReplayFailed(eng::Object*) { QvSceneFlow::goHome(); }

// Replay HUD

QvHUDReplay::QvHUDReplay() {
    // Registered for the object's whole life, not just while it is on screen; the destructor
    // removes both.
    eng::NotificationCenter* centre = eng::NotificationCenter::get();
    centre->addObserver(this, eng_callfuncO_selector(QvHUDReplay::_onChangeCombatAccomplish),
                        n::kOnChangeCombatAccomplish);
    centre->addObserver(this, eng_callfuncO_selector(QvHUDReplay::_onReplayFinish), n::kOnReplayFinish);
}

QvHUDReplay::~QvHUDReplay() {
    eng::NotificationCenter::get()->removeAllObservers(this);
    qvAssignRetained(_textTime, nullptr);
    qvAssignRetained(_destroyRate, nullptr);
    qvAssignRetained(_textDestroyRate, nullptr);
    for (eng::Node*& crown : _crowns) {
        qvAssignRetained(crown, nullptr);
    }
    qvAssignRetained(_btnExit, nullptr);
    qvAssignRetained(_btnRetry, nullptr);
    qvAssignRetained(_btnSpeed, nullptr);
    qvAssignRetained(_textSpeed, nullptr);
    qvAssignRetained(_bg, nullptr);
}

bool QvHUDReplay::init() { return eng::Layer::init(); }

bool QvHUDReplay::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textTime") return qvBindMember(_textTime, node);
    if (name == "kCombatDestroyRate") return qvBindMember(_destroyRate, node);
    if (name == "textDestroyRate") return qvBindMember(_textDestroyRate, node);
    if (name == "btnExit") return qvBindMember(_btnExit, node);
    if (name == "btnRetry") return qvBindMember(_btnRetry, node);
    if (name == "btnSpeed") return qvBindMember(_btnSpeed, node);
    if (name == "textSpeed") return qvBindMember(_textSpeed, node);
    if (name == "kBG") return qvBindMember(_bg, node);
    for (int i = 0; i < 3; ++i) {
        if (name == "kCrown" + std::to_string(i + 1)) {
            return qvBindMember(_crowns[i], node);
        }
    }
    return false;
}

// Uses the same names as onAssignLayoutMember, so a new member has to be added in both places.
// Null means either an unknown name or a node that was not bound.
eng::Node* QvHUDReplay::getMember(const std::string& name) const {
    const struct {
        const char* name;
        eng::Node* node;
    } members[] = {{"textTime", _textTime},
                   {"kCombatDestroyRate", _destroyRate},
                   {"textDestroyRate", _textDestroyRate},
                   {"kCrown1", _crowns[0]},
                   {"kCrown2", _crowns[1]},
                   {"kCrown3", _crowns[2]},
                   {"btnExit", _btnExit},
                   {"btnRetry", _btnRetry},
                   {"btnSpeed", _btnSpeed},
                   {"textSpeed", _textSpeed},
                   {"kBG", _bg}};
    for (const auto& member : members) {
        if (name == member.name) {
            return member.node;
        }
    }
    return nullptr;
}

void QvHUDReplay::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    for (eng::LabelBMFont* label : {_textTime, _textDestroyRate, _textSpeed}) {
        if (label != nullptr) {
            label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
    }
    if (_destroyRate != nullptr) {
        // A starting value that lasts until the first update with a replay manager puts in the
        // real rate.
        _destroyRate->setPercent(50.0f);
    }
    if (_textDestroyRate != nullptr) {
        std::string text = QvTableUtil::getString("Battle_Damage");
        QvStringUtil::findAndReplace(text, "{num}", "0");
        _textDestroyRate->setString(text);
    }
    for (eng::Node* crown : _crowns) {
        if (crown != nullptr) {
            crown->setVisible(false);
        }
    }
    if (_textSpeed != nullptr) {
        _textSpeed->setString(QvTableUtil::getString("Button_Play1X"));
    }
    const struct {
        QvButton* button;
        eng::SEL_CallFuncN handler;
    } buttons[] = {{_btnExit, eng_callfuncN_selector(QvHUDReplay::_onClickExitButton)},
                   {_btnSpeed, eng_callfuncN_selector(QvHUDReplay::_onClickSpeedButton)},
                   {_btnRetry, eng_callfuncN_selector(QvHUDReplay::_onClickRetryButton)}};
    for (const auto& b : buttons) {
        if (b.button != nullptr) {
            b.button->m_pkCallbackTarget = this;
            b.button->m_pfnCallback = b.handler;
        }
    }
    // The retry button and kBG stay hidden until _onReplayFinish shows them.
    if (_btnRetry != nullptr) {
        _btnRetry->setVisible(false);
    }
    if (_bg != nullptr) {
        _bg->setVisible(false);
    }
    scheduleUpdate();
}

void QvHUDReplay::update(float) {
    QvCombatSystem* combat = combatSystem();
    const QvReplayManager* replay = replayManager();
    if (combat == nullptr || replay == nullptr) {
        return;
    }
    if (_textTime != nullptr) {
        // Truncated toward zero: one tick past the end still shows 0.
        const auto left =
            static_cast<int>(static_cast<float>(replay->getTotalTick() - combat->getTickCount()) * QvVelkLogic::kTick);
        _textTime->setString(QvTimeUtil::getDHMSTimeString(static_cast<uint32_t>(left > 0 ? left : 0)));
    }
    // With neither widget bound, the shield notices further down are skipped too.
    if (_textDestroyRate == nullptr && _destroyRate == nullptr) {
        return;
    }
    const float percent = QvHUDCombat::destroyRate();
    if (_destroyRate != nullptr && _destroyRate->getPercent() != percent) {
        _destroyRate->setPercent(percent);
    }
    if (_textDestroyRate != nullptr) {
        std::string text = QvTableUtil::getString("Battle_Damage");
        // The cast cuts the fraction off, so 99.9 still reads 99 and 100 appears only once the
        // rate gets there.
        QvStringUtil::findAndReplace(text, "{num}", std::to_string(static_cast<int>(percent)));
        _textDestroyRate->setString(text);
    }
    // Mode 3 posts no shield notices, but _lastPercent moves on all the same. It must be updated
    // after the call, which compares the previous frame's rate with this one.
    if (replay->getFindEnemyMode() != 3) {
        QvHUDCombat::postShieldNotices(_lastPercent, percent);
    }
    _lastPercent = percent;
}

void QvHUDReplay::_onChangeCombatAccomplish(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onChange_CombatAccomplish*>(payload);
    if (message == nullptr) {
        return;
    }
    const int grade = message->getgrade();
    // Keeps _crowns[grade - 1] inside the array. Grade 2, for example, shows the first two crowns,
    // hides the third and makes the second swell to double size and back.
    if (grade < 1 || grade > 3) {
        return;
    }
    for (int i = 0; i < 3; ++i) {
        if (_crowns[i] != nullptr) {
            _crowns[i]->setVisible(i < grade);
        }
    }
    if (eng::Node* crown = _crowns[grade - 1]) {
        crown->runAction(
            eng::Sequence::createWithTwoActions(eng::ScaleTo::create(0.1f, 2.0f), eng::ScaleTo::create(0.3f, 1.0f)));
    }
}

void QvHUDReplay::_onReplayFinish(eng::Object*) {
    if (_btnRetry != nullptr) {
        // kBG appears only along with the retry button; a layout without that button gets neither.
        _btnRetry->setVisible(true);
        if (_bg != nullptr) {
            _bg->setVisible(true);
        }
    }
}

void QvHUDReplay::_onClickRetryButton(eng::Object*) {
    if (_btnRetry != nullptr) {
        _btnRetry->setVisible(false);
    }
    eng::NotificationCenter::get()->postNotification(n::kOnHUDReplayRetryButtonClicked);
}

void QvHUDReplay::_onClickExitButton(eng::Object*) {
    eng::NotificationCenter::get()->postNotification(n::kOnHUDReplayExitButtonClicked);
}

// Cycles 1, 2, 4 and back to 1; any other value also falls back to 1, which is why the caption
// starts as 1X.
void QvHUDReplay::_onClickSpeedButton(eng::Object*) {
    const char* caption = "Button_Play1X";
    if (_speed == 1) {
        _speed = 2;
        caption = "Button_Play2X";
    } else if (_speed == 2) {
        _speed = 4;
        caption = "Button_Play4X";
    } else {
        _speed = 1;
    }
    if (_textSpeed != nullptr) {
        _textSpeed->setString(QvTableUtil::getString(caption));
    }
    auto* message = new MSG_onHUDReplaySpeedChanged();
    // Hands the new message to the autorelease pool, so nothing here has to release it after the
    // post. The speed is set before posting because observers read it from the payload.
    message->autorelease();
    message->setspeed(_speed);
    eng::NotificationCenter::get()->postNotification(n::kOnHUDReplaySpeedChanged, message);
}
