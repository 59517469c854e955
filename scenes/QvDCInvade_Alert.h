#pragma once

// The invasion alert's contents ("UI/QvDCInvade_Alert.ccbi"): while another
// player attacks the base, the time until the attack ends ("textTime"),
// counted each frame against the server time. Once it has passed the alert
// closes itself and the game reloads, the player state kept.

#include <cstdint>
#include <string>

#include "EngLabel.h"
#include "QvDialogContents.h"
#include "QvNodeLoader.h"

class QvDCInvade_Alert : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCInvade_Alert.ccbi";

    ENG_CREATE_FUNC(QvDCInvade_Alert)
    QvDCInvade_Alert() = default;
    ~QvDCInvade_Alert() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // The server second at which the attack ends.
    void setLockCombatTime(uint32_t serverTime);
    uint32_t getLockCombatTime() const { return m_uLockCombatTime; }
    // Seconds from the current server time to the end; 0 once passed.
    uint32_t getSecondsLeft() const;
    eng::LabelBMFont* getTimeLabel() const { return m_pkTextTime; }

private:
    void _showTimeLeft();

    eng::LabelBMFont* m_pkTextTime = nullptr;  // retained
    uint32_t m_uLockCombatTime = 0;
};

using QvDCInvade_AlertLoader = QvNodeLoader<QvDCInvade_Alert, eng::LayerLoader>;
