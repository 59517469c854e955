#pragma once

// The first step (stored step 0): three talks, then the shop button, shop item
// 121 (a building of type 120), the placing widget's OK button and, while the
// building goes up, the action menu's quick finish. Done when the
// construction of the type-120 building has finished.

#include "progress/tutorial/QvITutorialStep.h"

class QvTutorialStep1 : public QvITutorialStep {
public:
    static constexpr int kEndSubStep = 10;
    static constexpr int kShopTab = 3;
    static constexpr int kShopItem = 121;
    static constexpr EBuildingType::e kBuildingType = EBuildingType::CANNON;

    static QvTutorialStep1* create() { return eng::createObject<QvTutorialStep1>(); }
    QvTutorialStep1() : QvITutorialStep(kEndSubStep) {}
    ~QvTutorialStep1() override = default;
    bool init() { return true; }

    // 7 while a type-120 building is under construction, else 0.
    int _getStartSubStep() const override;

    void _onDCShopOpened(eng::Object* payload);
    void _onDCShopClosed(eng::Object* payload);
    void _onBuyConfirm(eng::Object* payload);
    void _onBuyBuilidngCompleted(eng::Object* payload);
    void _onChangeBuildingUpgradeStartTime(eng::Object* payload);
    void _onRemoveBuilding(eng::Object* payload);
    void _onSelectBuilding(eng::Object* payload);
    void _onUnselectBuilding(eng::Object* payload);

protected:
    void _onStart() override { _update(); }
    void _postUpdate() override;
    void _update() override;
    void _addNotifications() override;
    void _removeNotifications() override;
    void _onTutorDlgClicked(eng::Object* payload) override;
    void _onTutorDlgTalkEnded(eng::Object* payload) override;
    void _onShowBottomMenu(eng::Object* payload) override;

private:
    static void _setShopButtonVisible(bool visible);
    void _pointAtNewBuilding();
    // At the action menu's quick finish while the selected view is of type 120.
    void _pointAtQuickFinish();
};
