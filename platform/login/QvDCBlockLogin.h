#pragma once

// The notice of a blocked login ("UI/QvDCBlockLogin.ccbi"): the reason's
// picture and text, and a countdown to the end of the block, after which the
// game restarts and logs in again. Neither the frame's close button nor the
// back key closes it. Main thread only.

#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngSprite.h"

#include <cstdint>
#include <string>

struct EBlockLoginReason {
    enum e : int32_t {
        eBan = 1,
        eRest = 2,
    };
};

class QvDCBlockLogin : public QvDialogContents {
public:
    static constexpr const char* kLayout = "UI/QvDCBlockLogin.ccbi";

    ENG_CREATE_FUNC(QvDCBlockLogin)
    ~QvDCBlockLogin() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;

    static constexpr float kFirstRetryDelaySec = 2.0f;
    static constexpr float kMaxRetryDelaySec = 64.0f;

    // The server second the block ends; a reason other than 1 or 2 shows no
    // picture and no text.
    void setInfo(uint32_t blockedTime, int32_t reason);
    // Every frame: the time left, and the restart once the end has passed. A
    // block that was already over when the server sent it (the server still
    // holds it) restarts after a delay that doubles with each such answer in
    // a row, from 2 s up to 64 s, instead of at once.
    void update(float dt) override;
    void _onRetryLogin();
    void _onRetryTimer(float dt);
    // A login got through: the next expired block waits 2 s again.
    static void resetRetryDelay();
    // The delay the next expired block waits.
    static float nextRetryDelay();

    uint32_t getBlockedTime() const { return _blockedTime; }
    int32_t getReason() const { return _reason; }
    eng::LabelBMFont* getTimeLabel() const { return _time; }
    eng::LabelBMFont* getDescLabel() const { return _desc; }
    eng::Sprite* getWarningPicture() const { return _warning; }
    eng::Sprite* getNormalPicture() const { return _normal; }

private:
    eng::LabelBMFont* _time = nullptr;  // retained
    eng::LabelBMFont* _desc = nullptr;  // retained
    eng::Sprite* _warning = nullptr;    // retained
    eng::Sprite* _normal = nullptr;     // retained
    uint32_t _blockedTime = 0;          // server seconds
    int32_t _reason = 0;
    bool _overOnArrival = false;
    bool _retryArmed = false;
};

using QvDCBlockLoginLoader = QvNodeLoader<QvDCBlockLogin, eng::LayerLoader>;
