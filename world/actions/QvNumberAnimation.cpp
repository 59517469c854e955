/*
 * Turns the progress of a timed action into label text or a bar's percentage. The two counters
 * write through one helper that finds the label type by cast, and format their updates with
 * qvCounterText, which adds the optional sign. The counting action and the bar derive their value
 * from x alone, while the rolling counter keeps the number shown and the time of its last change
 * between updates.
 */
#include "world/actions/QvNumberAnimation.h"

#include <algorithm>

#include "core/text/QvStringUtil.h"
#include "engine/nodes/EngLabel.h"
#include "ui/widgets/QvProgressBar.h"

namespace {

// False when the node is no label.
bool setLabelText(eng::Node* node, const std::string& text) {
    // The two label classes are tried in turn, since each is reached through its own cast.
    if (auto* bmFont = dynamic_cast<eng::LabelBMFont*>(node)) {
        bmFont->setString(text);
        return true;
    }
    if (auto* ttf = dynamic_cast<eng::LabelTTF*>(node)) {
        ttf->setString(text);
        return true;
    }
    return false;
}

}  // namespace

std::string qvCounterText(int value, bool signPrefix) {
    // Digits grouped without the sign: -500 stays "-500", not "- 500".
    const std::string digits = QvStringUtil::intToString(value, /*group=*/true);
    // Zero counts as positive here: with the prefix on, 0 gives "+0" and 1500 gives "+1 500".
    return signPrefix && value >= 0 ? "+" + digits : digits;
}

QvNumberAnimation* QvNumberAnimation::create(float duration, int from, int to) {
    auto* action = new QvNumberAnimation();
    action->initWithDuration(duration, from, to);
    action->autorelease();
    return action;
}

bool QvNumberAnimation::initWithDuration(float duration, int from, int to) {
    _from = from;
    _to = to;
    return eng::ActionInterval::initWithDuration(duration);
}

eng::Action* QvNumberAnimation::copyWithZone() const {
    auto* copy = new QvNumberAnimation();
    copy->initWithDuration(getDuration(), _from, _to);
    // The prefix is no argument of initWithDuration, so a copy would lose it without this line.
    copy->_signPrefix = _signPrefix;
    return copy;
}

void QvNumberAnimation::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    setLabelText(target, QvStringUtil::intToString(_from));
}

void QvNumberAnimation::update(float x) {
    // The cast to int below cuts towards zero: from 0 to 5, x = 0.5 gives 2.5 and shows 2; from 0
    // to -5 it shows -2.
    const float value = static_cast<float>(_from) + static_cast<float>(_to - _from) * x;
    setLabelText(_target, qvCounterText(static_cast<int>(value), _signPrefix));
}

QvRandomNumberAnimation* QvRandomNumberAnimation::create(float duration, int a, int b) {
    auto* action = new QvRandomNumberAnimation();
    action->initWithDuration(duration, a, b);
    action->autorelease();
    return action;
}

bool QvRandomNumberAnimation::initWithDuration(float duration, int a, int b) {
    // Sorted so that the roll can count upwards whichever way round the bounds were given.
    _lower = std::min(a, b);
    _upper = std::max(a, b);
    return eng::ActionInterval::initWithDuration(duration);
}

eng::Action* QvRandomNumberAnimation::copyWithZone() const {
    auto* copy = new QvRandomNumberAnimation();
    copy->initWithDuration(getDuration(), _lower, _upper);
    copy->_signPrefix = _signPrefix;
    return copy;
}

void QvRandomNumberAnimation::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    // Both running values are set again at each start, so an action run a second time does not go
    // on from its last roll.
    _lastChange = 0.0f;
    _shown = _lower;
    setLabelText(target, QvStringUtil::intToString(_lower));
}

void QvRandomNumberAnimation::update(float x) {
    const float t = x * getDuration();
    // The wait between changes grows with progress, from 0.01 s at x = 0 to 0.5 s at x = 1; half
    // way it is 0.255 s. The first change has to wait as well, counted from 0.
    if (t - _lastChange <= 0.01f + 0.49f * x) {
        return;
    }
    // With bounds 3 and 5 the label runs 3, 4, 5, 3. Equal bounds keep showing the same number.
    _shown = _shown >= _upper ? _lower : _shown + 1;
    setLabelText(_target, qvCounterText(_shown, _signPrefix));
    _lastChange = t;
}

QvProgressBarAnimation* QvProgressBarAnimation::create(float duration, float toPercent) {
    auto* action = new QvProgressBarAnimation();
    action->initWithDuration(duration, toPercent);
    action->autorelease();
    return action;
}

bool QvProgressBarAnimation::initWithDuration(float duration, float toPercent) {
    _toPercent = toPercent;
    return eng::ActionInterval::initWithDuration(duration);
}

eng::Action* QvProgressBarAnimation::copyWithZone() const {
    auto* copy = new QvProgressBarAnimation();
    copy->initWithDuration(getDuration(), _toPercent);
    return copy;
}

void QvProgressBarAnimation::startWithTarget(eng::Node* target) {
    eng::ActionInterval::startWithTarget(target);
    if (auto* bar = dynamic_cast<QvProgressBar*>(target)) {
        // Read at the start, so the bar moves on from what it shows by then.
        _startPercent = bar->getPercent();
    }
}

void QvProgressBarAnimation::update(float x) {
    if (auto* bar = dynamic_cast<QvProgressBar*>(_target)) {
        // From 20 to 80 percent, x = 0.25 sets 35.
        bar->setPercent(_startPercent + (_toPercent - _startPercent) * x);
    }
}
