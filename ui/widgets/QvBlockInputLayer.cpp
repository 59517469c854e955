/*
 * Turns one-by-one touch on at init, then answers true to each touch and ignores its end.
 */
#include "ui/widgets/QvBlockInputLayer.h"

bool QvBlockInputLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setTouchMode(kTouchesOneByOne);
    setTouchEnabled(true);
    return true;
}

bool QvBlockInputLayer::touchBegan(eng::Touch*, eng::Event*) { return true; }

void QvBlockInputLayer::touchEnded(eng::Touch*, eng::Event*) {}
