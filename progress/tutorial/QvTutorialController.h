#pragma once

// Owner of the tutorial, made last by the service registry and kept for the
// whole process. It keeps the step to play in the player state and on the
// game server ("tutorial_step_up.php"), makes and starts the step object of
// the stored step, hides what a new player may not use yet in the main HUD,
// and moves on when the running step is done.

#include <cstdint>
#include <string>

#include <rapidjson/fwd.h>

#include "engine/base/EngObject.h"

class QvITutorialStep;

// Whether the first `count` buildings of the type (in building-id order) all
// exist; busy is set when any of them has a construction or upgrade running.
bool check_complete_helper(int16_t type, int count, bool& busy);

class QvTutorialController : public eng::Object {
public:
    static constexpr int kLastStep = 8;
    static constexpr int kDone = 9;
    static constexpr float kDelaySeconds = 0.1f;
    static constexpr int kMainHUDMemberCount = 12;
    // The members _hideMainHUD hides; _showMainHUD shows all but "btnFriend".
    static const char* const kMainHUDMembers[kMainHUDMemberCount];

    QvTutorialController() = default;
    ~QvTutorialController() override;

    bool inTutorial() const { return _inTutorial; }
    // For the tests of those who only ask.
    void setInTutorial(bool running) { _inTutorial = running; }
    // Starts the tutorial when the stored step is 0 or more and none runs.
    void start();
    // Stops a running tutorial; the stored step stays, so start() resumes it.
    void restart();
    QvITutorialStep* getCurStep() const { return _curStep; }
    // Calls, counted for whoever follows them.
    int getRestartCount() const { return _restarts; }
    int getStartCount() const { return _starts; }

    // The step the base shows to be reached (0 to 9) from a stored step.
    static int _checkComplete(int storedStep);
    // The step object of a stored step (autoreleased); null outside 0 to 8.
    static QvITutorialStep* _createStep(int storedStep);

    void _onChangedTutorialStep(eng::Object* payload);
    void _onChangedTutorialStepDelay(eng::Object* payload);
    void _onChangedTutorialStepServer(eng::Object* payload);
    void _onCreateMainHUD(eng::Object* payload);
    void _onChangedTutorialStepEX(eng::Object* payload);
    void _onReceiveTutorialStep(int status, rapidjson::Document& answer);
    void _onDelayedTutorialStep(float dt);

private:
    void _init();
    void _uninit(bool resetStep);
    void _setStep(QvITutorialStep* step);
    // The next stored step's request; the current step is dropped after it.
    void _stepDone(const std::string* expendArmy);
    void _sendStep(int step, const std::string* expendArmy);
    static void _hideMainHUD();
    static void _showMainHUD();
    static void _checkMainHUD();

    QvITutorialStep* _curStep = nullptr;  // retained
    bool _inTutorial = false;
    int _restarts = 0;
    int _starts = 0;
};
