#pragma once

// One-shot effects of the world read from the effect layouts, and the mark
// over a targeted building. A layout's sequence ending trashes an
// auto-destroying effect; the mark plays "start", "loop" and "finish" and
// posts "onTargetedEffectFinish" with its building at the end, staying in
// its layer for its owner to drop. Reference counted; main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLayer.h"
#include "world/map/QvWorldNode.h"

namespace eng {
class LabelBMFont;
}
class QvEffectPoolFile;

class QvEffect : public eng::Layer,
                 public QvWorldNode,
                 public eng::LayoutMemberAssigner,
                 public eng::NodeLoadedListener {
public:
    ENG_CREATE_FUNC(QvEffect)
    ~QvEffect() override;

    void completedAnimationSequenceNamed(const char* name) override;
    // "textLabel" (a bitmap-font label only) and "emblem".
    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    // Numbers are set tighter: x-advance offset -8.
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;
    // The timeline stops for good at clean-up only: an effect moved to
    // another parent (a loot effect of a destroyed building) plays on.
    void cleanup() override;

    // Nothing without a label.
    void setLabel(const char* text);
    // The clan emblem row's "image" in "emblem", replacing what was there;
    // nothing without the node, the row or the sprite.
    void setGuildMark(int mark);
    bool getAutoDestory() const { return _autoDestroy; }
    void setAutoDestory(bool autoDestroy) { _autoDestroy = autoDestroy; }
    eng::LabelBMFont* getLabel() const { return _label; }
    eng::Node* getEmblem() const { return _emblem; }

protected:
    // Stops the actions and the timeline for good.
    void _stop();

private:
    friend class QvEffectPool;

    bool _autoDestroy = true;
    eng::LabelBMFont* _label = nullptr;           // retained
    eng::Node* _emblem = nullptr;                 // retained
    std::shared_ptr<QvEffectPoolFile> _poolFile;  // the pool's entry of its layout, when a pool made it
};

class QvTargetedEffect : public QvEffect {
public:
    enum EPhase { kPhaseStart = 0, kPhaseLooping = 1, kPhaseLooped = 2 };

    ENG_CREATE_FUNC(QvTargetedEffect)

    // The building under the mark.
    int16_t getBID() const { return _bid; }
    void setBID(int16_t bid) { _bid = bid; }
    int getPhase() const { return _phase; }
    // Runs "loop" again while looping; nothing in any other phase.
    void replay();
    void completedAnimationSequenceNamed(const char* name) override;

private:
    int16_t _bid = -1;
    int _phase = kPhaseStart;
};
