#pragma once

// The hit-point bar over a building or a unit. This form only counts the
// refreshes the world view asks for on hit-point changes; the bar itself
// comes with the world widgets.

#include "EngLayer.h"

class QvWidgetHP : public eng::Layer {
public:
    ENG_CREATE_FUNC(QvWidgetHP)

    // Brings the bar up to the hit points of its object.
    virtual void onChangedHP() { ++_refreshes; }
    int getRefreshCount() const { return _refreshes; }

    // The bar a view holds as its child with the tag, or null.
    static QvWidgetHP* getFrom(const eng::Node* view, int tag) {
        return dynamic_cast<QvWidgetHP*>(view->getChildByTag(tag));
    }
    // Replaces the view's bar (null: none).
    static void putOn(eng::Node* view, QvWidgetHP* widget, int tag) {
        view->removeChildByTag(tag);
        if (widget != nullptr) {
            view->addChild(widget, 0, tag);
        }
    }

private:
    int _refreshes = 0;
};
