/*
 * Declares a layer that is also its own member assigner and load listener, so the object that
 * receives the named nodes is the one that keeps and drives them. The pointers returned by its
 * getters are borrowed and stay null until the layout has been bound.
 */
#pragma once

// The banner of a newly reached achievement level
// ("UI/QvUIAchievementComplete.ccbi"): its name and crowns, fading out over
// 1.0 s from 3.0 s after it enters the screen.

#include <cstdint>
#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "ui/loading/QvNodeLoader.h"

class QvUIAchievementComplete : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    static constexpr const char* kLayoutFile = "UI/QvUIAchievementComplete.ccbi";
    // Put on the fades of both layers, so a running fade can be looked up on either layer by this
    // tag.
    static constexpr int kFadeActionTag = 1021;
    static constexpr float kShownSeconds = 3.0f;
    static constexpr float kFadeSeconds = 1.0f;

    ENG_CREATE_FUNC(QvUIAchievementComplete)
    ~QvUIAchievementComplete() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    void onEnter() override;

    void setAchievementID(int32_t aid);
    void _onFadeOut(float dt);

    int32_t getAchievementID() const { return _aid; }
    // Counts from 1 like the layout names: getCrown(1) is _crowns[0], while 0 and 6 give nullptr.
    eng::Sprite* getCrown(int i) const { return i >= 1 && i <= 5 ? _crowns[i - 1] : nullptr; }
    eng::LabelBMFont* getTitle() const { return _title; }
    eng::Node* getTextLayer() const { return _textLayer; }
    eng::Node* getCrownLayer() const { return _crownLayer; }

private:
    eng::Sprite* _crowns[5] = {};        // retained
    eng::LabelBMFont* _title = nullptr;  // retained
    eng::Node* _textLayer = nullptr;     // retained
    eng::Node* _crownLayer = nullptr;    // retained
    // Stays 0 until setAchievementID() is called.
    int32_t _aid = 0;
};

using QvUIAchievementCompleteLoader = QvNodeLoader<QvUIAchievementComplete, eng::LayerLoader>;
