/*
 * Stages a small defence on the home base, then sends the player into a tutorial battle and waits
 * for the return, in sub-steps 0 to 7. Entering 1 deploys an invader, onTroopDeployed adjusts it,
 * and the report of its fall leads to 2, which ends the combat. Dialog buttons and clicks carry
 * the chain from there to 5, which replaces the scene. The last moves come from scene
 * notifications, so this object has to outlive the scene it started in.
 */
#include "progress/steps/QvTutorialStep2.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/map/QvMapSystem.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "logic/units/QvCharacter.h"
#include "logic/units/QvCharacterManager.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "progress/tutorial/QvTutorialDialog.h"
#include "scenes/menu/QvFindEnemyScene.h"
#include "world/map/QvWorldRender.h"
#include "world/media/QvSoundSystem.h"
#include "world/render/QvCharacterRender.h"
#include "world/widgets/QvWidgetHP.h"

namespace {

QvSharedInstanceManager* services() { return QvSharedInstanceManager::sharedInstance(); }

}  // namespace

// The step can be destroyed in 1, while the camera still follows the invader, so the follow is
// cleared here as well as in _onTutorTroopFall.
QvTutorialStep2::~QvTutorialStep2() { _setCameraFollowNode(nullptr); }

void QvTutorialStep2::_addNotifications() {
    QvITutorialStep::_addNotifications();
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep2::_onTutorDlgBtnClicked),
                   qvprogress::kOnTutorDlg_BtnClicked);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep2::_onTutorTroopFall), qvprogress::kOnTutorTroopFall);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep2::_onCombatSceneOpen), qvprogress::kOnCombatSceneOpen);
    c->addObserver(this, eng_callfuncO_selector(QvTutorialStep2::_onMainSceneOpen), qvprogress::kOnMainSceneOpne);
}

void QvTutorialStep2::_removeNotifications() {
    eng::NotificationCenter* c = eng::NotificationCenter::get();
    for (const char* name : {qvprogress::kOnTutorDlg_BtnClicked, qvprogress::kOnTutorTroopFall,
                             qvprogress::kOnCombatSceneOpen, qvprogress::kOnMainSceneOpne}) {
        c->removeObserver(this, name);
    }
    QvITutorialStep::_removeNotifications();
}

// The order matters: onCombatStart has to come before deployTroop, because the last argument
// leaves the deploy unforced and such a deploy is dropped outside a combat. The counter is set to
// 1 first, so that the invader's fall finds it ready. Touch stays off until sub-step 2 turns it on
// again.
void QvTutorialStep2::_stageDefence() {
    _closeTutorDlg(false);
    _setTouchEnable(false);
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    if (logic->getMapSystem() != nullptr) {
        logic->getMapSystem()->prepareForBattle();
    }
    if (QvWorldRender* w = services()->worldRender) {
        w->setOnBattle(true);
    }
    logic->onCombatStart();
    _troopCounter = 1;
    if (QvCombatSystem* combat = logic->getCombatSystem()) {
        combat->deployTroop(kInvaderType, kInvaderLevel, QvCombatSystem::eDeployFlag::eAttacker,
                            QvTile(kInvaderX, kInvaderY), false);
    }
    // Music is optional here: without a sound system or the global table the defence runs on
    // silently.
    const stGlobalTable* global = QvTableUtil::getGlobal();
    if (services()->soundSystem != nullptr && global != nullptr) {
        services()->soundSystem->playBGM(global->bgm_defense, true);
    }
}

void QvTutorialStep2::_update() {
    switch (_getSubStep()) {
        case 0:
            if (QvTutorialDialog* dlg = _openTalk(Invador, "Tuto_Talk_07", false)) {
                // 0 and 4 show the dialog's button because _onTutorDlgBtnClicked, not a click on
                // the box, moves them on.
                dlg->setBtnVisible(true);
            }
            break;
        case 1:
            _stageDefence();
            break;
        case 2:
            // Takes back what _stageDefence set up: touch, the combat and the world's battle
            // state. Touch has to return before the talk, which waits for a click.
            _setTouchEnable(true);
            QvVelkLogic::getInstance()->onCombatEnd();
            if (QvWorldRender* w = services()->worldRender) {
                w->setOnBattle(false);
            }
            _openTalk(Lady1, "Tuto_Talk_08", false);
            break;
        case 3: {
            _openTalk(Lady1, "Tuto_Talk_09", false);
            // A copy: a repair may change the map.
            const QvGameData::BuildingMap buildings = services()->gameData != nullptr
                                                          ? services()->gameData->getBuildingMapConst()
                                                          : QvGameData::BuildingMap();
            for (const auto& [bid, building] : buildings) {
                if (building != nullptr) {
                    building->fix();
                }
            }
            break;
        }
        case 4:
            // The fall handler counts in 1 only, so this value serves getTroopCounter and doesn't
            // move the chain.
            _troopCounter = kVillageTroopCount;
            if (QvCombatSystem* combat = QvVelkLogic::getInstance()->getCombatSystem()) {
                // Forced: the staged combat has ended, and an unforced deploy
                // outside a combat is dropped.
                for (int i = 0; i < kVillageTroopCount; ++i) {
                    combat->deployTroop(kVillageTroopType, kVillageTroopLevel, QvCombatSystem::eDeployFlag::eVillage,
                                        QvTile(kVillageTroopX, kVillageTroopY), true);
                }
            }
            if (QvTutorialDialog* dlg = _openTalk(Lady1, "Tuto_Talk_10", false)) {
                dlg->setBtnVisible(true);
            }
            break;
        case 5:
            _closeTutorDlg(true);
            // The mode is stored before the scene is created, so whatever the scene reads while it
            // is being built already finds the tutorial mode.
            if (services()->gameData != nullptr) {
                services()->gameData->setFindEnemyMode(QvFindEnemyInfo::eFindEnemyMode_Tutorial2);
            }
            eng::Director::get()->replaceScene(QvFindEnemyScene::createScene());
            break;
        case 6: {
            bool isNew = false;
            if (QvTutorialDialog* hand = _openTutorDlg(Hand, false, isNew)) {
                hand->setInput(false);
            }
            break;
        }
        case 7:
            eng::NotificationCenter::get()->postNotification(qvprogress::kOnChange_TutorialStep);
            break;
        default:
            break;
    }
}

// Works in 1 only, so the five village troops deployed in 4 keep their normal speed and hit
// points. A missing view merely leaves the camera without a target and the bar untouched; a
// missing troop or table row ends the changes at that point.
void QvTutorialStep2::onTroopDeployed(int16_t tid) {
    if (_getSubStep() != 1) {
        return;
    }
    QvWorldRender* w = services()->worldRender;
    QvCharacterRender* view = w != nullptr ? w->getCharacter(tid) : nullptr;
    _setCameraFollowNode(view);
    QvVelkLogic* logic = QvVelkLogic::getInstance();
    QvCharacter* troop =
        logic->getCharacterManager() != nullptr ? logic->getCharacterManager()->getCharacter(tid) : nullptr;
    if (troop == nullptr) {
        return;
    }
    troop->setMoveSpeed(troop->getMoveSpeed() * kInvaderSpeedFactor);
    const stTroopTable* row =
        logic->getTable() != nullptr ? logic->getTable()->getTroop(troop->getTType(), troop->getTLevel()) : nullptr;
    if (row == nullptr) {
        return;
    }
    // The share is taken from the table row, not from the troop's current hit points, and the
    // fraction is cut off: a row with 101 gives 40.4, stored as 40. The bar gets the same number
    // as its maximum, so the weakened invader starts with a full bar.
    const auto hp = static_cast<int16_t>(static_cast<float>(row->hp) * kInvaderHPShare);
    troop->setHP(hp);
    if (QvWidgetHP* bar = view != nullptr ? QvWidgetHP::getFrom(view, QvCharacterRender::kWidgetHPTag) : nullptr) {
        bar->setMaxHP(hp);
    }
}

void QvTutorialStep2::_onTutorDlgBtnClicked(eng::Object*) {
    if (_getSubStep() == 0 || _getSubStep() == 4) {
        _setSubStep(_getSubStep() + 1);
    }
}

// In 6 a click only closes the hand dialog. The sub-step stays, because the chain moves on when
// the main scene opens.
void QvTutorialStep2::_onTutorDlgClicked(eng::Object*) {
    if (_getSubStep() == 2 || _getSubStep() == 3) {
        _setSubStep(_getSubStep() + 1);
    } else if (_getSubStep() == 6) {
        _closeTutorDlg(true);
    }
}

void QvTutorialStep2::_onTutorTroopFall(eng::Object*) {
    if (_getSubStep() != 1) {
        return;
    }
    // The value before the decrement is tested: with one invader it is 1, so the first fall ends
    // the defence. The camera lets go before 2 begins, as the fallen troop's view need not last.
    const int before = _troopCounter--;
    if (before <= 1) {
        _setCameraFollowNode(nullptr);
        _setSubStep(2);
    }
}

void QvTutorialStep2::_onCombatSceneOpen(eng::Object*) {
    if (_getSubStep() == 5) {
        _setSubStep(6);
    }
}

// Counts only after the combat scene has opened and led to 6; a main scene opening earlier is
// ignored.
void QvTutorialStep2::_onMainSceneOpen(eng::Object*) {
    if (_getSubStep() == 6) {
        _setSubStep(7);
    }
}
