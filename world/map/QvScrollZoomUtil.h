#pragma once

// Scrolling and zooming a node whose content must always cover the view. The
// node's anchor is its lower-left corner, so its position is that corner on
// screen and its scale the zoom. Every move stops the node's actions first and
// clamps the position: x above 0 becomes 0, x below view width - scale x
// content width becomes that bound; y likewise.

#include "engine/base/EngGeometry.h"

namespace eng {
class Node;
}

class QvScrollZoomUtil {
public:
    // The minimum scale becomes at least view / content on both axes.
    void init(const eng::Size& viewSize, const eng::Size& contentSize, float maxScale, float minScale);

    void Scroll(const eng::Point& from, const eng::Point& to, eng::Node* node);
    // The length actually moved after clamping.
    float Scroll(const eng::Point& delta, eng::Node* node);
    // One pinch step: the scale follows the change of the finger distance
    // (times "zoom_sensi"), within the scale range, around the fingers' midpoint.
    void PinchZoom(const eng::Point& first, const eng::Point& second, float previousDistance, eng::Node* node);
    // Moves the node so that the point of its parent's space comes to the
    // view's centre.
    void adjustCenter(const eng::Point& world, eng::Node* node);

    const eng::Size& getViewSize() const { return _viewSize; }
    const eng::Size& getContentSize() const { return _contentSize; }
    float getMaxScale() const { return _maxScale; }
    float getMinScale() const { return _minScale; }

    static eng::Point clampPosition(const eng::Point& position, float scale, const eng::Size& viewSize,
                                    const eng::Size& contentSize);

private:
    void _place(eng::Node* node, const eng::Point& position) const;

    eng::Size _viewSize;
    eng::Point _viewCenter;
    eng::Size _contentSize;
    float _maxScale = 1.0f;
    float _minScale = 1.0f;
};
