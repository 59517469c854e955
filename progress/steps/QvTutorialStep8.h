#pragma once

// The campaign step (stored step 7): two talks, then the arrow from the HUD's
// battle button to the combat dialog's single-play button and the campaign
// dialog's stage-1 slot. Choosing a stage ends the step.

#include "progress/tutorial/QvITutorialStep.h"

class QvTutorialStep8 : public QvITutorialStep {
public:
    static constexpr int kEndSubStep = 4;

    static QvTutorialStep8* create() { return eng::createObject<QvTutorialStep8>(); }
    QvTutorialStep8() : QvITutorialStep(kEndSubStep) {}
    ~QvTutorialStep8() override = default;
    bool init() { return true; }

    void _onOpenCombatDialog(eng::Object* payload);
    void _onCloseCombatDialog(eng::Object* payload);
    void _onOpenSinglePlayDialog(eng::Object* payload);
    void _onCloseSinglePlayDialog(eng::Object* payload);
    void _onClickSinglePlay(eng::Object* payload);

protected:
    int _getStartSubStep() const override { return 0; }
    void _onStart() override { _update(); }
    void _postUpdate() override;
    void _update() override;
    void _addNotifications() override;
    void _removeNotifications() override;
    void _onTutorDlgClicked(eng::Object* payload) override;

private:
    void _pointAtCampaign();

    bool _combatOpen = false;
    bool _campaignOpen = false;
};
