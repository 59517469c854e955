#pragma once

// Shared operations of the world's views. So far the zoom step of the camera.

#include "EngGeometry.h"

namespace eng {
class Node;
}

class QvRenderUtil {
public:
    QvRenderUtil() = delete;

    // One zoom step of a node whose position is its lower-left corner on
    // screen: the scale goes to from + (to - from) * t around the pivot (a
    // screen point that keeps its place), then the position is clamped so
    // that the content (contentSize, at the new scale) covers the view: x
    // above 0 becomes 0, otherwise x is not below view width - scale *
    // content width; y likewise. Actions running on the node are left alone.
    static void doPinchZoom(float t, float fromScale, float toScale, const eng::Point& pivot,
                            const eng::Size& contentSize, const eng::Size& viewSize, eng::Node* node);
};
