#pragma once

// Opens the shop and carries out its purchases. A bought building is placed
// on the base grid: a proposed tile, its view with the OK/Cancel widget over
// it, and on OK "build_building.php"; walls and instant traps then propose
// the next one of the type along the row until the town hall's limit. Items
// (resources, shields) are one "buy_cash_item.php". The building being
// bought is the player state's buyingBuilding (id -1 when none is pending);
// a start that cannot place anything leaves none pending and ends the row.
// Made by the home scene with create (which runs init), ended with uninit.
// Main thread only.

#include <cstdint>

#include <rapidjson/fwd.h>

#include "engine/base/EngGeometry.h"
#include "engine/base/EngObject.h"

class QvDCTabContents;

class QvShoppingController : public eng::Object {
public:
    static constexpr int kGemTab = 0;
    static constexpr int kResourceTab = 1;

    ENG_CREATE_FUNC(QvShoppingController)
    QvShoppingController() = default;
    ~QvShoppingController() override;

    bool init();
    void uninit();

    void onShopButtonClicked(eng::Object* payload);
    void onBuyBuilding(eng::Object* payload);
    void onBuyItem(eng::Object* payload);
    void onBuyBuildingConfirm(eng::Object* payload);
    void onRequestOpenGemShop(eng::Object* payload);
    void onRequestOpenResourceShop(eng::Object* payload);
    void onCloseShop(eng::Object* payload);

    void onBuildBuildingRespond(int status, rapidjson::Document& answer);
    void onBuyItemRespond(int status, rapidjson::Document& answer);

    // Starts placing a new building of the type; false when it did not start.
    bool startBuyBuilding(int16_t btype);
    // The tile proposed for a new building of that footprint; false when the
    // chain's remembered buildings are gone.
    static bool proposeTile(const eng::Size& footprint, eng::Point& tile);

    QvDCTabContents* getOpenShop() const { return _shop; }

private:
    void _openShop();
    // Forgets the chain, clears the building being bought, deselects.
    static void _endPurchase();

    QvDCTabContents* _shop = nullptr;  // retained while open
};
