/*
 * Turns notifications into shop dialogs and purchases, and sends purchases to the server. A
 * building purchase runs from startBuyBuilding, which places a preview, through the player's
 * confirmation to the server's answer, which ends it or starts the next one of the same type. The
 * purchase under way lives in gameData's buyingBuilding, where a bid of -1 means none, and the
 * last two bought bids there steer where the next preview goes. An item purchase is a single
 * request whose answer updates the user data.
 */
#include "base/shop/QvShoppingController.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/buildings/QvBaseRequest.h"
#include "base/buildings/QvBuildingMoveController.h"
#include "base/shop/QvDCShop.h"
#include "core/QvSharedInstanceManager.h"
#include "core/net/QvCommonPacketController.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/state/QvSystemMessagePayload.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "ui/dialogs/QvUIManager.h"
#include "world/map/QvTiledMap.h"
#include "world/map/QvWorldRender.h"
#include "world/render/QvBuildingRender.h"
#include "world/render/QvRenderUtil.h"
#include "world/widgets/QvWidgetBuyConfirm.h"

#include <rapidjson/document.h>

#include <cmath>

namespace {

constexpr int16_t kWall = 110;

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }
QvWorldRender* world() { return QvSharedInstanceManager::sharedInstance()->worldRender; }
const QvTable* table() { return QvSharedInstanceManager::sharedInstance()->table; }

// Null without a table or without a level 1 row for the type; callers check for it.
const stBuildingTable* levelOneRow(int16_t btype) {
    return table() != nullptr ? table()->getBuilding(btype, 1) : nullptr;
}

// Walls and the traps that are built at once continue a row of purchases.
bool chains(int16_t btype) {
    return btype == kWall || btype == 15010 || btype == 15020 || btype == 15030 || btype == 15040;
}

void post(const char* name, eng::Object* payload = nullptr) {
    eng::NotificationCenter::get()->postNotification(name, payload);
}

// A bid of -1 means no earlier purchase, so the next preview starts from the middle of the screen
// again.
void forgetChain() {
    gameData()->setPrevBuyBuilding(-1);
    gameData()->setPrevPrevBuyBuilding(-1);
}

// The bid is set to -1 explicitly because that value is the test for a pending purchase in
// onShopButtonClicked.
void clearBuying() {
    gameData()->buyingBuilding.clear();
    gameData()->buyingBuilding.setBID(-1);
}

void cancelView(int16_t bid) {
    if (world() != nullptr) {
        world()->onBuyCancel(bid);
    }
}

using C = QvShoppingController;
// Converts a handler of this class to the engine's callback type, so the observer registered with
// it has to be a QvShoppingController.
auto h(void (C::*handler)(eng::Object*)) { return static_cast<eng::SEL_CallFuncO>(handler); }

}  // namespace

// Observers are removed first, so no notification can reach a destroyed object; then the reference
// taken in _openShop is given back.
QvShoppingController::~QvShoppingController() {
    eng::NotificationCenter::get()->removeAllObservers(this);
    if (_shop != nullptr) {
        _shop->release();
    }
}

bool QvShoppingController::init() {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->addObserver(this, h(&C::onShopButtonClicked), qvbase::kOnShopButtonClicked);
    center->addObserver(this, h(&C::onBuyBuilding), qvbase::kOnStartBuyBuilding);
    center->addObserver(this, h(&C::onBuyItem), qvbase::kOnRequestBuyItem);
    center->addObserver(this, h(&C::onBuyBuildingConfirm), qvbase::kOnBuyConfirm);
    center->addObserver(this, h(&C::onRequestOpenGemShop), qvbase::kGotoGemShop);
    center->addObserver(this, h(&C::onRequestOpenResourceShop), qvbase::kGotoResourceShop);
    center->addObserver(this, h(&C::onCloseShop), qvbase::kOnDCShopClosed);
    return true;
}

// Stops listening without destroying the object. The names mirror those in init, so one added
// there belongs here too.
void QvShoppingController::uninit() {
    for (const char* name :
         {qvbase::kOnShopButtonClicked, qvbase::kOnStartBuyBuilding, qvbase::kOnRequestBuyItem, qvbase::kOnBuyConfirm,
          qvbase::kGotoGemShop, qvbase::kGotoResourceShop, qvbase::kOnDCShopClosed}) {
        eng::NotificationCenter::get()->removeObserver(this, name);
    }
}

// ---- the shop

void QvShoppingController::_openShop() {
    // Gives back the reference to an earlier shop before the pointer is replaced. _shop is either
    // null or holds exactly one reference, also when the dialog can't be created.
    if (_shop != nullptr) {
        _shop->release();
    }
    _shop = QvUIManager::createDialog<QvDCShop>(QvDCShop::kLayoutFile, "");
    if (_shop != nullptr) {
        _shop->retain();
    }
}

void QvShoppingController::onShopButtonClicked(eng::Object*) {
    const int16_t pending = gameData()->buyingBuilding.getBID();
    // A building still being placed is dropped before the shop opens. Its bid was read beforehand,
    // since clearBuying resets it.
    if (pending != -1) {
        cancelView(pending);
        forgetChain();
        clearBuying();
    }
    _openShop();
}

void QvShoppingController::onRequestOpenGemShop(eng::Object*) {
    if (_shop == nullptr) {
        _openShop();
    }
    // Checked again because creating the dialog may have failed.
    if (_shop != nullptr) {
        _shop->setCurTab(kGemTab);
    }
}

void QvShoppingController::onRequestOpenResourceShop(eng::Object*) {
    if (_shop == nullptr) {
        _openShop();
    }
    if (_shop != nullptr) {
        _shop->setCurTab(kResourceTab);
    }
}

void QvShoppingController::onCloseShop(eng::Object*) {
    if (_shop != nullptr) {
        _shop->release();
        _shop = nullptr;
    }
}

// ---- buying a building

bool QvShoppingController::proposeTile(const eng::Size& footprint, eng::Point& tile) {
    QvGameData* data = gameData();
    const int16_t last = data->getPrevBuyBuilding();
    const int16_t beforeLast = data->getPrevPrevBuyBuilding();
    if (last == -1) {
        tile = QvRenderUtil::getNearestFreeAreaOnTile(QvRenderUtil::getScreenCenterTile(), footprint);
        return true;
    }
    const QvBuilding* lastBuilding = data->findBuildingConst(last);
    if (beforeLast == -1) {
        tile = lastBuilding != nullptr ? QvRenderUtil::getNearestFreeAreaOnTile(lastBuilding->getTilePos(), footprint)
                                       : eng::Point(0, 0);
        return true;
    }
    const QvBuilding* before = data->findBuildingConst(beforeLast);
    if (lastBuilding == nullptr || before == nullptr) {
        return false;
    }
    const eng::Point at = lastBuilding->getTilePos();
    const eng::Point d(at.x - before->getTilePos().x, at.y - before->getTilePos().y);
    // The last step must be exactly one footprint along one axis. With 1x1 walls at (9, 10) and
    // then (10, 10), d is (1, 0) and the next is (11, 10); after a diagonal step the nearest free
    // area is taken instead. The continued tile isn't tested for being free here; startBuyBuilding
    // hands the overlap result to the widget.
    const bool alongX = std::fabs(d.x) == footprint.width && d.y == 0.0f;
    const bool alongY = d.x == 0.0f && std::fabs(d.y) == footprint.height;
    tile =
        alongX || alongY ? eng::Point(at.x + d.x, at.y + d.y) : QvRenderUtil::getNearestFreeAreaOnTile(at, footprint);
    return true;
}

// Fills buyingBuilding as a level 1 building with a new bid, finds its tile and shows the preview
// with its confirm widget. Returns true only with a preview on the map; on false both the pending
// purchase and the chain are cleared.
bool QvShoppingController::startBuyBuilding(int16_t btype) {
    QvBuilding& buying = gameData()->buyingBuilding;
    buying.clear();
    buying.setBID(gameData()->getNextBID());
    buying.setType(btype);
    buying.setLevel(1);
    const stBuildingTable* row = levelOneRow(btype);
    if (row != nullptr) {
        eng::Point tile;
        if (!proposeTile(eng::Size(row->size_t_x, row->size_t_y), tile)) {
            // The chain's buildings are gone: nothing is pending, the chain is over.
            forgetChain();
            clearBuying();
            return false;
        }
        buying.setTilePos(tile);
    }
    post(qvbase::kUnselectBuilding);
    // The preview and the widget get the address of gameData's own record, not of a local copy, so
    // it stays valid after this method returns.
    QvBuildingRender* view = world() != nullptr ? world()->onBuyStart(&buying) : nullptr;
    if (view == nullptr) {
        // Nothing to place: no purchase is left pending.
        forgetChain();
        clearBuying();
        return false;
    }
    eng::Point at(0, 0);
    QvTiledMap* map = world()->getTiledMap();
    if (row != nullptr && map != nullptr) {
        // Offset of the widget in map units: half the footprint's width and its full height. A 2x2
        // building on tiles of 64 by 32 gives (64, 64).
        at = eng::Point(row->size_t_x * map->getTileSize().width / 2, row->size_t_y * map->getTileSize().height);
    }
    if (QvWidgetBuyConfirm* widget = QvUIManager::ShowWidgetBuyConfirm(view, at)) {
        widget->setBuildingGameData(&buying);
        widget->updateUI(QvBuildingMoveController::checkOverlap(&buying, buying.getTilePos()));
    }
    return true;
}

void QvShoppingController::onBuyBuilding(eng::Object* payload) {
    if (auto* message = dynamic_cast<MSG_onStartBuyBuilding*>(payload)) {
        startBuyBuilding(static_cast<int16_t>(message->getbtype()));
    }
}

// Clears the records and the selection but not the preview. cancelView needs the bid, so it has to
// be called before this.
void QvShoppingController::_endPurchase() {
    forgetChain();
    clearBuying();
    post(qvbase::kUnselectBuilding);
}

// A no removes the preview and ends the purchase. A yes sends type and tile to the server and
// leaves buyingBuilding filled, because the answer handler reads the type and bid from it.
void QvShoppingController::onBuyBuildingConfirm(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onBuyConfirm*>(payload);
    if (message == nullptr) {
        return;
    }
    const QvBuilding& buying = gameData()->buyingBuilding;
    if (!message->getconfirm()) {
        cancelView(buying.getBID());
        _endPurchase();
        return;
    }
    QvRemoteAPIParam* param = qvBaseRequest("build_building.php", this, false);
    param->addInt("btype", buying.getType());
    param->addInt("pos_x", static_cast<int>(buying.getTilePos().x));
    param->addInt("pos_y", static_cast<int>(buying.getTilePos().y));
    param->addString("session", gameData()->session);
    param->setCallback(qv_remoteapi_selector(QvShoppingController::onBuildBuildingRespond));
    QvRemoteAPI::call(param);
    QvUIManager::HideWidgetBuyConfirm();
}

void QvShoppingController::onBuildBuildingRespond(int status, rapidjson::Document& answer) {
    QvGameData* data = gameData();
    // Read up front, as the type is needed for the chain check and for starting the next purchase.
    const int16_t btype = data->buyingBuilding.getType();
    bool next = false;
    int32_t error = 0;
    const bool readable = status == 0 && answer.IsObject();
    // An error of 0 or an answer without one counts as success and goes on to the next branch.
    if (readable && QvJSONReadUtil::readInt(answer, "error", error) && error != 0) {
        QvSharedInstanceManager::sharedInstance()->commonPacketController->HandleError(error);
        cancelView(data->buyingBuilding.getBID());
        forgetChain();
    } else if (readable) {
        const rapidjson::Value* object = QvJSONReadUtil::member(answer, "building");
        QvBuilding built;
        built.clear();
        // Evaluated from left to right: the answer must hold a building object, it must parse, and
        // the game data must accept it. Only then is the preview completed instead of cancelled.
        if (object == nullptr || !object->IsObject() || !built.loadFromJSON(*object) || !data->updateBuilding(built)) {
            // Nothing was built that the base can show.
            cancelView(data->buyingBuilding.getBID());
        } else {
            const int16_t bid = built.getBID();
            if (world() != nullptr) {
                world()->onBuyComplete(bid);
            }
            // The older bid is moved before the newer one is overwritten. After buying 7 and then
            // 8, the pair is 7 and 8, which gives proposeTile its direction.
            data->setPrevPrevBuyBuilding(data->getPrevBuyBuilding());
            data->setPrevBuyBuilding(bid);
            const stBuildingTable* row = levelOneRow(btype);
            if (row != nullptr && row->build_time_sec_ == 0 && chains(btype)) {
                const int allowed = table()->getMaxBuildingNum(static_cast<int8_t>(data->getTownHouseLevel()), btype);
                // Counted after updateBuilding. With 50 allowed, a count of 49 offers another one,
                // while 50 ends the row with a message.
                if (data->getBuildingNum(btype) < allowed) {
                    next = true;
                } else {
                    post(qvbase::kOnSystemMessage, MSG_onSystemMessage::create("MSG_R_TownHouse_Limit"));
                }
            }
            post(qvbase::kOnBuyBuildingCompleted, qvCreateBuildingPayload<MSG_onBuyBuildingCompleted>(bid));
        }
        qvApplyAnswerUser(answer);
    }
    // A next purchase skips _endPurchase, because that would forget the two bids proposeTile
    // needs. During the tutorial, when the step is 0 or more, a purchase is never continued.
    if (data->getTutorialStep() < 0 && next) {
        startBuyBuilding(btype);
    } else {
        _endPurchase();
    }
}

// ---- buying an item

void QvShoppingController::onBuyItem(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onRequestBuyItem*>(payload);
    if (message == nullptr) {
        return;
    }
    // The request carries only the gid and the session; this method makes no price or balance
    // check of its own.
    QvRemoteAPIParam* param = qvBaseRequest("buy_cash_item.php", this, false);
    param->addInt("gid", message->getgid());
    param->addString("session", gameData()->session);
    param->setCallback(qv_remoteapi_selector(QvShoppingController::onBuyItemRespond));
    QvRemoteAPI::call(param);
}

void QvShoppingController::onBuyItemRespond(int status, rapidjson::Document& answer) {
    int32_t error = 0;
    // User data is taken over only from an answer that could be read and has no negative error;
    // otherwise the balances stay as they were.
    if (qvReadAnswerError(status, answer, error) && error >= 0) {
        qvApplyAnswerUser(answer);
    }
}
