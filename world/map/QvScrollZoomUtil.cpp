/*
 * Turns drags, pinches and centring requests into a node position and scale. init stores the sizes
 * and the scale range the gestures work with, so it has to run first. Each gesture computes a
 * target and hands it to _place, which clamps it with the scale the node has at that moment.
 */
#include "world/map/QvScrollZoomUtil.h"

#include <algorithm>

#include "core/text/QvTableUtil.h"
#include "engine/nodes/EngNode.h"
#include "logic/tables/QvTableRows.h"

namespace {

float clampAxis(float position, float view, float content) {
    if (position > 0.0f) {
        return 0.0f;
    }
    // With view 100 and scaled content 300 the lowest position is -200: -250 becomes -200 and -50
    // stays.
    const float lowest = view - content;
    return position < lowest ? lowest : position;
}

}  // namespace

eng::Point QvScrollZoomUtil::clampPosition(const eng::Point& position, float scale, const eng::Size& viewSize,
                                           const eng::Size& contentSize) {
    return eng::Point(clampAxis(position.x, viewSize.width, scale * contentSize.width),
                      clampAxis(position.y, viewSize.height, scale * contentSize.height));
}

void QvScrollZoomUtil::init(const eng::Size& viewSize, const eng::Size& contentSize, float maxScale, float minScale) {
    _viewSize = viewSize;
    _viewCenter = eng::Point(viewSize.width * 0.5f, viewSize.height * 0.5f);
    _contentSize = contentSize;
    _maxScale = maxScale;
    _minScale = minScale;
    // Guards the division; a zero side leaves the minimum scale as given.
    if (contentSize.width > 0.0f) {
        _minScale = std::max(_minScale, viewSize.width / contentSize.width);
    }
    if (contentSize.height > 0.0f) {
        _minScale = std::max(_minScale, viewSize.height / contentSize.height);
    }
}

void QvScrollZoomUtil::_place(eng::Node* node, const eng::Point& position) const {
    node->setPosition(clampPosition(position, node->getScale(), _viewSize, _contentSize));
}

void QvScrollZoomUtil::Scroll(const eng::Point& from, const eng::Point& to, eng::Node* node) {
    Scroll(to - from, node);
}

float QvScrollZoomUtil::Scroll(const eng::Point& delta, eng::Node* node) {
    if (node == nullptr) {
        return 0.0f;
    }
    node->stopAllActions();
    // Read after the actions have stopped; a drag against the border gives a distance of 0.
    const eng::Point before = node->getPosition();
    _place(node, before + delta);
    return node->getPosition().distance(before);
}

void QvScrollZoomUtil::PinchZoom(const eng::Point& first, const eng::Point& second, float previousDistance,
                                 eng::Node* node) {
    if (node == nullptr) {
        return;
    }
    const stGlobalTable* global = QvTableUtil::getGlobal();
    const float sensitivity = global != nullptr ? global->zoom_sensi : 0.0f;
    node->stopAllActions();
    const float delta = first.distance(second) - previousDistance;
    const eng::Point pivot = (first + second) * 0.5f;
    // Must be taken before setScale, while the node still has the scale s0.
    const eng::Point q = node->convertToNodeSpace(pivot);
    const float s0 = node->getScale();
    const float s1 = std::min(_maxScale, std::max(_minScale, s0 + delta * sensitivity));
    node->setScale(s1);
    // Point q lies at position + q x scale, so this shift keeps it under the fingers: q 100 and
    // scale 1 to 1.5 move the node by -50, before clamping.
    _place(node, node->getPosition() - q * (s1 - s0));
}

void QvScrollZoomUtil::adjustCenter(const eng::Point& world, eng::Node* node) {
    if (node == nullptr) {
        return;
    }
    node->stopAllActions();
    const eng::Point a = node->convertToNodeSpace(world);
    const eng::Point c = node->convertToNodeSpace(_viewCenter);
    // The difference is in node units; the scale turns it into units of the position.
    _place(node, node->getPosition() + (c - a) * node->getScale());
}
