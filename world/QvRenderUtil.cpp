/*
 * Computes one zoom step: scale the node, shift it so the pivot stays put, then clamp each axis.
 */
#include "QvRenderUtil.h"

#include "EngNode.h"

namespace {

float clampAxis(float position, float view, float content) {
    if (position > 0.0f) {
        return 0.0f;
    }
    // With a view of 800 and content of 1000 the lowest position is -200, so -250 becomes -200.
    const float lowest = view - content;
    return position < lowest ? lowest : position;
}

}  // namespace

void QvRenderUtil::doPinchZoom(float t, float fromScale, float toScale, const eng::Point& pivot,
                               const eng::Size& contentSize, const eng::Size& viewSize, eng::Node* node) {
    if (node == nullptr) {
        return;
    }
    // Taken before the scale changes, since the conversion depends on it.
    const eng::Point q = node->convertToNodeSpace(pivot);
    const float s0 = node->getScale();
    const float s1 = fromScale + (toScale - fromScale) * t;
    node->setScale(s1);
    // For q.x = 100 and a scale going from 1 to 1.5, x moves by -50, which cancels the pivot's
    // shift from 100 to 150.
    eng::Point position = node->getPosition() - q * (s1 - s0);
    position.x = clampAxis(position.x, viewSize.width, s1 * contentSize.width);
    position.y = clampAxis(position.y, viewSize.height, s1 * contentSize.height);
    node->setPosition(position);
}
