#pragma once

// The content layer of a long list inside the engine's scroll view. Whenever
// the list has moved since the last check (once per frame while on screen),
// it hides the rows that lie wholly outside the scroll view's visible area
// and shows the others, so that only visible rows are drawn. A row's extent
// is its unscaled content size placed by its position and anchor point.
// Outside a scroll view it culls nothing.

#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLayer.h"

class QvContainerInScrollView : public eng::Layer {
public:
    ENG_CREATE_FUNC(QvContainerInScrollView)

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Culls now, moved or not.
    void forceUpdateVisible();

    // The parent when it is a scroll view, taken on entering the scene.
    eng::ScrollView* getScrollView() const { return _scrollView; }

private:
    void _cull();

    eng::ScrollView* _scrollView = nullptr;  // the parent; not retained
    eng::Point _lastPosition;
};

// Makes `container` the list's content at the origin, scrolled to (0, 0),
// scrolling vertically.
void qvSetVerticalListContainer(eng::ScrollView* list, eng::Node* container);
