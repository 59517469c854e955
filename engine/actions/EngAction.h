#pragma once

// Actions: timed changes of one target node, stepped by the action manager
// once per main-loop step.
//
// An interval action of duration d started on a node gets, at every step,
// update(x) with x = elapsed / d clamped to [0, 1]; elapsed is the sum of the
// dt of the steps since it started (the first step after runAction counts in
// full). It is done, stopped and removed in the step where x reaches 1; that
// step calls update(1) exactly once. A duration of 0 completes in the first
// step. Instant actions do their work in update(1) in their first step.
//
// Composites: a sequence runs its actions one after another; when a step
// crosses the end of one, that one gets update(1) and stop() before the next
// starts in the same step, so an instant action in a sequence fires in the
// step in which the sequence reaches it. A spawn runs its actions together for
// the longest duration. Repeat runs its action n times; RepeatForever until
// stopped, carrying the overshoot of each round into the next.
//
// copyWithZone() returns a fresh, not yet started copy with the same
// parameters (reference count 1, owned by the caller); clone() the same,
// autoreleased. An action runs on one target at a time: run copies to run the
// same action on several nodes.

#include "engine/base/EngGeometry.h"
#include "engine/base/EngObject.h"

#include <functional>
#include <initializer_list>
#include <vector>

namespace eng {

class Node;

class Action : public Object {
public:
    static constexpr int kInvalidTag = -1;

    virtual Action* copyWithZone() const = 0;
    Action* clone() const;

    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual void step(float dt);
    // x in [0, 1].
    virtual void update(float x);

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Node* _target = nullptr;  // not retained; the action manager retains it
    Node* _originalTarget = nullptr;
    int _tag = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

protected:
    float _duration = 0.0f;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(_elapsed); }

protected:
    double _elapsed = 0.0;
    bool _stepped = false;  // done needs at least one step, even at duration 0
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    bool _done = false;
};

// Interval actions on node properties. "To" actions read their start value
// from the target when they start.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Point& position);
    bool initWithDuration(float duration, const Point& position);
    Action* copyWithZone() const override;
    void startWithTarget(Node* target) override;
    void update(float x) override;

protected:
    Point _end, _start, _delta;
};

class MoveBy : public MoveTo {
public:
    static MoveBy* create(float duration, const Point& delta);
    bool initWithDuration(float duration, const Point& delta);
    Action* copyWithZone() const override;
    void startWithTarget(Node* target) override;

private:
    Point _by;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);
    Action* copyWithZone() const override;
    void startWithTarget(Node* target) override;
    void update(float x) override;

protected:
    float _endX = 1, _endY = 1, _startX = 1, _startY = 1, _deltaX = 0, _deltaY = 0;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    Action* copyWithZone() const override;
    void startWithTarget(Node* target) override;
};

// Turns by the shorter way to the target angle (both taken modulo 360).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    Action* copyWithZone() const override;
    void startWithTarget(Node* target) override;
    void update(float x) override;

private:
    float _end = 0, _start = 0, _delta = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    bool initWithDuration(float duration, float degrees);
    Action* copyWithZone() const override;
    void startWithTarget(Node* target) override;
    void update(float x) override;

private:
    float _by = 0, _start = 0;
};

// Opacity and colour act on targets that carry them (RGBAProtocol); on other
// nodes they only take their time.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool initWithDuration(float duration, uint8_t opacity);
    Action* copyWithZone() const override;
    void startWithTarget(Node* target) override;
    void update(float x) override;

protected:
    uint8_t _to = 255;
    uint8_t _from = 255;
};

// From 0 to 255, whatever the opacity at the start.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    Action* copyWithZone() const override;
    void startWithTarget(Node* target) override;
};

// From 255 to 0, whatever the opacity at the start.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    Action* copyWithZone() const override;
    void startWithTarget(Node* target) override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    bool initWithDuration(float duration, const Color3B& color);
    Action* copyWithZone() const override;
    void startWithTarget(Node* target) override;
    void update(float x) override;

private:
    Color3B _to, _from;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    bool initWithDuration(float duration, int16_t dr, int16_t dg, int16_t db);
    Action* copyWithZone() const override;
    void startWithTarget(Node* target) override;
    void update(float x) override;

private:
    int16_t _dr = 0, _dg = 0, _db = 0;
    int16_t _fromR = 0, _fromG = 0, _fromB = 0;
};

// Toggles visibility `times` times evenly over the duration; restores the
// starting visibility when stopped.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, unsigned times);
    bool initWithDuration(float duration, unsigned times);
    Action* copyWithZone() const override;
    void startWithTarget(Node* target) override;
    void update(float x) override;
    void stop() override;

private:
    unsigned _times = 1;
    bool _originalVisible = true;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    Action* copyWithZone() const override;
};

// Composites. The create functions retain their parts; null parts make them
// fail (return null).
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    Action* copyWithZone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float x) override;

private:
    std::vector<FiniteTimeAction*> _actions;
    std::vector<float> _ends;  // cumulative end time of each part
    size_t _current = 0;
    bool _currentStarted = false;
};

class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    Action* copyWithZone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float x) override;

private:
    std::vector<FiniteTimeAction*> _actions;
    std::vector<bool> _finished;
};

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool initWithAction(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    Action* copyWithZone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float x) override;
    FiniteTimeAction* getInnerAction() const { return _inner; }

private:
    FiniteTimeAction* _inner = nullptr;
    unsigned _times = 1;
    unsigned _round = 0;  // rounds completed
    bool _innerRunning = false;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);
    ~RepeatForever() override;
    Action* copyWithZone() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    ActionInterval* getInnerAction() const { return _inner; }

private:
    ActionInterval* _inner = nullptr;
};

// Eases reshape the inner action's time: in x^rate, out x^(1/rate), in-out
// the two halves joined at x = 0.5.
class ActionEase : public ActionInterval {
public:
    bool initWithAction(ActionInterval* action);
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float x) override;
    ActionInterval* getInnerAction() const { return _inner; }

protected:
    virtual float _ease(float x) const = 0;
    ActionInterval* _inner = nullptr;
};

class EaseRateAction : public ActionEase {
public:
    bool initWithAction(ActionInterval* action, float rate);
    float getRate() const { return _rate; }

protected:
    float _rate = 1.0f;
};

class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    Action* copyWithZone() const override;

protected:
    float _ease(float x) const override;
};

class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    Action* copyWithZone() const override;

protected:
    float _ease(float x) const override;
};

class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    Action* copyWithZone() const override;

protected:
    float _ease(float x) const override;
};

// Instant actions.
class Show : public ActionInstant {
public:
    static Show* create();
    Action* copyWithZone() const override;
    void update(float x) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Action* copyWithZone() const override;
    void update(float x) override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Point& position);
    Action* copyWithZone() const override;
    void update(float x) override;

private:
    Point _position;
};

// Removes the target from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    Action* copyWithZone() const override;
    void update(float x) override;

private:
    bool _cleanup = true;
};

// Calls a member function of a target (retained while the action lives) or a
// function. CallFuncN passes the node the action runs on; CallFuncO a fixed
// object (retained).
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Object* target, SEL_CallFunc selector);
    static CallFunc* create(std::function<void()> function);
    ~CallFunc() override;
    Action* copyWithZone() const override;
    void update(float x) override;

protected:
    Object* _callTarget = nullptr;
    SEL_CallFunc _selector = nullptr;
    std::function<void()> _function;
};

class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(Object* target, SEL_CallFuncN selector);
    static CallFuncN* create(std::function<void(Node*)> function);
    ~CallFuncN() override;
    Action* copyWithZone() const override;
    void update(float x) override;

private:
    Object* _callTarget = nullptr;
    SEL_CallFuncN _selector = nullptr;
    std::function<void(Node*)> _function;
};

class CallFuncO : public ActionInstant {
public:
    static CallFuncO* create(Object* target, SEL_CallFuncO selector, Object* object);
    ~CallFuncO() override;
    Action* copyWithZone() const override;
    void update(float x) override;

private:
    Object* _callTarget = nullptr;
    SEL_CallFuncO _selector = nullptr;
    Object* _object = nullptr;
};

}  // namespace eng
