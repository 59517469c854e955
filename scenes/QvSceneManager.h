#pragma once

#include "EngObject.h"
#include "EngTouch.h"

// Supervises the scenes: back key, idle time-out, session refresh, foreground
// and background. Least form: the back key reaches the topmost dialog, the
// idle time-out is only kept, and the game can be ended.
class QvSceneManager : public eng::Object {
public:
    static constexpr float kDefaultAFKTime = 300.0f;

    ENG_CREATE_FUNC(QvSceneManager)
    ~QvSceneManager() override;
    // Registers for the back key, ahead of every scene made later.
    bool init();

    // The idle time-out in seconds.
    float getAFKTime() const { return _afkTime; }
    void setAFKTime(float seconds) { _afkTime = seconds; }
    // Ends the game without a logout (the Java side's exit); the sender is
    // not used, so that dialogs can take it as their handler.
    void quitGame(eng::Object* sender);

    // The device back key: the last dialog frame on the running scene's UI
    // root answers it; the scene's own behaviour applies only when the root
    // holds no dialog.
    void keyBackClicked();
    // True when a dialog took the key.
    bool passBackKeyToDialog();

private:
    // The dispatcher's entry: not an engine object, so the dispatcher holds
    // no reference that would keep the manager alive.
    struct BackKey : public eng::KeypadDelegate {
        explicit BackKey(QvSceneManager* manager) : manager(manager) {}
        void keyBackClicked() override { manager->keyBackClicked(); }
        QvSceneManager* manager;
    };

    float _afkTime = kDefaultAFKTime;
    BackKey _backKey{this};
};
