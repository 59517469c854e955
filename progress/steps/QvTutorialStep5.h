#pragma once

// The second battle step (stored step 4): a talk closed by its OK button,
// the second tutorial battle (find-enemy mode 5) and the pointing hand until
// a troop is deployed. The battle's end usually moves the tutorial on
// ("onChangeTutorialStepEX"); back in the base the step ends by itself.

#include "progress/tutorial/QvITutorialStep.h"

class QvTutorialStep5 : public QvITutorialStep {
public:
    static constexpr int kEndSubStep = 4;

    static QvTutorialStep5* create() { return eng::createObject<QvTutorialStep5>(); }
    QvTutorialStep5() : QvITutorialStep(kEndSubStep) {}
    ~QvTutorialStep5() override = default;
    bool init() { return true; }

    void _onTutorDlgBtnClicked(eng::Object* payload);
    void _onCombatSceneOpen(eng::Object* payload);
    void _onMainSceneOpen(eng::Object* payload);

protected:
    int _getStartSubStep() const override { return 0; }
    void _onStart() override { _update(); }
    void _postUpdate() override;
    void _update() override;
    void _addNotifications() override;
    void _removeNotifications() override;
    void _onTutorDlgClicked(eng::Object* payload) override;
};
