/*
 * Changes nodes over time by turning elapsed seconds into a fraction from 0 to 1 and passing it to
 * update. Starting an action records the target and the values it departs from, so startWithTarget
 * must come before step or update; stop clears the target. Sequence, Spawn, Repeat and the eases
 * drive their inner actions through update with fractions of their own, while RepeatForever uses
 * step. A target that turns null in the middle of a loop tells a container that a callback has
 * stopped it. The create functions return autoreleased objects, whereas copyWithZone returns a
 * reference the caller must release.
 */
#include "engine/actions/EngAction.h"

#include "engine/nodes/EngNode.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Hands the reference from new over to the pool, so create can return a pointer the caller need
// not release.
template <class T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

// Gives null for a null node and for one without colour and opacity; fades and tints then do
// nothing.
RGBAProtocol* rgba(Node* node) { return dynamic_cast<RGBAProtocol*>(node); }

// Bounds the value before the cast, because converting an out-of-range float to a byte is
// undefined. Fractions are cut off: 127.5 gives 127.
uint8_t clampByte(float v) {
    if (v <= 0.0f) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v);
}

// A copy of each part, owned by the caller.
std::vector<FiniteTimeAction*> copyParts(const std::vector<FiniteTimeAction*>& parts) {
    // Parts are copied, not shared, because each carries its own target and progress.
    std::vector<FiniteTimeAction*> copies;
    for (const FiniteTimeAction* a : parts) copies.push_back(static_cast<FiniteTimeAction*>(a->copyWithZone()));
    return copies;
}

void releaseAll(const std::vector<FiniteTimeAction*>& parts) {
    for (FiniteTimeAction* a : parts) a->release();
}

}  // namespace

// Action

Action* Action::clone() const {
    // The autoreleased counterpart of copyWithZone: the copy has the same settings but has not
    // been started.
    Action* copy = copyWithZone();
    copy->autorelease();
    return copy;
}

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    _target = target;
    _originalTarget = target;
}

// Subclasses that still need the node while stopping must use it before calling this.
void Action::stop() { _target = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

// ActionInterval

bool ActionInterval::initWithDuration(float duration) {
    // A negative duration counts as 0, which makes the action complete on its first step.
    _duration = duration < 0.0f ? 0.0f : duration;
    return true;
}

// The _stepped test keeps a zero-length action from counting as done before its update has run
// once.
bool ActionInterval::isDone() const { return _stepped && _elapsed >= _duration; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
    _stepped = false;
}

void ActionInterval::step(float dt) {
    _stepped = true;
    // Elapsed time may run past the duration; RepeatForever reads the excess as overshoot.
    _elapsed += dt;
    // With a duration of 2, a total of 0.5 gives 0.25 and a total of 3 gives 1. A zero duration
    // goes straight to 1, avoiding the division.
    float x = _duration > 0.0f ? static_cast<float>(std::min(1.0, _elapsed / _duration)) : 1.0f;
    update(x);
}

// ActionInstant

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

// The time passed is irrelevant here. Containers call update directly, so an instant action inside
// a Sequence takes effect without _done being set.
void ActionInstant::step(float) {
    update(1.0f);
    _done = true;
}

// MoveTo, MoveBy

MoveTo* MoveTo::create(float duration, const Point& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration, position);
    return autoreleased(a);
}

bool MoveTo::initWithDuration(float duration, const Point& position) {
    ActionInterval::initWithDuration(duration);
    _end = position;
    return true;
}

Action* MoveTo::copyWithZone() const {
    auto* a = new MoveTo();
    a->initWithDuration(_duration, _end);
    return a;
}

// The distance is worked out at start, not at creation, so the move begins wherever the node is by
// then.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
    _delta = _end - _start;
}

void MoveTo::update(float x) {
    // The last update sets the stored end itself, so rounding in start plus delta cannot leave the
    // node slightly off.
    if (_target) _target->setPosition(x >= 1.0f ? _end : _start + _delta * x);
}

MoveBy* MoveBy::create(float duration, const Point& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration, delta);
    return autoreleased(a);
}

bool MoveBy::initWithDuration(float duration, const Point& delta) {
    ActionInterval::initWithDuration(duration);
    _by = delta;
    return true;
}

Action* MoveBy::copyWithZone() const {
    auto* a = new MoveBy();
    a->initWithDuration(_duration, _by);
    return a;
}

// Fills the same three fields that MoveTo::update reads. The end is measured afresh at each start,
// so three rounds of a move by 10 go 30 in total.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
    _delta = _by;
    _end = _start + _by;
}

// ScaleTo, ScaleBy

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration, scaleX, scaleY);
    return autoreleased(a);
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY) {
    ActionInterval::initWithDuration(duration);
    _endX = scaleX;
    _endY = scaleY;
    return true;
}

Action* ScaleTo::copyWithZone() const {
    auto* a = new ScaleTo();
    a->initWithDuration(_duration, _endX, _endY);
    return a;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    _deltaX = _endX - _startX;
    _deltaY = _endY - _startY;
}

void ScaleTo::update(float x) {
    if (_target == nullptr) return;
    // The end is start plus delta, not _endX, because in a ScaleBy that field holds a factor and
    // not a scale.
    if (x >= 1.0f) {
        _target->setScaleX(_startX + _deltaX);
        _target->setScaleY(_startY + _deltaY);
        return;
    }
    _target->setScaleX(_startX + _deltaX * x);
    _target->setScaleY(_startY + _deltaY * x);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration, scaleX, scaleY);
    return autoreleased(a);
}

Action* ScaleBy::copyWithZone() const {
    auto* a = new ScaleBy();
    a->initWithDuration(_duration, _endX, _endY);
    return a;
}

// Turns the factors into differences: a scale of 2 with factor 1.5 has a delta of 1 and ends at 3.
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // _endX/_endY hold the factors.
    _startX = target->getScaleX();
    _startY = target->getScaleY();
    _deltaX = _startX * _endX - _startX;
    _deltaY = _startY * _endY - _startY;
}

// RotateTo, RotateBy

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration, degrees);
    return autoreleased(a);
}

bool RotateTo::initWithDuration(float duration, float degrees) {
    ActionInterval::initWithDuration(duration);
    _end = degrees;
    return true;
}

Action* RotateTo::copyWithZone() const {
    auto* a = new RotateTo();
    a->initWithDuration(_duration, _end);
    return a;
}

// Takes the short way round for angles within one turn: from 350 to 10 the raw difference of -340
// becomes 20, and the node ends at 370, the same direction as 10. The start is reduced too, so a
// node at 725 continues from 5.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = std::fmod(target->getRotation(), 360.0f);
    float end = std::fmod(_end, 360.0f);
    _delta = end - _start;
    // A difference of exactly 180 either way is left alone, so its sign decides the direction.
    if (_delta > 180.0f) _delta -= 360.0f;
    if (_delta < -180.0f) _delta += 360.0f;
}

void RotateTo::update(float x) {
    if (_target) _target->setRotation(_start + _delta * x);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration, degrees);
    return autoreleased(a);
}

bool RotateBy::initWithDuration(float duration, float degrees) {
    ActionInterval::initWithDuration(duration);
    _by = degrees;
    return true;
}

Action* RotateBy::copyWithZone() const {
    auto* a = new RotateBy();
    a->initWithDuration(_duration, _by);
    return a;
}

// Nothing is reduced to one turn here, so 720 degrees makes two full rotations.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float x) {
    if (_target) _target->setRotation(_start + _by * x);
}

// FadeTo, FadeIn, FadeOut

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration, opacity);
    return autoreleased(a);
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    _to = opacity;
    return true;
}

Action* FadeTo::copyWithZone() const {
    auto* a = new FadeTo();
    a->initWithDuration(_duration, _to);
    return a;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at start, so the fade departs from the opacity the node has when its turn comes.
    if (RGBAProtocol* p = rgba(target)) _from = p->getOpacity();
}

void FadeTo::update(float x) {
    // The difference may be negative: from 200 to 100 at a quarter of the way gives 175.
    if (RGBAProtocol* p = rgba(_target)) p->setOpacity(clampByte(_from + (_to - _from) * x));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration, 255);
    return autoreleased(a);
}

Action* FadeIn::copyWithZone() const {
    auto* a = new FadeIn();
    a->initWithDuration(_duration, 255);
    return a;
}

// The base call stores the current opacity, so the 0 must be set after it. A half-visible node
// therefore drops to 0 at the start of the fade.
void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    _from = 0;
}

// Set after the base call for the same reason; the fade departs from full opacity whatever the
// node had.
void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    _from = 255;
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration, 0);
    return autoreleased(a);
}

Action* FadeOut::copyWithZone() const {
    auto* a = new FadeOut();
    a->initWithDuration(_duration, 0);
    return a;
}

// TintTo, TintBy

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    auto* a = new TintTo();
    a->initWithDuration(duration, Color3B(r, g, b));
    return autoreleased(a);
}

bool TintTo::initWithDuration(float duration, const Color3B& color) {
    ActionInterval::initWithDuration(duration);
    _to = color;
    return true;
}

Action* TintTo::copyWithZone() const {
    auto* a = new TintTo();
    a->initWithDuration(_duration, _to);
    return a;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (RGBAProtocol* p = rgba(target)) _from = p->getColor();
}

// Each channel runs separately between the colour read at start and the target colour.
void TintTo::update(float x) {
    RGBAProtocol* p = rgba(_target);
    if (p == nullptr) return;
    p->setColor(Color3B(clampByte(_from.r + (_to.r - _from.r) * x), clampByte(_from.g + (_to.g - _from.g) * x),
                        clampByte(_from.b + (_to.b - _from.b) * x)));
}

// The changes are signed, so a channel can be darkened as well as brightened.
TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    auto* a = new TintBy();
    a->initWithDuration(duration, dr, dg, db);
    return autoreleased(a);
}

bool TintBy::initWithDuration(float duration, int16_t dr, int16_t dg, int16_t db) {
    ActionInterval::initWithDuration(duration);
    _dr = dr;
    _dg = dg;
    _db = db;
    return true;
}

Action* TintBy::copyWithZone() const {
    auto* a = new TintBy();
    a->initWithDuration(_duration, _dr, _dg, _db);
    return a;
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (RGBAProtocol* p = rgba(target)) {
        _fromR = p->getColor().r;
        _fromG = p->getColor().g;
        _fromB = p->getColor().b;
    }
}

// Channels saturate: 200 plus 100 ends at 255. Once that happens, a tint by the opposite amounts
// does not bring the old colour back.
void TintBy::update(float x) {
    RGBAProtocol* p = rgba(_target);
    if (p == nullptr) return;
    p->setColor(Color3B(clampByte(_fromR + _dr * x), clampByte(_fromG + _dg * x), clampByte(_fromB + _db * x)));
}

// Blink

Blink* Blink::create(float duration, unsigned times) {
    auto* a = new Blink();
    a->initWithDuration(duration, times);
    return autoreleased(a);
}

bool Blink::initWithDuration(float duration, unsigned times) {
    ActionInterval::initWithDuration(duration);
    // Zero becomes one because update divides by the count.
    _times = times == 0 ? 1 : times;
    return true;
}

Action* Blink::copyWithZone() const {
    auto* a = new Blink();
    a->initWithDuration(_duration, _times);
    return a;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Saved so that stop can undo whatever phase the blinking ends in.
    _originalVisible = target->isVisible();
}

// Each slice hides the node in its first half and shows it in the second. With two blinks a slice
// is 0.5, so 0.1 is hidden and 0.3 visible; at 1 the remainder is 0 and the node is hidden until
// stop restores it.
void Blink::update(float x) {
    if (_target == nullptr) return;
    float slice = 1.0f / static_cast<float>(_times);
    float m = std::fmod(x, slice);
    _target->setVisible(m > slice / 2.0f);
}

void Blink::stop() {
    // Has to precede the base stop, which clears the target. A second stop then changes nothing.
    if (_target) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

// DelayTime

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    return autoreleased(a);
}

// The duration is the whole state of a wait; in a Sequence it pushes back the end times of the
// parts after it.
Action* DelayTime::copyWithZone() const {
    auto* a = new DelayTime();
    a->initWithDuration(_duration);
    return a;
}

// Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

// Returns null for an empty list or one with a null entry, so a list cannot be ended early by a
// null.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Sequence();
    if (!a->initWithActions(actions)) {
        delete a;
        return nullptr;
    }
    return autoreleased(a);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create({first, second});
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return false;
    // Checked before anything is retained, so a refused list leaves no references to undo.
    for (const FiniteTimeAction* a : actions) {
        if (a == nullptr) return false;
    }
    float end = 0.0f;
    for (FiniteTimeAction* a : actions) {
        a->retain();
        _actions.push_back(a);
        // The ends are running sums: durations 1, 0 and 2 give 1, 1 and 3, and the last is the
        // length of the sequence.
        end += a->getDuration();
        _ends.push_back(end);
    }
    ActionInterval::initWithDuration(end);
    return true;
}

Sequence::~Sequence() { releaseAll(_actions); }

Action* Sequence::copyWithZone() const {
    auto parts = copyParts(_actions);
    auto* a = new Sequence();
    a->initWithActions(parts);
    // The new sequence has retained the copies, so the references from copyParts are given back.
    releaseAll(parts);
    return a;
}

// No part is started here. Each starts when its turn comes, so a MoveBy measures from where the
// previous part left the node.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = 0;
    _currentStarted = false;
}

void Sequence::stop() {
    // Parts before the current one were stopped as they finished, and later ones have not started,
    // so just one can need stopping.
    if (_currentStarted && _current < _actions.size()) _actions[_current]->stop();
    _currentStarted = false;
    ActionInterval::stop();
}

// Finishes each part whose end has passed, then gives the running one its own fraction. With
// durations 1 and 2, half way means 1.5 seconds: the first part gets 1 and stops, the second
// starts and gets 0.25. A long step still starts and completes the parts it passes, so their
// callbacks are not skipped.
void Sequence::update(float x) {
    // Completion is judged by the fraction, so rounding in the summed times cannot leave the last
    // part unfinished.
    const bool complete = x >= 1.0f;
    const float t = x * _duration;
    Node* target = _target;
    while (_current < _actions.size() && _target != nullptr) {
        FiniteTimeAction* part = _actions[_current];
        const float start = _current == 0 ? 0.0f : _ends[_current - 1];
        const float end = _ends[_current];
        if (!_currentStarted) {
            // Set before the start call, so a stop arriving from within it still reaches this
            // part.
            _currentStarted = true;
            part->startWithTarget(target);
        }
        // An instant part ends at the same time as the one before it, so both finish in the same
        // update.
        if (complete || t >= end) {
            part->update(1.0f);
            part->stop();
            _currentStarted = false;
            ++_current;
            continue;
        }
        const float length = end - start;
        // The guard avoids dividing by a zero length.
        part->update(length > 0.0f ? (t - start) / length : 1.0f);
        break;
    }
}

// Spawn

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

// Refuses an empty list or a null entry, as Sequence does.
Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* a = new Spawn();
    if (!a->initWithActions(actions)) {
        delete a;
        return nullptr;
    }
    return autoreleased(a);
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return false;
    for (const FiniteTimeAction* a : actions) {
        if (a == nullptr) return false;
    }
    float longest = 0.0f;
    for (FiniteTimeAction* a : actions) {
        a->retain();
        _actions.push_back(a);
        // The slowest part sets the length: parts of 1 and 3 seconds make a spawn of 3.
        longest = std::max(longest, a->getDuration());
    }
    ActionInterval::initWithDuration(longest);
    return true;
}

Spawn::~Spawn() { releaseAll(_actions); }

Action* Spawn::copyWithZone() const {
    // As in Sequence, the copy gets parts of its own, so both spawns can run at once on different
    // nodes.
    auto parts = copyParts(_actions);
    auto* a = new Spawn();
    a->initWithActions(parts);
    releaseAll(parts);
    return a;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    // The parts start together and depart from the same state. Two moves of one node therefore
    // overwrite each other instead of adding up, the later in the list winning while both run.
    for (FiniteTimeAction* a : _actions) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < _actions.size(); ++i) {
        // Finished parts were already stopped by update. The size check covers a stop before the
        // first start, when _finished is empty.
        if (i < _finished.size() && !_finished[i]) _actions[i]->stop();
    }
    _finished.assign(_actions.size(), true);
    ActionInterval::stop();
}

// Each part runs on its own scale. In a spawn of 4 seconds, a fraction of 0.25 is 1 second: a part
// of 1 second finishes, while one of 4 seconds gets 0.25.
void Spawn::update(float x) {
    const float t = x * _duration;
    for (size_t i = 0; i < _actions.size() && _target != nullptr; ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* a = _actions[i];
        const float d = a->getDuration();
        if (x >= 1.0f || t >= d) {
            // Marked before the last update, so if a callback in it stops the spawn, stop passes
            // over this part; it is stopped just below.
            _finished[i] = true;
            a->update(1.0f);
            a->stop();
        } else {
            // Zero-length parts have taken the branch above, so the divisor is positive here.
            a->update(t / d);
        }
    }
}

// Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* a = new Repeat();
    if (!a->initWithAction(action, times)) {
        delete a;
        return nullptr;
    }
    return autoreleased(a);
}

// With zero times the duration is 0 and the inner action is never started.
bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    if (action == nullptr) return false;
    action->retain();
    _inner = action;
    _times = times;
    ActionInterval::initWithDuration(action->getDuration() * static_cast<float>(times));
    return true;
}

Repeat::~Repeat() {
    // The inner action is null when initWithAction refused its argument.
    if (_inner) _inner->release();
}

Action* Repeat::copyWithZone() const {
    // The inner action is copied as well, since one object cannot track two runs.
    auto* inner = static_cast<FiniteTimeAction*>(_inner->copyWithZone());
    auto* a = new Repeat();
    a->initWithAction(inner, _times);
    inner->release();
    return a;
}

// The first round starts in update, so the inner action reads the node's state no earlier than it
// needs to.
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _round = 0;
    _innerRunning = false;
}

void Repeat::stop() {
    if (_innerRunning) _inner->stop();
    _innerRunning = false;
    ActionInterval::stop();
}

// Finishes the rounds that have passed and gives the rest to the running one. For 3 rounds of 2
// seconds, a fraction of 0.75 is 4.5 seconds: two rounds complete and the third gets 0.25.
void Repeat::update(float x) {
    const float d = _inner->getDuration();
    // With a zero-length inner action the rounds all complete in one update, which also keeps the
    // division below from using 0.
    const bool complete = x >= 1.0f || d <= 0.0f;
    const float t = x * _duration;
    Node* target = _target;
    while (_round < _times && _target != nullptr) {
        if (!_innerRunning) {
            _innerRunning = true;
            _inner->startWithTarget(target);
        }
        const float roundStart = d * static_cast<float>(_round);
        if (complete || t >= roundStart + d) {
            _inner->update(1.0f);
            // Stopping and restarting between rounds makes the inner action read its start values
            // again, so relative moves accumulate.
            _inner->stop();
            _innerRunning = false;
            ++_round;
            continue;
        }
        _inner->update((t - roundStart) / d);
        break;
    }
}

// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* a = new RepeatForever();
    if (!a->initWithAction(action)) {
        delete a;
        return nullptr;
    }
    return autoreleased(a);
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (action == nullptr) return false;
    action->retain();
    _inner = action;
    return true;
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

Action* RepeatForever::copyWithZone() const {
    auto* inner = static_cast<ActionInterval*>(_inner->copyWithZone());
    auto* a = new RepeatForever();
    a->initWithAction(inner);
    inner->release();
    return a;
}

// Both levels need the target: the inner action to do its work, this one so that step can tell
// when it has been stopped.
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    Action::stop();
}

// For an inner action of 1 second, a step of 2.5 leaves 1.5 over, then 0.5, and the third round
// stands at 0.5. The guard limits the restarts in one step to 1000, so a tiny duration with a
// large dt cannot stall the frame; time left over beyond that is dropped.
void RepeatForever::step(float dt) {
    Node* target = _target;
    _inner->step(dt);
    // A zero-length inner action runs once per step; a longer one carries its
    // overshoot into the next round.
    for (int guard = 0; _target != nullptr && _inner->isDone() && guard < 1000; ++guard) {
        // Must be read before the restart, which sets the elapsed time back to 0.
        float over = _inner->getElapsed() - _inner->getDuration();
        _inner->startWithTarget(target);
        if (_inner->getDuration() <= 0.0f || over <= 0.0f) break;
        _inner->step(over);
    }
}

// Eases

bool ActionEase::initWithAction(ActionInterval* action) {
    if (action == nullptr) return false;
    action->retain();
    _inner = action;
    // An ease changes the pace within the duration, not the duration itself.
    ActionInterval::initWithDuration(action->getDuration());
    return true;
}

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

// The inner action records its start values here, as it gets no start from elsewhere while
// wrapped.
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// The inner action receives the reshaped fraction directly; its own step is not used, so its
// elapsed time stays at 0.
void ActionEase::update(float x) { _inner->update(_ease(x)); }

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    _rate = rate;
    return ActionEase::initWithAction(action);
}

// Returns a reference the caller owns, or null for a null action. The create functions pass it to
// the pool, and the copy functions hand it on as it is.
template <class T>
T* makeEase(ActionInterval* action, float rate) {
    auto* a = new T();
    if (!a->initWithAction(action, rate)) {
        delete a;
        return nullptr;
    }
    return a;
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    EaseIn* a = makeEase<EaseIn>(action, rate);
    return a ? autoreleased(a) : nullptr;
}
Action* EaseIn::copyWithZone() const {
    auto* inner = static_cast<ActionInterval*>(_inner->copyWithZone());
    EaseIn* a = makeEase<EaseIn>(inner, _rate);
    // The new ease retained the inner copy, so the reference from copying it is dropped.
    inner->release();
    return a;
}
// With a rate of 2, half time gives 0.25: a slow start and a fast finish. A positive rate leaves 0
// and 1 where they are.
float EaseIn::_ease(float x) const { return std::pow(x, _rate); }

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    EaseOut* a = makeEase<EaseOut>(action, rate);
    return a ? autoreleased(a) : nullptr;
}
Action* EaseOut::copyWithZone() const {
    auto* inner = static_cast<ActionInterval*>(_inner->copyWithZone());
    EaseOut* a = makeEase<EaseOut>(inner, _rate);
    inner->release();
    return a;
}
// The inverse curve of EaseIn: with a rate of 2, a quarter of the time already gives 0.5.
float EaseOut::_ease(float x) const { return std::pow(x, 1.0f / _rate); }

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    EaseInOut* a = makeEase<EaseInOut>(action, rate);
    return a ? autoreleased(a) : nullptr;
}
Action* EaseInOut::copyWithZone() const {
    auto* inner = static_cast<ActionInterval*>(_inner->copyWithZone());
    EaseInOut* a = makeEase<EaseInOut>(inner, _rate);
    inner->release();
    return a;
}
// Joins two half-size curves that meet at 0.5. With a rate of 2, 0.25 gives 0.125 and 0.75 gives
// 0.875, so the end mirrors the start.
float EaseInOut::_ease(float x) const {
    float t = x * 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, _rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, _rate);
}

// Instant actions

Show* Show::create() { return autoreleased(new Show()); }
Action* Show::copyWithZone() const { return new Show(); }
// The fraction is ignored, so the node is shown even when an ease around a container passes less
// than 1.
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
Action* Hide::copyWithZone() const { return new Hide(); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

Place* Place::create(const Point& position) {
    auto* a = new Place();
    a->_position = position;
    return autoreleased(a);
}
Action* Place::copyWithZone() const {
    auto* a = new Place();
    a->_position = _position;
    return a;
}
// Sets the position outright, so a move that follows in a Sequence departs from here.
void Place::update(float) {
    if (_target) _target->setPosition(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->_cleanup = cleanup;
    return autoreleased(a);
}
Action* RemoveSelf::copyWithZone() const {
    auto* a = new RemoveSelf();
    a->_cleanup = _cleanup;
    return a;
}
// If the removal stops the node's actions, an enclosing Sequence finds its target null and runs no
// later part.
void RemoveSelf::update(float) {
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

// Retains the object, so it is alive when the call comes, however late. An object that stores such
// an action is in turn kept alive until it lets the action go.
CallFunc* CallFunc::create(Object* target, SEL_CallFunc selector) {
    auto* a = new CallFunc();
    if (target) target->retain();
    a->_callTarget = target;
    a->_selector = selector;
    return autoreleased(a);
}
// Whatever the function captures follows its own ownership rules; a raw pointer inside it is not
// retained.
CallFunc* CallFunc::create(std::function<void()> function) {
    auto* a = new CallFunc();
    a->_function = std::move(function);
    return autoreleased(a);
}
CallFunc::~CallFunc() {
    if (_callTarget) _callTarget->release();
}
// The copy calls the same object, with a reference of its own, and gets its own copy of the
// function.
Action* CallFunc::copyWithZone() const {
    auto* a = new CallFunc();
    if (_callTarget) _callTarget->retain();
    a->_callTarget = _callTarget;
    a->_selector = _selector;
    a->_function = _function;
    return a;
}
void CallFunc::update(float) {
    RefPtr<Action> hold(this);  // the call may stop and release this action
    // The selector wins when both are set; with neither, the action does nothing.
    if (_callTarget && _selector) {
        (_callTarget->*_selector)();
    } else if (_function) {
        // Runs on a copy, so changes a function makes to values it captured by copy do not carry
        // over to the next run.
        auto f = _function;
        f();
    }
}

CallFuncN* CallFuncN::create(Object* target, SEL_CallFuncN selector) {
    auto* a = new CallFuncN();
    if (target) target->retain();
    a->_callTarget = target;
    a->_selector = selector;
    return autoreleased(a);
}
CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* a = new CallFuncN();
    a->_function = std::move(function);
    return autoreleased(a);
}
CallFuncN::~CallFuncN() {
    if (_callTarget) _callTarget->release();
}
Action* CallFuncN::copyWithZone() const {
    auto* a = new CallFuncN();
    if (_callTarget) _callTarget->retain();
    a->_callTarget = _callTarget;
    a->_selector = _selector;
    a->_function = _function;
    return a;
}
void CallFuncN::update(float) {
    // Keeps the action alive through the call, as in CallFunc.
    RefPtr<Action> hold(this);
    // Read before the call, so the callback receives the node this action was running on even if
    // it then stops the action.
    Node* node = _target;
    if (_callTarget && _selector) {
        (_callTarget->*_selector)(node);
    } else if (_function) {
        auto f = _function;
        f(node);
    }
}

// The extra object may be null and is then passed as null; otherwise it is retained along with the
// target.
CallFuncO* CallFuncO::create(Object* target, SEL_CallFuncO selector, Object* object) {
    auto* a = new CallFuncO();
    if (target) target->retain();
    if (object) object->retain();
    a->_callTarget = target;
    a->_selector = selector;
    a->_object = object;
    return autoreleased(a);
}
CallFuncO::~CallFuncO() {
    if (_callTarget) _callTarget->release();
    if (_object) _object->release();
}
// The argument object is shared with the copy, not duplicated, so both actions pass the same
// instance.
Action* CallFuncO::copyWithZone() const {
    auto* a = new CallFuncO();
    if (_callTarget) _callTarget->retain();
    if (_object) _object->retain();
    a->_callTarget = _callTarget;
    a->_selector = _selector;
    a->_object = _object;
    return a;
}
// Passes the stored object and not the node. There is no function form here, so without a target
// and selector nothing happens.
void CallFuncO::update(float) {
    RefPtr<Action> hold(this);
    if (_callTarget && _selector) (_callTarget->*_selector)(_object);
}

}  // namespace eng
