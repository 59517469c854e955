/*
 * Decides whether a touch on a control inside a scroll view still counts as a tap. onCCTouchBegan
 * fixes the hit rectangle and start point, onCCTouchMoved may cancel the touch, and onCCTouchEnded
 * gives the verdict. They share _touchCancel, which stays set until the next claimed touch on an
 * enabled control.
 */
#include "ui/lists/QvControlInScrollView.h"

#include <cmath>

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "logic/tables/QvTableRows.h"

namespace {

eng::ScrollView* _findScrollViewParent(eng::Node* node) {
    for (eng::Node* n = node; n != nullptr; n = n->getParent()) {
        if (auto* view = dynamic_cast<eng::ScrollView*>(n)) {
            return view;
        }
    }
    return nullptr;
}

}  // namespace

void QvControlInScrollView::setEnabled(bool enabled) {
    _enabled = enabled;
    updateEnable();
}

void QvControlInScrollView::onEnter() {
    eng::Layer::onEnter();
    _scrollView = findScrollViewParent();
}

eng::ScrollView* QvControlInScrollView::findScrollViewParent() const {
    return _findScrollViewParent(const_cast<QvControlInScrollView*>(this));
}

bool QvControlInScrollView::isInside(eng::Touch* touch) const {
    const eng::Point world = touch->getLocation();
    // _hitRect comes from boundingBox, which is in the parent's space, so the touch is converted
    // to that space before the test.
    const eng::Point local = getParent() != nullptr ? getParent()->convertToNodeSpace(world) : world;
    return _hitRect.containsPoint(local);
}

bool QvControlInScrollView::isInsideScrollView(const eng::Point& world) const {
    if (_scrollView == nullptr || _scrollView->getParent() == nullptr) {
        return true;
    }
    // The view's own rectangle in world space: unlike its position converted
    // by the parent, it stays right when the view itself is scaled about a
    // centre anchor.
    return _scrollView->getViewRect().containsPoint(world);
}

float QvControlInScrollView::_dragLimit() {
    // Without the shared instance, the table or the game data the limit is 0, so once the scroll
    // view drags, the slightest movement cancels the tap.
    if (!QvSharedInstanceManager::isInstanciated()) {
        return 0.0f;
    }
    const stGlobalTable* global = QvTableUtil::getGlobal();
    const QvGameData* gameData = QvSharedInstanceManager::sharedInstance()->gameData;
    if (global == nullptr || gameData == nullptr) {
        return 0.0f;
    }
    return static_cast<float>(global->pixel_sensi_move) * gameData->getPixelDensity();
}

bool QvControlInScrollView::onCCTouchBegan(eng::Touch* touch, eng::Event*) {
    // Taken once per touch: if the control is moved or scaled within its parent while pressed, the
    // area that counts as inside stays the same.
    _hitRect = boundingBox();
    // A touch that brought a moving list to a halt is not claimed, so stopping the list does not
    // also press a control.
    if (_scrollView != nullptr && _scrollView->hasTouchStoppedScrolling()) {
        return false;
    }
    if (!isInside(touch) || !isInsideScrollView(touch->getLocation())) {
        return false;
    }
    if (!_enabled) {
        return true;
    }
    _touchCancel = false;
    _touchStart = touch->getLocation();
    return true;
}

void QvControlInScrollView::onCCTouchMoved(eng::Touch* touch, eng::Event*) {
    if (!_enabled || _touchCancel) {
        return;
    }
    // The distance counts only while the scroll view drags. With a limit of 20, a move of (15, 15)
    // is still a tap, since each axis is checked alone; (21, 0) is not.
    if (_scrollView != nullptr && _scrollView->isDragging()) {
        const eng::Point moved = touch->getLocation() - _touchStart;
        const float limit = _dragLimit();
        if (std::fabs(moved.x) > limit || std::fabs(moved.y) > limit) {
            cancelTouch();
            return;
        }
    }
    // Leaving is final: sliding back onto the control does not make the touch a tap again.
    if (!isInside(touch)) {
        cancelTouch();
    }
}

bool QvControlInScrollView::onCCTouchEnded(eng::Touch* touch, eng::Event*) {
    return isInside(touch) && !_touchCancel && _enabled && isInsideScrollView(touch->getLocation());
}

void QvControlInScrollView::cancelTouch() {
    // The flag is tested first so that onTouchCanceled runs once per touch, even if a derived
    // class also calls this.
    if (!_touchCancel) {
        _touchCancel = true;
        onTouchCanceled();
    }
}
