#include "ui/widgets/QvProgressBar.h"

#include <algorithm>

bool QvProgressBar::init() {
    if (!eng::Scale9Sprite::init()) {
        return false;
    }
    setVisible(false);
    return true;
}

void QvProgressBar::onEnter() {
    eng::Scale9Sprite::onEnter();
    // Only the first time: a bar that comes back into the scene would
    // otherwise take its shortened size for the full one.
    if (!_entered) {
        _fullPosition = getPosition();
        _fullSize = getContentSize();
        _entered = true;
    }
}

void QvProgressBar::setPercent(float percent) {
    if (!_entered || percent == _percent) {
        return;
    }
    if (percent <= 0.0f) {
        setVisible(false);
    } else {
        setVisible(true);
        const float width = std::max(getInsetLeft() + getInsetRight(), percent / 100.0f * _fullSize.width);
        setContentSize(eng::Size(width, _fullSize.height));
        setPositionX(width * 0.5f + (_fullPosition.x - _fullSize.width * 0.5f));
    }
    _percent = percent;
}
