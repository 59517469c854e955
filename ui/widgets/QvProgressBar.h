#pragma once

// A horizontal bar on a nine-slice sprite that shows a percentage by its
// width and keeps its left edge where the full bar's is (its anchor is the
// centre). The full bar is the node's position and size when it first enters
// the running scene; the layout gives its sprite frame and size. Hidden until
// a percentage above 0 is set after entering.

#include "engine/nodes/EngSprite.h"
#include "ui/loading/QvNodeLoader.h"

class QvProgressBar : public eng::Scale9Sprite {
public:
    ENG_CREATE_FUNC(QvProgressBar)
    bool init() override;
    void onEnter() override;

    // 0 to 100. Nothing before the bar has entered or for the value shown;
    // 0 or less hides the bar. The width never goes below the two caps.
    void setPercent(float percent);
    virtual float getPercent() const { return _percent; }

private:
    float _percent = 0.0f;
    bool _entered = false;
    eng::Point _fullPosition;
    eng::Size _fullSize;
};

using QvProgressBarLoader = QvNodeLoader<QvProgressBar, eng::Scale9SpriteLoader>;
