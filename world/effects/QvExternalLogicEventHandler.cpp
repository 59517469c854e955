/*
 * Receives the combat logic's callbacks and looks up by id the view, record or table row each one
 * concerns, then plays animations, effects and sounds on it and posts notifications for listeners
 * elsewhere. The small lookup helpers go through the shared instance registry on each call and
 * give null when a link in the chain is absent, so nearly every handler is a guarded lookup
 * followed by a few calls. Handlers that both use a view and report the event touch the view first
 * and post last. Where the base class is called, it runs before either.
 */
#include "world/effects/QvExternalLogicEventHandler.h"

#include <string>

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvBuildingMessages.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/media/EngTMXTiledMap.h"
#include "logic/combat/QvCombatSystem.h"
#include "logic/combat/QvVelkLogic.h"
#include "logic/tables/QvTable.h"
#include "logic/units/QvCharacterManager.h"
#include "progress/tutorial/QvITutorialStep.h"
#include "progress/tutorial/QvTutorialController.h"
#include "world/effects/QvEffect.h"
#include "world/effects/QvEffectManager.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldNotifications.h"
#include "world/map/QvWorldRender.h"
#include "world/media/QvSoundSystem.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvCharacterRender.h"

namespace {

constexpr int kTagDestroyScale = 3004;
constexpr int kTypeBoss = 14000;

QvSharedInstanceManager* registry() { return QvSharedInstanceManager::sharedInstance(); }

// Looked up anew on each call instead of being cached, so a world that is replaced or gone is
// noticed at the next event.
QvWorldRender* world() {
    QvSharedInstanceManager* r = registry();
    return r != nullptr ? r->worldRender : nullptr;
}

QvBuildingRender* buildingView(int16_t bid) {
    QvWorldRender* w = world();
    return w != nullptr ? w->getBuilding(bid) : nullptr;
}

QvCharacterRender* unitView(int16_t tid) {
    QvWorldRender* w = world();
    return w != nullptr ? w->getCharacter(tid) : nullptr;
}

QvEffectManager* effects() {
    QvSharedInstanceManager* r = registry();
    return r != nullptr ? r->effectManager : nullptr;
}

// Gives the mutable game data record, as robbing writes to it; the view of the same building comes
// from buildingView() and can be absent independently.
QvBuilding* record(int16_t bid) {
    QvSharedInstanceManager* r = registry();
    return r != nullptr && r->gameData != nullptr ? r->gameData->findBuilding(bid) : nullptr;
}

// Without a payload the listener learns only that something changed and has to read the new state
// itself.
void post(const char* name, eng::Object* payload = nullptr) {
    eng::NotificationCenter::get()->postNotification(name, payload);
}

// The new message is autoreleased, so a handler fills and posts it without releasing it. A
// listener that needs it beyond the pool's next drain has to retain it.
template <class T>
T* payload() {
    T* p = new T();
    p->autorelease();
    return p;
}

// Table columns mark "no effect" either by an empty string or by the word "None"; both must be
// kept from reaching createEffect as a layout name.
bool isEffectName(const std::string& name) { return !name.empty() && name != "None"; }

// Adds `effect` to `view`'s parent at the view's position plus `offset`, with
// the view's z-order.
void placeBeside(eng::Node* view, eng::Node* effect, const eng::Point& offset) {
    const eng::Point& at = view->getPosition();
    effect->setPosition(eng::Point(at.x + offset.x, at.y + offset.y));
    // The parent is dereferenced unchecked, so callers test getParent() before they create the
    // effect. Being the view's sibling and not its child, the effect stays on screen when the view
    // is removed.
    view->getParent()->addChild(effect, view->getZOrder());
}

}  // namespace

// A quarter per tile of width up to 3, so 2 gives 0.5. Everything else, 0 and negative sizes
// included, falls to the full scale of 1.
float QvExternalLogicEventHandler::destroyEffectScale(int sizeX) {
    switch (sizeX) {
        case 1:
            return 0.25f;
        case 2:
            return 0.5f;
        case 3:
            return 0.75f;
        default:
            return 1.0f;
    }
}

// Half a turn spread over the hit time, with a tick counted as 0.1 s: 10 ticks give 180 degrees
// per second, 5 ticks give 180 / 0.5 = 360.
float QvExternalLogicEventHandler::turnSpeed(int atkHitTick) {
    // A tick of 0 would divide by zero: the default speed then.
    return atkHitTick != 0 ? 180.0f / (static_cast<float>(atkHitTick) * 0.1f) : 180.0f;
}

void QvExternalLogicEventHandler::onChanged_BuildingHP(int16_t bid) {
    QvILogicEventHandler::onChanged_BuildingHP(bid);
    qvPostBuildingNotification<MSG_onChange_Building_HP>(qvworld::kOnChangeBuildingHP, bid);
}

// The view supplies type, level, position and parent for everything visual here. The notification
// at the end does not depend on it and goes out even when the building has no view.
void QvExternalLogicEventHandler::onChanged_BuildingDestroy(int16_t bid) {
    QvILogicEventHandler::onChanged_BuildingDestroy(bid);
    if (QvBuildingRender* view = buildingView(bid)) {
        QvSharedInstanceManager* r = registry();
        const stBuilding_ResTable* res =
            r != nullptr && r->table != nullptr
                ? r->table->getBuildingRes(view->getType(), static_cast<uint8_t>(view->getLevel()))
                : nullptr;
        // Without a resource row both the effect and the sound are skipped. With a row whose
        // effect name is empty or "None", the sound still plays.
        if (res != nullptr) {
            eng::Node* effect = isEffectName(res->effect_destroy) && view->getParent() != nullptr && effects()
                                    ? effects()->createEffect(res->effect_destroy)
                                    : nullptr;
            if (effect != nullptr) {
                char sizeX = 1;
                // sizeX passes through getCenterPosition before it selects the scale below, so
                // this call has to stay ahead of destroyEffectScale.
                const eng::Point centre = view->getCenterPosition(sizeX);
                // The tagged child is optional: a layout without it is shown at its own size.
                if (eng::Node* child = effect->getChildByTag(kTagDestroyScale)) {
                    child->setScale(destroyEffectScale(sizeX));
                }
                placeBeside(view, effect, centre);
            }
            view->playSound(QvBuildingRender::kSoundDestroy);
        }
        const int16_t type = view->getType();
        // These building types shake the camera whether or not a resource row was found. world()
        // needs no check here, because the view itself was obtained through it.
        if (type == 15010 || type == 15020 || type == 15030) {
            world()->shakeCamera();
        }
    }
    qvPostBuildingNotification<MSG_onChange_Building>(qvworld::kOnChangeBuilding, bid);
}

// Both numbers are dropped: the notification carries no payload.
void QvExternalLogicEventHandler::onChanged_CombatDestroyRate(int16_t, int16_t) {
    post(qvworld::kOnChangeCombatDestroyRate);
}

void QvExternalLogicEventHandler::onChanged_CombatAccomplish(QvGlobal::ECombatAccomplishGrade stars) {
    auto* p = payload<MSG_onChange_CombatAccomplish>();
    p->setgrade(stars);
    post(qvworld::kOnChangeCombatAccomplish, p);
}

void QvExternalLogicEventHandler::onEndCombat() { post(qvworld::kOnEndTimeCombat); }

// The stored amounts fall by hpLost as a share of what the building held when combat began, not by
// the gold and mana arguments, which only feed the view's effects. With 1000 gold at the start,
// 600 left and hpLost 0.25, the record goes to 600 - 250 = 350.
void QvExternalLogicEventHandler::onRobBuildingResource(int16_t bid, float gold, float mana, float hpLost) {
    if (QvBuilding* building = record(bid)) {
        // Float drift could leave a stored amount just below 0: clamped.
        const float oldGold = building->getGoldAmount();
        float newGold = oldGold - building->getInitGoldAmountOnCombat() * hpLost;
        newGold = newGold < 0.0f ? 0.0f : newGold;
        // Comparing after the clamp means an already empty store triggers no further change
        // callback: 0 less 250 is clamped back to 0 and equals the old amount.
        if (newGold != oldGold) {
            building->setGoldAmount(newGold);
            building->onChangeResourceAmount();
        }
        const float oldMana = building->getManaAmount();
        float newMana = oldMana - building->getInitManaAmountOnCombat() * hpLost;
        newMana = newMana < 0.0f ? 0.0f : newMana;
        if (newMana != oldMana) {
            building->setManaAmount(newMana);
            building->onChangeResourceAmount();
        }
        // The record is already updated when the view plays its effects. A building without a
        // record gets no effects either, as this block sits inside the record check.
        if (QvBuildingRender* view = buildingView(bid)) {
            if (gold > 0.0f) {
                // The cast cuts the fraction off, so 12.9 is passed as 12.
                view->playRobResEffect(QvBuildingRender::kResourceGold, static_cast<int>(gold), false);
                view->playSound(QvBuildingRender::kSoundSteal);
            }
            if (mana > 0.0f) {
                view->playRobResEffect(QvBuildingRender::kResourceMana, static_cast<int>(mana), false);
                view->playSound(QvBuildingRender::kSoundSteal);
            }
        }
    }
    post(qvworld::kOnChangeRobbableResource);
}

void QvExternalLogicEventHandler::onBuildingAttackBegin(int16_t bid, int16_t targetTid) {
    QvBuildingRender* view = buildingView(bid);
    if (view == nullptr) {
        return;
    }
    // Stays in force when the record or its table row is absent; it equals what turnSpeed gives
    // for 10 ticks.
    float speed = 180.0f;
    if (const QvBuilding* building = record(bid)) {
        if (const stBuildingTable* row = building->getBuildingTable()) {
            speed = turnSpeed(row->atk_hit_tick);
        }
    }
    view->turnToTarget(targetTid, speed);
    if (view->getType() == kTypeBoss) {
        view->runAnimation("boss_attack", true);
    }
}

void QvExternalLogicEventHandler::onBuildingFire(int16_t bid, int16_t targetTid, float flightTime, bool atTile,
                                                 QvTile targetTile) {
    if (QvBuildingRender* view = buildingView(bid)) {
        // Unlike turnToTarget at the start of an attack, this takes no turning speed; it comes
        // before the shot is fired.
        view->setToTarget(targetTid);
        view->fire(bid, targetTid, flightTime, atTile, targetTile);
    }
}

void QvExternalLogicEventHandler::onTrapDetectTarget(int16_t bid) {
    if (QvBuildingRender* view = buildingView(bid)) {
        // Nothing in this class hides the view again once a trap has been revealed.
        view->setVisible(true);
    }
}

void QvExternalLogicEventHandler::onSetBuff(int16_t tid, EBuffID::e buff) {
    if (QvCharacterRender* view = unitView(tid)) {
        view->playBuffEffect(buff);
    }
}

void QvExternalLogicEventHandler::onUnsetBuff(int16_t tid, EBuffID::e buff) {
    if (QvCharacterRender* view = unitView(tid)) {
        view->stopBuffEffect(buff);
    }
}

void QvExternalLogicEventHandler::onBuildingAttacked(int16_t bid) {
    if (QvBuildingRender* view = buildingView(bid)) {
        view->playAttackedEffect();
    }
}

void QvExternalLogicEventHandler::setTargetBuilidngOnDeployed(int16_t bid) {
    if (QvBuildingRender* view = buildingView(bid)) {
        view->setTargeted();
    }
}

void QvExternalLogicEventHandler::onChanged_CharHP(int16_t tid) {
    auto* p = payload<MSG_onChange_Char_HP>();
    p->settid(tid);
    post(qvworld::kOnChangeCharHP, p);
}

void QvExternalLogicEventHandler::onTroopDeployed(int16_t tid, int8_t ttype) {
    QvCharacterManager* characters = QvVelkLogic::getInstance()->getCharacterManager();
    const QvCharacter* character = characters != nullptr ? characters->getCharacter(tid) : nullptr;
    QvWorldRender* w = world();
    // updateCharacter is given the logic's character and returns the view to use, so sound and
    // effect are played on that result and not on a unitView() lookup made beforehand.
    if (character != nullptr && w != nullptr) {
        if (QvCharacterRender* view = w->updateCharacter(character)) {
            view->playSound(QvCharacterRender::kSoundDeploy);
            view->playDeployEffect();
        }
    }
    auto* p = payload<MSG_onDeployArmy>();
    p->setttype(ttype);
    post(qvworld::kOnDeployArmy, p);
    QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
    QvITutorialStep* step = r->tutorialController != nullptr ? r->tutorialController->getCurStep() : nullptr;
    // The current step hears of the deployment only while the game data's tutorial step is
    // non-zero; a step object alone is not enough.
    if (step != nullptr && r->gameData != nullptr && r->gameData->getTutorialStep() != 0) {
        step->onTroopDeployed(tid);
    }
}

// Everything that needs the view, namely its position, parent, body and sound, has to happen
// before removeCharacter. The death effect hangs on the view's parent and so outlasts it.
void QvExternalLogicEventHandler::onTroopFall(int16_t tid, int8_t ttype, int8_t tlevel, bool attacker) {
    QvILogicEventHandler::onTroopFall(tid, ttype, tlevel, attacker);
    if (QvCharacterRender* view = unitView(tid)) {
        const stGlobalTable* global = QvTableUtil::getGlobal();
        eng::Node* effect = global != nullptr && isEffectName(global->effect_die) && view->getParent() != nullptr &&
                                    effects() != nullptr
                                ? effects()->createEffect(global->effect_die)
                                : nullptr;
        if (effect != nullptr) {
            eng::Point offset(0.0f, 0.0f);
            if (eng::Node* body = view->getBody()) {
                // Shifts the effect by a fixed fraction of the body's position within the view: a
                // body at (0, 100) moves it by (0, 35.7). Without a body it sits exactly at the
                // view's position.
                offset = eng::Point(body->getPosition().x * 0.357f, body->getPosition().y * 0.357f);
            }
            placeBeside(view, effect, offset);
        }
        view->playSound(QvCharacterRender::kSoundDie);
    }
    if (QvWorldRender* w = world()) {
        w->removeCharacter(tid);
    }
    post(qvworld::kOnTutorTroopFall);
    // Deaths on both sides post the tutorial notification above; only a troop that is not the
    // attacker's is also reported with its type and level.
    if (!attacker) {
        auto* p = payload<MSG_onTargetAlliedTroopKilled>();
        p->setttype(static_cast<char>(ttype));
        p->settlevel(static_cast<char>(tlevel));
        post(qvworld::kOnTargetAlliedTroopKilled, p);
    }
}

void QvExternalLogicEventHandler::onTroopAttackBegin(int16_t tid, bool, int16_t) {
    if (QvCharacterRender* view = unitView(tid)) {
        view->setPlayAttackAnimation(true);
    }
}

void QvExternalLogicEventHandler::onTroopFire(int16_t tid, bool targetIsBuilding, int16_t targetId, float flightTime) {
    if (QvCharacterRender* view = unitView(tid)) {
        view->fire(tid, targetIsBuilding, targetId, flightTime);
        view->playSound(QvCharacterRender::kSoundAttack1);
    }
}

void QvExternalLogicEventHandler::onAlliedArmyDeployed(QvTile tile) {
    QvCombatSystem* combat = QvVelkLogic::getInstance()->getCombatSystem();
    // Without a combat system the mark counts as 0, which selects the friend layout.
    const int mark = combat != nullptr ? combat->getAttackerClanMark() : 0;
    QvEffectManager* manager = effects();
    QvEffect* effect = manager != nullptr ? manager->createEffect(mark > 0 ? "scene/effect/drop_guildcamp_00.ccbi"
                                                                           : "scene/effect/drop_friend_00.ccbi")
                                          : nullptr;
    // The same mark > 0 test chose the layout above, so the mark is set only on the guild variant;
    // keep the two conditions in step.
    if (effect != nullptr && mark > 0) {
        effect->setGuildMark(mark);
    }
    QvWorldRender* w = world();
    QvTiledMap* map = w != nullptr ? w->getTiledMap() : nullptr;
    if (effect == nullptr || map == nullptr) {
        return;
    }
    eng::Node* mapNode = map->getTiledMap();
    if (mapNode == nullptr) {
        return;
    }
    // The effect becomes a child of the map node, so the tile's world point is first converted to
    // that node's coordinates.
    const eng::Point at = mapNode->convertToNodeSpace(map->getWorldCoordinateFromCharTile(tile));
    // With auto-destroy off, the effect does not take itself out of the map when its timeline
    // ends.
    effect->setAutoDestory(false);
    effect->setPosition(at);
    // A lower y gives a higher z order: y = 100 gives 92400 and y = 99.5 gives 92450. The factor
    // of 100 keeps hundredths of a unit apart after the cast to int.
    mapNode->addChild(effect, static_cast<int>(102400.0f - at.y * 100.0f));
}

// Does the same to the view as onTroopAttackBegin, for logic that wants the animation without
// announcing an attack.
void QvExternalLogicEventHandler::onTroopPlayAttackAnimation(int16_t tid) {
    if (QvCharacterRender* view = unitView(tid)) {
        view->setPlayAttackAnimation(true);
    }
}

void QvExternalLogicEventHandler::onTargetAlliedTroopGen(int16_t campBid) {
    QvSharedInstanceManager* r = registry();
    const QvBuilding* camp = r != nullptr && r->gameData != nullptr ? r->gameData->findBuildingConst(campBid) : nullptr;
    const stBuilding_ResTable* res = camp != nullptr ? camp->getBuildingResTable() : nullptr;
    // r needs no null check of its own: res can be non-null only if the registry was there.
    if (res != nullptr && r->soundSystem != nullptr) {
        r->soundSystem->playSound(res->snd_release);
    }
}

void QvExternalLogicEventHandler::debugString(const char* text) {
    auto* p = payload<MSG_printLog>();
    // A null text is passed on as an empty string.
    p->settext(text != nullptr ? text : "");
    post(qvworld::kPrintLog, p);
}

void QvExternalLogicEventHandler::watchString(const char* text) {
    auto* p = payload<MSG_printWatch>();
    p->settext(text != nullptr ? text : "");
    post(qvworld::kPrintWatch, p);
}

void QvExternalLogicEventHandler::onSpellDeployed(int16_t spellId, int16_t spellType) {
    if (QvEffectManager* manager = effects()) {
        manager->createSpellDeployEffect(spellId);
    }
    // Spells share the troops' deploy message, with the spell type in the ttype field, so
    // listeners to this notification receive both kinds.
    auto* p = payload<MSG_onDeployArmy>();
    p->setttype(spellType);
    post(qvworld::kOnDeployArmy, p);
}

void QvExternalLogicEventHandler::onSpellWorking(int16_t spellId) {
    if (QvEffectManager* manager = effects()) {
        manager->createSpellRender(spellId);
    }
}

void QvExternalLogicEventHandler::onSpellFinish(int16_t spellId) {
    if (QvEffectManager* manager = effects()) {
        manager->stopSpellRender(spellId);
    }
}

// Addressed by unit id and drawn on that unit's view, whereas the other spell handlers around it
// pass a spell id to the effect manager.
void QvExternalLogicEventHandler::onSpellWork(int16_t tid, ESpellType::e type) {
    if (QvCharacterRender* view = unitView(tid)) {
        view->playSpellEffect(type);
    }
}

void QvExternalLogicEventHandler::onSpellEffect(int16_t spellId, QvTile tile) {
    if (QvEffectManager* manager = effects()) {
        manager->createSpellActiveEffect(spellId, tile);
    }
}

void QvExternalLogicEventHandler::onSpellLeap(int16_t bid, bool flag) {
    if (QvBuildingRender* view = buildingView(bid)) {
        view->setPassThrough(flag);
    }
}

// The base class's work runs even when the unit has no view; only the visual change depends on
// one. doUnstealthUnit mirrors this with false.
void QvExternalLogicEventHandler::doStealthUnit(int16_t tid) {
    QvILogicEventHandler::doStealthUnit(tid);
    if (QvCharacterRender* view = unitView(tid)) {
        view->doStealthEffect(true);
    }
}

void QvExternalLogicEventHandler::doUnstealthUnit(int16_t tid) {
    QvILogicEventHandler::doUnstealthUnit(tid);
    if (QvCharacterRender* view = unitView(tid)) {
        view->doStealthEffect(false);
    }
}
