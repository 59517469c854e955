#pragma once

// The base construction step (stored step 2): five phases, each a talk, the
// shop button, the shop on one tab with one item, the placing widget's OK
// button and (but for the worker house) the new building's quick finish. A
// second worker house (60), then types 40, 50, 30 and 80. Phases the base
// already has are skipped; a cancel or a lost building rewinds the phase.

#include "progress/tutorial/QvITutorialStep.h"

class QvTutorialStep3 : public QvITutorialStep {
public:
    static constexpr int kEndSubStep = 22;

    static QvTutorialStep3* create() { return eng::createObject<QvTutorialStep3>(); }
    QvTutorialStep3() : QvITutorialStep(kEndSubStep) {}
    ~QvTutorialStep3() override;
    bool init() { return true; }

    int _getStartSubStep() const override;

    // Whether the first `count` buildings of the type exist; busy is set
    // when one of them has a construction or upgrade running.
    bool _isThereBuilding(int16_t type, int count, bool& busy) const;
    // Back to the start of the current phase.
    void _rewindStep();
    void _onTrySelectBuilding(float dt);

    void _onDCShopOpened(eng::Object* payload);
    void _onDCShopClosed(eng::Object* payload);
    void _onBuyConfirm(eng::Object* payload);
    void _onBuyBuilidngCompleted(eng::Object* payload);
    void _onChangeBuildingUpgradeStartTime(eng::Object* payload);
    void _onRemoveBuilding(eng::Object* payload);
    void _onSelectBuilding(eng::Object* payload);
    void _onUnselectBuilding(eng::Object* payload);

    // The building type a sub-step's phase finishes (7, 11, 15, 20), else 0.
    static int16_t finishType(int subStep);

protected:
    void _onStart() override { _update(); }
    void _postUpdate() override;
    void _update() override;
    void _addNotifications() override;
    void _removeNotifications() override;
    void _onTutorDlgClicked(eng::Object* payload) override;
    void _onTutorDlgTalkEnded(eng::Object* payload) override;
    void _onShowBottomMenu(eng::Object* payload) override;
    void _setSubStep(int subStep) override;

private:
    // The sub-step a phase start turns into once what the base has is skipped.
    int _skipBuilt(int subStep) const;
};
