#pragma once

// The battle result's contents ("UI/QvDCCombat_Result.ccbi"): victory or
// defeat, the stars, the crowns won or lost, the loot counted up with its
// loot-event bonus, the army spent, and by kind of battle a rolled gem
// (campaign boss stages, friend battles) or the victory message. Filled once
// from the logic's score on entering the screen; its only way out is back to
// the base through the loading scene.

#include <string>

#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvDCCombatResult : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCCombat_Result.ccbi";
    static constexpr float kCountUpTime = 0.7f;
    static constexpr float kGemRollTime = 4.0f;
    static constexpr float kSlotScale = 0.6f;
    static constexpr float kSlotOverlap = 10.0f;

    ENG_CREATE_FUNC(QvDCCombatResult)
    QvDCCombatResult() = default;
    ~QvDCCombatResult() override;

    virtual bool getSinglePlayBoss() const { return _singlePlayBoss; }

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;
    void onExit() override;

    void setSinglePlayBoss(bool boss);
    void setVictoryMessage(const std::string& text);
    void setRandomGem(int gem);
    int getRandomGem() const { return _gem; }

    // The exit button and the frame's close (the back key).
    void onExitButton(eng::Object* sender);
    void _onSetGemOnSinglePlayBoss(float dt);
    void _onSetGemOnQuillCombat(float dt);

    // The layout member of the name, or null.
    eng::Node* getMember(const std::string& name) const;

    void updateUI();

private:
    void _arrangeLine();
    void _fillSpentArmy();
    void _endGemRoll(const char* label, const char* jackpotSID, const char* doneSID);

    bool _singlePlayBoss = false;
    int _gem = 0;
    static constexpr int kMemberCount = 32;
    eng::Node* _members[kMemberCount] = {};  // retained
};

using QvDCCombatResultLoader = QvNodeLoader<QvDCCombatResult, eng::LayerLoader>;
