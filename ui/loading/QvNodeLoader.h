#pragma once

// The layout loader of a UI class: the loader of its base kind, reading that
// kind's keys as usual, that makes the node with T::create().
// `using QvButtonLoader = QvNodeLoader<QvButton, eng::LayerLoader>;`

#include "engine/io/EngLayoutReader.h"

template <class T, class BaseLoader>
class QvNodeLoader : public BaseLoader {
public:
    // Autoreleased; the registry retains it.
    static QvNodeLoader* loader() {
        auto* l = new QvNodeLoader();
        l->autorelease();
        return l;
    }

protected:
    eng::Node* createNode(eng::Node*, eng::LayoutReader*) override { return T::create(); }
};
