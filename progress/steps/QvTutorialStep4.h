#pragma once

// The troop training step (stored step 3): a talk, then the barracks, its
// train button, the training dialog's type-1 troop button and, once the
// queue would fill the army housing, its finish-now button. A 0.5 s check
// compares the server's troops, the queue and the capacity; the step ends
// through the controller's delayed change once the housing is full.

#include "progress/tutorial/QvITutorialStep.h"

class QvTutorialStep4 : public QvITutorialStep {
public:
    static constexpr int kEndSubStep = 6;
    static constexpr int8_t kTroopType = 1;
    static constexpr int16_t kBarracksType = 80;
    static constexpr float kCheckInterval = 0.5f;

    enum ETroopArrow { None = 0, Barracks = 1, TrainButton = 2, TroopButton = 3, FinishNow = 4 };

    static QvTutorialStep4* create() { return eng::createObject<QvTutorialStep4>(); }
    QvTutorialStep4() : QvITutorialStep(kEndSubStep) {}
    ~QvTutorialStep4() override;
    bool init() { return true; }

    // 0 while the server's troops are below the housing capacity, else 5.
    int _getStartSubStep() const override;

    void _setTroopArrow(int kind);
    int _getTroopArrow() const { return _arrowKind; }
    void _updateTrainigQueue(float dt);

    void _onSelectBuilding(eng::Object* payload);
    void _onUnselectBuilding(eng::Object* payload);
    void _onTrainDialogOpen(eng::Object* payload);
    void _onTrainDialogClose(eng::Object* payload);

protected:
    void _onStart() override { _update(); }
    void _postUpdate() override;
    void _update() override;
    void _addNotifications() override;
    void _removeNotifications() override;
    void _onTutorDlgClicked(eng::Object* payload) override;
    void _onTutorDlgOutroEnded(eng::Object* payload) override;
    void _onTutorDlgTalkEnded(eng::Object* /*payload*/) override {}
    void _onShowBottomMenu(eng::Object* payload) override;

private:
    static void _setTroopButtonEnabled(bool enabled);
    void _unscheduleCheck();

    int _arrowKind = None;
};
