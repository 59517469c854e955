#pragma once

// The info dialog of one building of the player's base
// ("UI/QvDCInfoBuilding.ccbi"): in info mode the building at its level, in
// upgrade mode its next level with the bars' gains, the upgrade price (with
// the running building-upgrade sale) and time, and the reason the upgrade
// cannot start yet. A confirmed upgrade is posted as "onClickBuildingUpgrade"
// and closes the dialog; missing gold or mana is offered in premium currency
// first. The right-hand panel follows the building type and the mode.

#include <cstdint>
#include <string>

#include "base/info/QvDCInfoBase.h"
#include "ui/loading/QvNodeLoader.h"

class QvUIIconBar;
class QvUIInfoPanel_TroopCampInfo;
class QvBuilding;
struct stBuildingTable;

class QvDCInfoBuilding : public QvDCInfoBase {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCInfoBuilding.ccbi";
    static constexpr int kUpgradeEventType = 2;
    static constexpr int kBarCount = 3;
    static constexpr float kPictureScale = 3.0f;

    ENG_CREATE_FUNC(QvDCInfoBuilding)
    ~QvDCInfoBuilding() override;

    virtual bool getUpgradeMode() const { return _upgradeMode; }
    virtual void setUpgradeMode(bool upgrade) { _upgradeMode = upgrade; }
    virtual int16_t getBID() const { return _bid; }
    virtual void setBID(short bid) { _bid = bid; }
    virtual bool getMaxLevel() const { return _maxLevel; }
    virtual int8_t getCurLevel() const { return _curLevel; }
    virtual int8_t getNextLevel() const { return _nextLevel; }
    virtual QvUITimeResourceButton* getUpgradeButton() const { return _btnUpgrade; }

    void onExit() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void updateUI();
    void onClickUpgradeButton(eng::Object* sender);
    void onStartUpgradeByGem(eng::Object* sender);
    void updateTroopCampInfo(eng::Object* sender);
    void updateSpellLabInfo(eng::Object* sender);

    // An upgrade price after a sale of share `sale`: floor(price x (1 - sale)
    // + 0.5) in single precision, not below 0; the price itself without a sale.
    static int discountedPrice(int price, float sale);

    QvUIIconBar* getIconBar(int index) const;

private:
    void updateBottomUI();
    void updateLevelTextUI();
    void updateUpgradeButtonUI();
    void updateLeftBarUI();
    void updateRightUI();
    void showWarningSID(bool show, const std::string& sid);
    void showWarningText(bool show, const std::string& text);
    void attach1StageInfoUpgrade();
    void attach2StageInfoUpgrade();
    void attachTroopTentUpgrade();
    void attachTroopCampInfo();
    void attachQuillCampInfo();
    void attachSpellLabInfo();
    void attachTownHallUpgrade();

    // The camp panel, tagged and filled with the info text; null when it fails to load.
    QvUIInfoPanel_TroopCampInfo* _attachCampPanel();
    const QvBuilding* _building() const;
    std::string _infoText() const;
    void _postUpgrade(bool useGem);
    // Fills the camp panel with the capacity and the counts of the types
    // first..last, or of the allied troops for a first type of 0.
    void _fillCamp(const std::string& cur, const std::string& max, const char* titleSID, int8_t first, int8_t last);

    QvUIIconBar* _iconBars[kBarCount] = {};  // retained
    bool _upgradeMode = false;
    int16_t _bid = -1;
    bool _maxLevel = false;
    int8_t _curLevel = 0;
    int8_t _nextLevel = 0;
};

using QvDCInfoBuildingLoader = QvNodeLoader<QvDCInfoBuilding, eng::LayerLoader>;
