/*
 * Turns touches on the base map into building moves and reports them to the server in batches. A
 * drag runs through selectBuilding, pick, repeated moveBuilding calls and unpick; the stored tile
 * changes only at unpick, while the view follows during the drag. Dropped buildings wait in
 * _pendingTiles (last tile) and _netMoves (summed shift) until the timer, the move to the
 * background, a full queue or uninit sends them. The building being bought lives in
 * gameData()->buyingBuilding, takes the same touches and is never queued.
 */
#include "base/buildings/QvBuildingMoveController.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/buildings/QvBaseRequest.h"

#include "core/QvSharedInstanceManager.h"
#include "core/net/QvCommonPacketController.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/app/EngPlatform.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "logic/tables/QvTableRows.h"
#include "platform/bridge/QvGameDataUtil.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldRender.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvBuildingRenderInfo.h"
#include "world/render/QvRenderUtil.h"

#include <rapidjson/document.h>

#include <cstdio>

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvWorldRender* world() { return QvSharedInstanceManager::sharedInstance()->worldRender; }
// The world may be absent, so grid() and viewOf() can return null and callers have to test them.
QvBuildingRenderInfo* grid() { return world() != nullptr ? world()->getBuildingRenderInfo() : nullptr; }
QvBuildingRender* viewOf(int16_t bid) { return world() != nullptr ? world()->getBuilding(bid) : nullptr; }

eng::Point tileUnder(const eng::Point& point) {
    QvTiledMap* map = world() != nullptr ? world()->getTiledMap() : nullptr;
    return map != nullptr ? map->getTileCoordinate(point) : eng::Point(0, 0);
}

// -1 means that nothing is being bought; without the first test, isBuying(-1) would be true
// whenever no purchase is open.
bool isBuying(int16_t bid) { return bid != -1 && gameData()->buyingBuilding.getBID() == bid; }

bool isTrap(int type) { return type >= EBuildingType::FIRST_TRAP && type <= EBuildingType::LAST_TRAP; }

// The touch is on the footprint at tile, or within the select tolerance of it.
bool hits(const eng::Point& anchor, const eng::Size& size, const eng::Point& touch) {
    const eng::Point t = tileUnder(touch);
    const eng::Point nearest = QvRenderUtil::getNearestAreaTileFromTile(t, anchor, size);
    // The nearest tile of the footprint is the touched tile itself, so the touch lies inside.
    if (nearest == t) {
        return true;
    }
    const stGlobalTable* global = QvTableUtil::getGlobal();
    // The tolerance grows with the screen density: a table value of 10 at density 2 allows 20
    // pixels. Without the global row it is 0.
    const float tolerance =
        (global != nullptr ? static_cast<float>(global->pixel_select_tolerance) : 0.0f) * gameData()->getPixelDensity();
    return QvRenderUtil::getPixelDistanceBetTileAndWorld(nearest, touch) <= tolerance;
}

}  // namespace

QvBuildingMoveController::~QvBuildingMoveController() { eng::NotificationCenter::get()->removeAllObservers(this); }

bool QvBuildingMoveController::init() {
    // Drops are sent on this timer rather than one by one, so several drags within one interval
    // share a request.
    eng::Director::get()->getScheduler()->schedule(
        eng_schedule_selector(QvBuildingMoveController::_onSendMoveBuildingTick), this, kSendInterval,
        eng::Scheduler::kRepeatForever, 0.0f, false);
    // The background event flushes the queue too, so waiting moves do not depend on the next tick.
    eng::NotificationCenter::get()->addObserver(
        this, eng_callfuncO_selector(QvBuildingMoveController::_sendMoveBuildingInfo), eng::kEventComeToBackground);
    return true;
}

// Sends what is waiting before the timer and the observer go. The destructor does not unschedule
// the tick, so the owner has to call this when it is done with the controller.
void QvBuildingMoveController::uninit() {
    _sendMoveBuildingInfo(nullptr);
    eng::Director::get()->getScheduler()->unschedule(
        eng_schedule_selector(QvBuildingMoveController::_onSendMoveBuildingTick), this);
    eng::NotificationCenter::get()->removeObserver(this, eng::kEventComeToBackground);
}

// ---- touches

int16_t QvBuildingMoveController::selectBuilding(const eng::Point& touch, bool force) {
    // An open purchase blocks selecting other buildings. A grid also proves that the world exists,
    // which the unguarded world() calls below rely on.
    if (gameData()->buyingBuilding.getBID() != -1 || grid() == nullptr) {
        return -1;
    }
    const eng::Point t = tileUnder(touch);
    // The ring search only proposes a candidate; hits() then decides by pixel distance.
    const int16_t bid = QvRenderUtil::getNearestBuildingOnTile(t, kSelectRings);
    const QvBuilding* building = gameData()->findBuildingConst(bid);
    if (building == nullptr) {
        return -1;
    }
    // Traps can be selected only in game mode 0.
    if (isTrap(building->getType()) && world()->getGameMode() != 0) {
        return -1;
    }
    if (!hits(building->getTilePos(), building->getTileSize(), touch)) {
        return -1;
    }
    if (!force && !QvGameDataUtil::getBuildingMovable(bid)) {
        return -1;
    }
    world()->selectBuilding(bid);
    eng::NotificationCenter::get()->postNotification(qvbase::kOnSelectBuilding,
                                                     qvCreateBuildingPayload<MSG_onSelectBuilding>(bid));
    return bid;
}

bool QvBuildingMoveController::pick(int16_t bid, const eng::Point& touch) {
    if (isBuying(bid)) {
        // The purchase is not looked up by id but read from its own slot in the game data.
        const QvBuilding& buying = gameData()->buyingBuilding;
        return hits(buying.getTilePos(), buying.getTileSize(), touch);
    }
    QvBuildingRender* view = viewOf(bid);
    const QvBuilding* building = gameData()->findBuildingConst(bid);
    if (building == nullptr || view == nullptr || !QvGameDataUtil::getBuildingMovable(bid)) {
        return false;
    }
    const eng::Point t = tileUnder(touch);
    if (QvBuildingRenderInfo* info = grid()) {
        // Three cases: the grid names this building, and it is grabbed; it names another one that
        // this building does not overlap, and the grab is refused; otherwise the distance to the
        // view's footprint decides. So a building dropped on top of another can still be picked up
        // again.
        const int16_t there = info->getBuildingAt(t);
        if (there == bid) {
            return true;
        }
        if (there != -1 && !info->checkOverlap(bid, view->getTilePos(), building->getTileSize())) {
            return false;  // the other building is meant
        }
    }
    return hits(view->getTilePos(), building->getTileSize(), touch);
}

bool QvBuildingMoveController::moveBuilding(int16_t bid, const eng::Point& delta) {
    QvBuilding* building = getTargetBuilding(bid);
    QvBuildingRender* view = viewOf(bid);
    if (building == nullptr || view == nullptr) {
        return false;
    }
    // delta counts from the start of the drag, because the stored tile stays put until unpick.
    // With the stored tile (10,10), the view at (11,10) and a drag reaching (12,10), the step is
    // (1,0).
    const eng::Point tile = getTilePosFromDelta(building->getTilePos(), delta);
    const eng::Point step(tile.x - view->getTilePos().x, tile.y - view->getTilePos().y);
    // Dragging within one tile gives a zero step, so neither the move nor its sound is repeated.
    if (step.x != 0 || step.y != 0) {
        world()->onMove(bid, step);
        view->playSound(QvBuildingRender::kSoundMove);
    }
    // Posted on each call for a purchase, even with a zero step, so observers get the current
    // overlap state.
    if (isBuying(bid)) {
        auto* message = new MSG_onBuyBuildingMoved();
        message->autorelease();
        message->setoverlap(checkOverlap(building, tile));
        eng::NotificationCenter::get()->postNotification(qvbase::kOnBuyBuildingMoved, message);
    }
    return true;
}

void QvBuildingMoveController::unpick(int16_t bid, const eng::Point& delta) {
    if (isBuying(bid)) {
        // A purchase only has its tile stored here; it has no place in the queue of moves.
        QvBuilding& buying = gameData()->buyingBuilding;
        const eng::Point old = buying.getTilePos();
        buying.setTilePos(getTilePosFromDelta(old, delta));
        if (world() != nullptr) {
            world()->onMoveComplete(bid, old, false);
        }
        return;
    }
    QvBuilding* building = gameData()->findBuilding(bid);
    if (building == nullptr) {
        return;
    }
    const eng::Point old = building->getTilePos();
    const eng::Point tile = getTilePosFromDelta(old, delta);
    // A drop on the starting tile still has to end the move in the world, but nothing is stored or
    // queued.
    if (tile == old) {
        if (world() != nullptr) {
            world()->onMoveComplete(bid, old, true);
        }
        return;
    }
    updateBuildingTilePos(building, tile, true);
    // A later drop of the same building overwrites its tile, so only the last place is sent.
    _pendingTiles[bid] = tile;
    eng::Point& net = _netMoves[bid];
    // Shifts add up until the next send: two tiles right and then two tiles left give (0,0), which
    // _sendMoveBuildingInfo leaves out.
    net = eng::Point(net.x + tile.x - old.x, net.y + tile.y - old.y);
    // The size counts buildings, not drags, since a repeated drag reuses its entry.
    if (_pendingTiles.size() > kMaxPending) {
        _sendMoveBuildingInfo(nullptr);
    }
}

// Missing data counts as an overlap, so a building that can't be checked is not taken as well
// placed.
bool QvBuildingMoveController::checkOverlap(int16_t bid) {
    const QvBuilding* building = gameData()->findBuildingConst(bid);
    QvBuildingRender* view = viewOf(bid);
    if (building == nullptr || view == nullptr || grid() == nullptr || building->getBuildingTable() == nullptr) {
        return true;
    }
    return checkOverlap(building, view->getTilePos());
}

bool QvBuildingMoveController::checkOverlap(const QvBuilding* building, const eng::Point& tile) {
    QvBuildingRenderInfo* info = grid();
    const stBuildingTable* row = building != nullptr ? building->getBuildingTable() : nullptr;
    if (info == nullptr || row == nullptr) {
        return true;
    }
    return info->checkOverlap(building->getBID(), tile, eng::Size(row->size_t_x, row->size_t_y));
}

void QvBuildingMoveController::unselectBuilding(int16_t bid) {
    QvBuilding* building = gameData()->findBuilding(bid);
    // Puts the view back on the stored tile when its present place overlaps. The test is also true
    // when there is no view, hence the null check inside.
    if (building != nullptr && checkOverlap(bid)) {
        if (QvBuildingRender* view = viewOf(bid)) {
            view->setTilePosition(building->getTilePos());
        }
        updateBuildingTilePos(building, building->getTilePos(), false);
    }
    if (world() != nullptr) {
        world()->unselectBuilding(bid);
    }
    eng::NotificationCenter::get()->postNotification(qvbase::kOnUnselectBuilding,
                                                     qvCreateBuildingPayload<MSG_onUnselectBuilding>(bid));
}

// ---- tiles

void QvBuildingMoveController::updateBuildingTilePos(QvBuilding* building, const eng::Point& tile,
                                                     bool renderTerritory) {
    // The id and the old tile are read first, because the world needs the tile from before the
    // update. The change goes through a full copy handed to updateBuilding and not through a
    // setter on the stored building.
    const int16_t bid = building->getBID();
    const eng::Point old = building->getTilePos();
    QvBuilding copy;
    building->exportData(&copy);
    copy.setTilePos(tile);
    gameData()->updateBuilding(copy);
    if (world() != nullptr) {
        world()->onMoveComplete(bid, old, renderTerritory);
    }
}

eng::Point QvBuildingMoveController::getTilePosFromDelta(const eng::Point& tile, const eng::Point& delta) {
    QvTiledMap* map = world() != nullptr ? world()->getTiledMap() : nullptr;
    if (map == nullptr) {
        return eng::Point(0, 0);
    }
    // The shift is added in world points and the sum converted back, so a small drag that stays
    // inside the tile returns the same tile.
    const eng::Point at = map->getWorldCoordinate(tile);
    return map->getTileCoordinate(eng::Point(at.x + delta.x, at.y + delta.y));
}

// Returns the stored object itself, not a copy, so writes through the pointer change the player's
// state.
QvBuilding* QvBuildingMoveController::getTargetBuilding(int16_t bid) {
    return isBuying(bid) ? &gameData()->buyingBuilding : gameData()->findBuilding(bid);
}

std::string QvBuildingMoveController::moveItem(int16_t bid, const eng::Point& tile) {
    char item[48];
    // Building 7 at tile (12,30) becomes "(7,12,30)". The longest possible item, with a 16-bit id
    // and two 32-bit numbers, is 32 characters and fits the buffer.
    std::snprintf(item, sizeof item, "(%d,%d,%d)", bid, static_cast<int>(tile.x), static_cast<int>(tile.y));
    return item;
}

void QvBuildingMoveController::moveBuildingsToEmptyArea(const std::vector<int16_t>& bids) {
    std::string list;
    for (int16_t bid : bids) {
        QvBuilding* building = gameData()->findBuilding(bid);
        QvBuildingRenderInfo* info = grid();
        const stBuildingTable* row = building != nullptr ? building->getBuildingTable() : nullptr;
        // Ids that are unknown or not movable are skipped, and the rest are still handled.
        if (building == nullptr || info == nullptr || row == nullptr || row->movable != 1) {
            continue;
        }
        const eng::Point tile = building->getTilePos();
        // Searched one building at a time: the previous one has already been stored and reported
        // to the world when the next search starts.
        const eng::Point free = info->getNearestFreeArea(tile, building->getTileSize());
        building->setConflict(true);
        if (QvBuildingRender* view = viewOf(bid)) {
            view->move(eng::Point(free.x - tile.x, free.y - tile.y));
            view->moveComplete();
        }
        // The territory is drawn once, when every building stands in its place.
        updateBuildingTilePos(building, free, false);
        // Looked up again by id, because updateBuilding was given a copy and the earlier pointer
        // is not relied on after it.
        if (QvBuilding* moved = gameData()->findBuilding(bid)) {
            moved->setConflict(false);
        }
        list += (list.empty() ? "" : ",") + moveItem(bid, free);
    }
    if (!list.empty()) {
        if (QvTiledMap* map = world() != nullptr ? world()->getTiledMap() : nullptr) {
            map->renderTerritory(true, 1.0f);
        }
        // Sent at once, without passing through _pendingTiles, and with the callback that also
        // takes over the user data.
        _sendMoves(list, true);
    }
}

// ---- sending

void QvBuildingMoveController::_sendMoves(const std::string& list, bool afterLoad) {
    // Built without the session so that "building" comes first among the parameters and the
    // session follows it.
    QvRemoteAPIParam* param = qvBaseRequest("move_building.php", this, false);
    param->addString("building", list);
    param->addString("session", gameData()->session);
    param->setCallback(afterLoad ? qv_remoteapi_selector(QvBuildingMoveController::onMoveBuildingsRespond)
                                 : qv_remoteapi_selector(QvBuildingMoveController::onMoveBuildingRespond));
    QvRemoteAPI::call(param);
}

// The parameter is there only to fit the notification's callback signature; direct callers pass
// null.
void QvBuildingMoveController::_sendMoveBuildingInfo(eng::Object*) {
    std::string list;
    for (const auto& entry : _pendingTiles) {
        auto net = _netMoves.find(entry.first);
        if (net != _netMoves.end() && net->second.x == 0 && net->second.y == 0) {
            continue;  // back where it was
        }
        list += (list.empty() ? "" : ",") + moveItem(entry.first, entry.second);
    }
    if (!list.empty()) {
        _sendMoves(list, false);
    }
    // Both maps are emptied together, also when nothing was sent, so the next batch measures its
    // shifts from the tiles reached now.
    _pendingTiles.clear();
    _netMoves.clear();
}

void QvBuildingMoveController::_onSendMoveBuildingTick(float) { _sendMoveBuildingInfo(nullptr); }

void QvBuildingMoveController::onMoveBuildingRespond(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    // readInt is reached only for an arrived answer that is an object. Zero and positive values
    // need no action, since the moves are already in the local state.
    if (status == 0 && answer.IsObject() && QvJSONReadUtil::readInt(answer, "error", error) && error < 0) {
        QvSharedInstanceManager::sharedInstance()->commonPacketController->HandleError(error);
    }
}

void QvBuildingMoveController::onMoveBuildingsRespond(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    if (status != 0 || !answer.IsObject() || !QvJSONReadUtil::readInt(answer, "error", error)) {
        return;
    }
    // A refused move stops here, so the user data of such an answer is not applied.
    if (error < 0) {
        QvSharedInstanceManager::sharedInstance()->commonPacketController->HandleError(error);
        return;
    }
    const rapidjson::Value* user = QvJSONReadUtil::member(answer, "user");
    if (user != nullptr && user->IsObject()) {
        gameData()->updateUserInfoFromJSON(*user);
    }
}
