#pragma once

// The defence notice's contents ("UI/QvDCInvade_Notification.ccbi", titled
// "Dialog_Title_Attacked"): up to four of the player state's short defence
// records, newest first, in the rows "kSlot1" to "kSlot4"; "btnOK" closes,
// "btnCombat" closes and posts "onCombatButtonClicked".

#include <string>

#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvButton;
class QvUIInvadeSlot;

class QvDCInvade_Notification : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCInvade_Notification.ccbi";
    static constexpr const char* kTitleSID = "Dialog_Title_Attacked";
    static constexpr int kSlotCount = 4;

    ENG_CREATE_FUNC(QvDCInvade_Notification)
    QvDCInvade_Notification() = default;
    ~QvDCInvade_Notification() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;

    // Hides the rows, then fills them from the newest record down.
    void updateUI();
    void onOKButton(eng::Object* sender);
    void onCombatButton(eng::Object* sender);

    QvUIInvadeSlot* getSlot(int index) const { return index >= 0 && index < kSlotCount ? _slots[index] : nullptr; }
    QvButton* getOKButton() const { return _btnOK; }
    QvButton* getCombatButton() const { return _btnCombat; }

private:
    QvUIInvadeSlot* _slots[kSlotCount] = {};  // retained
    QvButton* _btnOK = nullptr;               // retained
    QvButton* _btnCombat = nullptr;           // retained
};

using QvDCInvade_NotificationLoader = QvNodeLoader<QvDCInvade_Notification, eng::LayerLoader>;
