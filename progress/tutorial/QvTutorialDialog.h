#pragma once

// The tutor talk box ("UI/QvTutorLady1.ccbi", "UI/QvTutorLady2.ccbi",
// "UI/QvTutorInvador.ccbi", "UI/QvTutorHand.ccbi", read with
// QvUILoader::loadTutorialDialog): a figure with one line of talk ("tuto_talk"),
// an OK button ("btnOK") and a shading ("kBG"). Its layout plays "intro",
// "talk" (chained after "intro") and "outro"; the box posts
// "onTutorDlg_TalkEnd", "onTutorDlg_OutroEnd", "onTutorDlg_Clicked" (a tap
// once the talk has ended) and "onTutorDlg_BtnClicked".

#include <functional>
#include <string>

#include "engine/actions/EngAnimationManager.h"
#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "ui/loading/QvNodeLoader.h"

class QvButton;

class QvTutorialDialog : public eng::Layer,
                         public eng::LayoutMemberAssigner,
                         public eng::NodeLoadedListener,
                         public eng::AnimationManagerDelegate {
public:
    using SequenceEndedHandler = std::function<void(const std::string& name)>;
    static constexpr float kBGFadeSeconds = 0.1f;
    static constexpr int kBGFadeActionTag = 1030;

    ENG_CREATE_FUNC(QvTutorialDialog)
    ~QvTutorialDialog() override;

    // One touch at a time, touches on.
    bool init() override;
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onExit() override;

    // Claims every touch while Input is on.
    bool touchBegan(eng::Touch* touch, eng::Event* event) override;
    void touchMoved(eng::Touch* touch, eng::Event* event) override;
    void touchEnded(eng::Touch* touch, eng::Event* event) override;

    // Keeps the manager (retained; the one before is released).
    void setAnimation(eng::AnimationManager* manager);
    eng::AnimationManager* getAnimation() const { return _animation; }
    // False without a manager or without such a sequence.
    bool runAnimation(const std::string& name);
    void completedAnimationSequenceNamed(const char* name) override;
    // Told the name of every sequence that ends; empty to stop.
    void setSequenceEndedHandler(SequenceEndedHandler handler) { _onSequenceEnded = std::move(handler); }

    bool getInput() const { return _input; }
    void setInput(bool input) { _input = input; }
    int getType() const { return _type; }
    void setType(int type) { _type = type; }
    bool getTalkCompleted() const { return _talkCompleted; }
    void setTalkCompleted(bool completed) { _talkCompleted = completed; }

    void intro();
    void outro();
    void setTalk(const char* text, bool animate);
    // At once once the talk has ended, otherwise when it ends.
    void setBtnVisible(bool visible);
    void setBGVisible(bool visible);
    void setTalkVisible(bool visible);
    // On: every "onDeployArmy" posts "onTutorDlg_Clicked".
    void setCloseOnTroopDeployed(bool on);
    bool getCloseOnTroopDeployed() const { return _closeOnTroopDeployed; }
    bool isClosing() const { return _closing; }

    eng::LabelBMFont* getTalkLabel() const { return _talk; }
    QvButton* getOKButton() const { return _btnOK; }
    eng::LayerColor* getBG() const { return _bg; }

    void _onBtnClicked(eng::Object* sender);
    void _closeOnTroopDeployedHandler(eng::Object* payload);

private:
    static void _playTalkSound();
    void _fadeBG(bool fromFaint);

    eng::AnimationManager* _animation = nullptr;  // retained
    SequenceEndedHandler _onSequenceEnded;
    eng::LabelBMFont* _talk = nullptr;  // retained
    QvButton* _btnOK = nullptr;         // retained
    eng::LayerColor* _bg = nullptr;     // retained
    uint8_t _bgOpacity = 255;
    bool _input = true;
    int _type = -1;
    bool _talkCompleted = false;
    bool _btnVisibleAtTalkEnd = false;
    bool _closing = false;
    bool _closeOnTroopDeployed = false;
};

using QvTutorialDialogLoader = QvNodeLoader<QvTutorialDialog, eng::LayerLoader>;
