/*
 * Runs a visit as two scenes in a row. The loading step sends the request and starts a timer; when
 * both are done it opens the visit scene and hands it the army, while the rest of the answer
 * travels through the shared game data. The visit scene then builds the world view from that data,
 * adds troops, citizens and their controllers, and drives view and logic every frame. The HUD
 * reads the target player from the same data and reports its exit button by a notification, on
 * which the scene goes home and clears what it shared.
 */
#include "scenes/visit/QvVisitControllers.h"

#include "base/buildings/QvWorkerController.h"
#include "core/QvSharedInstanceManager.h"
#include "core/files/QvJSONFileUtil.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "logic/QvUtil.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacterManager.h"
#include "scenes/flow/QvSceneFlow.h"
#include "scenes/flow/QvSceneNotifications.h"
#include "scenes/home/QvHomeControllers.h"
#include "ui/dialogs/QvUIManager.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "world/map/QvMainTouchController.h"
#include "world/map/QvWorldRender.h"

namespace {

QvSharedInstanceManager* services() { return QvSharedInstanceManager::sharedInstance(); }

int readMember(const rapidjson::Value& object, const char* key) {
    int32_t value = 0;
    // value starts at 0, so a key that readNumber leaves unset reads as 0; for "cnt" that means no
    // troops.
    QvJSONReadUtil::readNumber(object, key, value);
    return value;
}

}  // namespace

// Visit loading step

QvVisitLoadingController::~QvVisitLoadingController() {
    // The scheduler is keyed by this object's address, so a timer still waiting must go before the
    // object does, even if onUninit was not called.
    eng::Director::get()->getScheduler()->unscheduleAllForTarget(this);
}

void QvVisitLoadingController::onInit() {
    QvUIManager::ShowLoadingUI("Visiting_Text");
    const auto callback = qv_remoteapi_selector(QvVisitLoadingController::_onVisitResponse);
    if (_visitTargetType == eVisitTarget_Enemy) {
        QvSceneFlow::send("visit_enemy.php", "target_uid", _uid, this, callback);
    } else if (_visitTargetType == eVisitTarget_Friend) {
        QvSceneFlow::send("visit_friend.php", "target_uid", _uid, this, callback);
    } else {
        // Nothing to load: no way out but home.
        QvSceneFlow::goHome();
        // Returning here keeps the timer from being started for a visit that has no request behind
        // it.
        return;
    }
    // The timer runs beside the request, not after it: an answer at 0.5 s waits until 2 s, an
    // answer at 3 s opens the visit at once.
    eng::Director::get()->getScheduler()->scheduleOnce(eng_schedule_selector(QvVisitLoadingController::_onTimerEnd),
                                                       this, kMinLoadingTime);
}

void QvVisitLoadingController::_onTimerEnd(float) {
    _timerDone = true;
    _tryNextScene();
}

void QvVisitLoadingController::onUninit() {
    _left = true;
    eng::Director::get()->getScheduler()->unscheduleAllForTarget(this);
}

void QvVisitLoadingController::_onVisitResponse(int status, rapidjson::Document& answer) {
    // By now another scene may be using the shared game data, so a late answer must not be written
    // into it.
    if (_left) {
        return;
    }
    if (!QvSceneFlow::acceptAnswerOrGoHome(status, answer)) {
        // _answerKept stays false, so the timer running out cannot open a visit after a refused
        // answer.
        return;
    }
    QvSceneFlow::applyTargetBase(answer);
    QvGameData* data = services()->gameData;
    if (const rapidjson::Value* allied = QvJSONReadUtil::member(answer, "army_allied");
        allied != nullptr && allied->IsArray()) {
        data->updateTargetAlliedArmyInfoFromJSON(*allied);
    }
    if (const rapidjson::Value* working = QvJSONReadUtil::member(answer, "working_bid");
        working != nullptr && working->IsArray()) {
        data->updateWorkingStateFromJSON(*working);
    }
    if (const rapidjson::Value* army = QvJSONReadUtil::member(answer, "army"); army != nullptr) {
        // The answer belongs to the caller, so the army is copied to outlast this call. Without an
        // "army" member _army stays null, and setArmyData then ignores it.
        QvJSONFileUtil::copy(*army, _army);
    }
    _answerKept = true;
    _tryNextScene();
}

// Called from both the answer and the timer; whichever comes second passes the check. Clearing the
// two flags first makes the scene change happen once.
void QvVisitLoadingController::_tryNextScene() {
    if (!_answerKept || !_timerDone) {
        return;
    }
    _answerKept = false;
    _timerDone = false;
    if (auto* visit = QvSceneFlow::replaceBySceneOf<QvVisitController>(eSceneType_Visit)) {
        // The army has to be in place before the new scene's onInit runs, because _addTroops reads
        // it there.
        visit->setArmyData(_army);
    }
}

// Visit

QvVisitController::~QvVisitController() {
    eng::NotificationCenter::get()->removeAllObservers(this);
    qvAssignRetained(_alliedTroops, nullptr);
    qvAssignRetained(_workers, nullptr);
}

void QvVisitController::setArmyData(const rapidjson::Value& army) {
    if (army.IsArray()) {
        QvJSONFileUtil::copy(army, _army);
    }
}

void QvVisitController::onInit() {
    eng::NotificationCenter::get()->addObserver(this, eng_callfuncO_selector(QvVisitController::_onExitVisitClicked),
                                                QvSceneNotifications::kOnClick_ExitVisit);
    if (eng::Node* ui = QvUIManager::getUINode()) {
        if (QvHUDVisit* hud = QvUILoader::load<QvHUDVisit>(QvHUDVisit::kLayoutFile)) {
            const eng::Size size = ui->getContentSize();
            hud->setPosition(eng::Point(size.width / 2, size.height / 2));
            ui->addChild(hud);
        }
    }
    QvSharedInstanceManager* r = services();
    QvWorldRender* world = r->worldRender;
    QvScene* layer = getScene();
    world->clearWorld();
    world->initWorld(QvWorldRender::kGameModeVisit);
    // The world view is shared by the scenes and may still hang under an earlier one; it has to
    // leave that parent before it is added to this layer.
    if (world->getParent() != nullptr) {
        world->removeFromParentAndCleanup(false);
    }
    layer->addChild(world, 2, 2);
    r->mapSystem->prepareForBattle();
    world->setOnBattle(false);
    if (QvMainTouchController* touch = QvMainTouchController::create()) {
        // The base is another player's, so its buildings cannot be selected; the touch controller
        // is still added to the layer.
        touch->setBuildingSelectable(false);
        layer->addChild(touch, 1, 1);
    }
    world->doIntroCameraEffect();
    // Troops and citizens are placed from the buildings on the map, so this has to follow
    // prepareForBattle.
    _addTroops();
    qvAssignRetained(_alliedTroops, QvAlliedTroopController::create(true));
    qvAssignRetained(_workers, QvWorkerController::create());
    _addCitizens();
}

void QvVisitController::_addTroops() {
    if (!_army.IsArray()) {
        return;
    }
    QvWorldRender* world = services()->worldRender;
    for (const rapidjson::Value& entry : _army.GetArray()) {
        if (!entry.IsObject()) {
            continue;
        }
        const auto type = static_cast<int8_t>(readMember(entry, "ttype"));
        const auto level = static_cast<int8_t>(readMember(entry, "tlevel"));
        const auto count = static_cast<int16_t>(readMember(entry, "cnt"));
        // Types 1 to 10 are placed as units. An entry of type 51, for example, is passed over
        // without ending the loop.
        if (type < 1 || type > 10) {
            continue;  // spells
        }
        // A count of 0 or less places nothing. A null troop is skipped and the loop goes on with
        // the next one.
        for (int i = 0; i < count; ++i) {
            if (const QvCharacter* troop = QvUtil::genRandomPosOnTroopTent(type, level)) {
                world->updateCharacter(troop);
            }
        }
    }
}

void QvVisitController::_addCitizens() {
    QvSharedInstanceManager* r = services();
    const QvIBuilding* townHall = r->mapSystem->getTownHouse();
    if (townHall == nullptr) {
        return;
    }
    // One citizen per town-hall level: level 3 gives three. Each is tied to the town hall by its
    // building id and shown in the view at once.
    for (int i = 0; i < townHall->getLevel(); ++i) {
        if (const QvCharacter* citizen = r->characterManager->addCitizen(townHall->getBID())) {
            r->worldRender->updateCharacter(citizen);
        }
    }
}

void QvVisitController::update(float dt) {
    // With the view first, a frame draws the units where the logic left them on the frame before;
    // swapping the two calls would change that.
    services()->worldRender->update(dt);
    QvVelkLogic::getInstance()->update(dt);
}

void QvVisitController::onUninit() {
    // The clan troops' controller is shut down while the buildings and characters still exist; the
    // shared state is cleared only afterwards, so that the next scene starts without this base.
    if (_alliedTroops != nullptr) {
        _alliedTroops->uninit();
    }
    eng::NotificationCenter::get()->removeObserver(this, QvSceneNotifications::kOnClick_ExitVisit);
    QvSharedInstanceManager* r = services();
    r->worldRender->clearWorld();
    r->gameData->clearAllBuilding();
    r->characterManager->clearCharacter();
}

void QvVisitController::_onExitVisitClicked(eng::Object*) { QvSceneFlow::goHome(); }

// Visit HUD

QvHUDVisit::~QvHUDVisit() {
    qvAssignRetained(_btnExit, nullptr);
    qvAssignRetained(_textLevel, nullptr);
    qvAssignRetained(_textNick, nullptr);
    qvAssignRetained(_textNickBG, nullptr);
    qvAssignRetained(_textCrown, nullptr);
}

bool QvHUDVisit::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "btnExit") return qvBindMember(_btnExit, node);
    if (name == "textLevel") return qvBindMember(_textLevel, node);
    if (name == "textNick") return qvBindMember(_textNick, node);
    if (name == "textNickBG") return qvBindMember(_textNickBG, node);
    if (name == "textCrown") return qvBindMember(_textCrown, node);
    return false;
}

void QvHUDVisit::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    if (_btnExit != nullptr) {
        _btnExit->m_pkCallbackTarget = this;
        _btnExit->m_pfnCallback = eng_callfuncN_selector(QvHUDVisit::onExitClicked);
    }
    for (eng::LabelBMFont* label : {_textLevel, _textCrown}) {
        if (label != nullptr) {
            label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
    }
}

void QvHUDVisit::onEnter() {
    eng::Layer::onEnter();
    QvSharedInstanceManager* r = services();
    const QvGameData* data = r->gameData;
    // Both nickname labels get the same text. The target's data must already be in the game data,
    // which the loading step sees to before this scene opens.
    for (eng::LabelTTF* nick : {_textNick, _textNickBG}) {
        if (nick != nullptr) {
            nick->setString(data->getTargetUserNickName());
        }
    }
    if (_textLevel != nullptr && r->table != nullptr) {
        _textLevel->setString(std::to_string(r->table->getLevelFromExp(data->getTargetUserExp())));
    }
    if (_textCrown != nullptr) {
        _textCrown->setString(std::to_string(data->getTargetUserCrown()));
    }
}

void QvHUDVisit::onExitClicked(eng::Object*) {
    // The HUD does not change the scene itself; QvVisitController observes this notification and
    // goes home.
    eng::NotificationCenter::get()->postNotification(QvSceneNotifications::kOnClick_ExitVisit);
}
