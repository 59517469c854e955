#pragma once

// The info dialog of a troop (1-10) or spell (51-53) at the player's level
// ("UI/QvDCInfoTroop.ccbi"), with its stat panel. In upgrade mode it offers
// the research of the next level in the laboratory: posted as
// "onClickResearchStart", or "onClickResearchStartByGem" once the missing
// gold or mana is accepted in premium currency. A finish-now press and a
// start refused while a research runs go to the opener's callback.

#include <cstdint>
#include <string>

#include "base/info/QvDCInfoBase.h"
#include "ui/loading/QvNodeLoader.h"
#include "ui/widgets/QvUITimeGemButton.h"

class QvDCInfoTroop : public QvDCInfoBase {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCInfoTroop.ccbi";
    static constexpr int kResearchFinishEventType = 14;

    ENG_CREATE_FUNC(QvDCInfoTroop)
    ~QvDCInfoTroop() override;

    virtual int8_t getTroopType() const { return _troopType; }
    virtual void setTroopType(char type) { _troopType = static_cast<int8_t>(type); }
    virtual bool getUpgradeMode() const { return _upgradeMode; }
    virtual void setUpgradeMode(bool upgrade) { _upgradeMode = upgrade; }
    virtual bool getMaxLevel() const { return _maxLevel; }
    virtual int8_t getCurLevel() const { return _curLevel; }
    virtual int8_t getNextLevel() const { return _nextLevel; }

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void updateUI();
    void onClickUpgradeButton(eng::Object* sender);
    void onStartResearchByGem(eng::Object* sender);
    void onClickFinishNowButton(eng::Object* sender);

    // The opener's callback, called with a MSG_bool_Object; not retained.
    void setCallback(eng::Object* target, eng::SEL_CallFuncO callback) {
        m_pkCallbackTarget = target;
        m_pfnCallback = callback;
    }
    QvUITimeGemButton* getFinishNowButton() const { return _btnFinishNow; }

    eng::Object* m_pkCallbackTarget = nullptr;  // not retained
    eng::SEL_CallFuncO m_pfnCallback = nullptr;

private:
    bool _isTroop() const { return _troopType >= 1 && _troopType <= 10; }
    bool _isSpell() const { return _troopType >= 51 && _troopType <= 53; }
    // The research fields of the type's row at a level; false without one.
    bool _researchRow(int level, int& labLevel, int& gold, int& mana, int& seconds) const;
    void _callBack(bool value);

    void updateBottomUI();
    void updateLevelTextUI();
    void updateUpgradeButtonUI();
    void showWarningSID(bool show, const std::string& sid);
    void showWarningText(bool show, const std::string& text);

    QvUITimeGemButton* _btnFinishNow = nullptr;  // retained
    int8_t _troopType = 0;
    bool _upgradeMode = false;
    bool _maxLevel = false;
    int8_t _curLevel = 0;
    int8_t _nextLevel = 0;
};

using QvDCInfoTroopLoader = QvNodeLoader<QvDCInfoTroop, eng::LayerLoader>;
