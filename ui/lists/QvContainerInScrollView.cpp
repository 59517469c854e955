/*
 * Hides and shows list rows as their container moves inside a scroll view. onEnter looks up the
 * parent and starts the per-frame update, which calls _cull after a change of position;
 * forceUpdateVisible calls it directly.
 */
#include "ui/lists/QvContainerInScrollView.h"

void QvContainerInScrollView::onEnter() {
    eng::Layer::onEnter();
    _scrollView = dynamic_cast<eng::ScrollView*>(getParent());
    scheduleUpdate();
}

void QvContainerInScrollView::onExit() {
    unscheduleUpdate();
    eng::Layer::onExit();
}

void QvContainerInScrollView::update(float) {
    if (getPosition() == _lastPosition) {
        return;
    }
    _lastPosition = getPosition();
    _cull();
}

void QvContainerInScrollView::forceUpdateVisible() { _cull(); }

void QvContainerInScrollView::_cull() {
    // The stored parent is not retained, so it is compared with the current one before use. A
    // container moved to another parent without re-entering the scene culls nothing.
    if (_scrollView == nullptr || _scrollView != getParent()) {
        return;
    }
    const eng::Size& view = _scrollView->getViewSize();
    const eng::Point& offset = getPosition();
    for (eng::Node* row : getChildren()) {
        const eng::Size& size = row->getContentSize();
        eng::Point corner = row->getPosition();
        if (!row->isIgnoreAnchorPointForPosition()) {
            corner.x -= size.width * row->getAnchorPoint().x;
            corner.y -= size.height * row->getAnchorPoint().y;
        }
        const float x = corner.x + offset.x;
        const float y = corner.y + offset.y;
        // The comparisons are strict, so a row that just touches an edge, such as one ending at
        // exactly 0, stays visible.
        const bool outside = x > view.width || x + size.width < 0.0f || y > view.height || y + size.height < 0.0f;
        row->setVisible(!outside);
    }
}

void qvSetVerticalListContainer(eng::ScrollView* list, eng::Node* container) {
    container->setAnchorPoint(eng::Point(0, 0));
    container->setPosition(eng::Point(0, 0));
    list->setContainer(container);
    list->setContentOffset(eng::Point(0, 0));
    list->setDirection(eng::ScrollView::kDirectionVertical);
}
