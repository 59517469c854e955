#pragma once

// The invasion alert's contents ("UI/QvDCInvade_Alert.ccbi"): while another
// player attacks the base, the time until the attack ends ("textTime"),
// counted each frame against the server time, and a "check_combat_lock.php"
// every 10 s. Before the client knows the server's time the alert asks at
// once and shows no time: the device's clock is not the server's. Once the end has passed, or an answer says the lock
// is over, the alert closes itself and the game reloads, the player state kept. The frame has no close button; the back
// key runs the frame's close callback and the alert stays.

#include <cstdint>
#include <string>

#include <rapidjson/fwd.h>

#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvDCInvade_Alert : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCInvade_Alert.ccbi";
    static constexpr const char* kCheckEndpoint = "check_combat_lock.php";
    static constexpr float kCheckInterval = 10.0f;

    ENG_CREATE_FUNC(QvDCInvade_Alert)
    QvDCInvade_Alert() = default;
    ~QvDCInvade_Alert() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // The server second at which the attack ends.
    void setLockCombatTime(uint32_t serverTime);
    uint32_t getLockCombatTime() const { return m_uLockCombatTime; }
    // Seconds from the current server time to the end; 0 once passed.
    uint32_t getSecondsLeft() const;
    eng::LabelBMFont* getTimeLabel() const { return m_pkTextTime; }

    void _onCheckLock(float dt);
    void _onReceiveCheckLock(int status, rapidjson::Document& answer);

private:
    // Signed: negative once the end has passed.
    int64_t _remaining() const;
    void _showTimeLeft();
    void _endAndReload();

    eng::LabelBMFont* m_pkTextTime = nullptr;  // retained
    uint32_t m_uLockCombatTime = 0;
    bool m_bEnded = false;
};

using QvDCInvade_AlertLoader = QvNodeLoader<QvDCInvade_Alert, eng::LayerLoader>;
