/*
 * Declares a row that receives its own layout nodes, keeps them retained and redraws them from the
 * id it was given. setAchievementInfo() chooses the achievement, and updateUI() repeats the
 * drawing for the same id. The getters lend out the bound nodes, which are null before loading.
 */
#pragma once

// One row of the achievements list ("UI/QvUIAchievementSlot.ccbi"): the
// achievement's name, its reached level as crowns, the next level's goal,
// progress and reward, and the claim button once the goal is met, which
// posts "onClickAchievementComplete".

#include <cstdint>
#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "ui/loading/QvNodeLoader.h"

// Pointers need only these forward declarations. Code that calls into the button or the bar, or
// converts them to eng::Node*, must include their headers.
class QvButton;
class QvProgressBar;

class QvUIAchievementSlot : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIAchievementSlot.ccbi";
    // Sizes the array and bounds the binding loop, the drawing loop and getCrown(), so these stay
    // in step. A larger value also needs matching "kCrown" nodes in the layout.
    static constexpr int kCrowns = 5;

    ENG_CREATE_FUNC(QvUIAchievementSlot)
    ~QvUIAchievementSlot() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    void setAchievementInfo(int32_t aid);
    void updateUI();
    void _onClickDone(eng::Object* sender);

    int32_t getAchievementID() const { return _aid; }
    // The level read at the last redraw, without a goal that is met but unclaimed: the row can
    // show 3 crowns while this returns 2.
    int32_t getShownLevel() const { return _level; }
    // Counts from 1; an index outside 1 to kCrowns gives nullptr.
    eng::Sprite* getCrown(int i) const { return i >= 1 && i <= kCrowns ? _crowns[i - 1] : nullptr; }
    eng::LabelBMFont* getTitle() const { return _title; }
    eng::LabelBMFont* getDesc() const { return _desc; }
    eng::LabelBMFont* getProgress() const { return _progress; }
    eng::LabelBMFont* getExpLabel() const { return _exp; }
    eng::LabelBMFont* getGemLabel() const { return _gem; }
    QvButton* getDoneButton() const { return _done; }
    QvProgressBar* getBar() const { return _bar; }
    eng::Node* getDoneBG() const { return _doneBG; }
    eng::Node* getNormalBG() const { return _normalBG; }
    eng::Node* getDoneText() const { return _doneText; }
    eng::Node* getProgressLayer() const { return _progressLayer; }
    eng::Node* getRewardLayer() const { return _rewardLayer; }

private:
    eng::Sprite* _crowns[kCrowns] = {};     // retained
    eng::Node* _doneBG = nullptr;           // retained
    eng::Node* _normalBG = nullptr;         // retained
    eng::Node* _doneText = nullptr;         // retained
    eng::LabelBMFont* _title = nullptr;     // retained
    eng::LabelBMFont* _desc = nullptr;      // retained
    eng::LabelBMFont* _progress = nullptr;  // retained
    eng::LabelBMFont* _exp = nullptr;       // retained
    eng::LabelBMFont* _gem = nullptr;       // retained
    QvButton* _done = nullptr;              // retained
    eng::Node* _progressLayer = nullptr;    // retained
    eng::Node* _rewardLayer = nullptr;      // retained
    QvProgressBar* _bar = nullptr;          // retained
    // Both numbers are 0 until setAchievementInfo() sets them. updateUI() needs the id and
    // refreshes the level.
    int32_t _aid = 0;
    int32_t _level = 0;
};

using QvUIAchievementSlotLoader = QvNodeLoader<QvUIAchievementSlot, eng::LayerLoader>;
