#pragma once

// The second step (stored step 1): an invader attacks the home base and falls
// to its defences, the base repairs, five troops of the village walk out, and
// the first tutorial battle (find-enemy mode 4) follows. Done when the main
// scene opens again after the battle.

#include "logic/QvPosition.h"
#include "progress/tutorial/QvITutorialStep.h"

class QvTutorialStep2 : public QvITutorialStep {
public:
    static constexpr int kEndSubStep = 8;
    static constexpr int8_t kInvaderType = 4;
    static constexpr int8_t kInvaderLevel = 1;
    static constexpr float kInvaderHPShare = 0.4f;
    static constexpr float kInvaderSpeedFactor = 2.0f;
    static constexpr int8_t kVillageTroopType = 7;
    static constexpr int8_t kVillageTroopLevel = 3;
    static constexpr int kVillageTroopCount = 5;
    // Character tiles.
    static constexpr int8_t kInvaderX = 50;
    static constexpr int8_t kInvaderY = 3;
    static constexpr int8_t kVillageTroopX = 96;
    static constexpr int8_t kVillageTroopY = 50;

    static QvTutorialStep2* create() { return eng::createObject<QvTutorialStep2>(); }
    QvTutorialStep2() : QvITutorialStep(kEndSubStep) {}
    // The camera follows nothing any more.
    ~QvTutorialStep2() override;
    bool init() { return true; }

    // The staged invader: followed by the camera, twice as fast, with 40 % of
    // its hit points (also its bar's full value).
    void onTroopDeployed(int16_t tid) override;
    int getTroopCounter() const { return _troopCounter; }

    void _onTutorDlgBtnClicked(eng::Object* payload);
    void _onTutorTroopFall(eng::Object* payload);
    void _onCombatSceneOpen(eng::Object* payload);
    void _onMainSceneOpen(eng::Object* payload);

protected:
    void _onStart() override { _update(); }
    // The talk box and the arrow stay where they are.
    void _onFinish() override {}
    void _update() override;
    void _addNotifications() override;
    void _removeNotifications() override;
    void _onTutorDlgClicked(eng::Object* payload) override;

private:
    void _stageDefence();

    int _troopCounter = 0;
};
