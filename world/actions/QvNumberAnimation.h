#pragma once

// Counting actions of the HUDs and the battle result: a label that counts
// from one number to another, a label that rolls through a range, a progress
// bar that fills to a percentage. Labels are bitmap-font or TTF labels; on
// other targets the counters only take their time. Numbers show grouped in
// threes ("1 500"), with "+" before values of 0 or more when the sign prefix
// is on.

#include <string>

#include "engine/actions/EngAction.h"

class QvNumberAnimation : public eng::ActionInterval {
public:
    // Autoreleased; the sign prefix is off.
    static QvNumberAnimation* create(float duration, int from, int to);
    bool initWithDuration(float duration, int from, int to);
    bool getSignPrefix() const { return _signPrefix; }
    void setSignPrefix(bool on) { _signPrefix = on; }

    eng::Action* copyWithZone() const override;
    ~QvNumberAnimation() override = default;
    void update(float x) override;
    // The label shows `from` as plain digits.
    void startWithTarget(eng::Node* target) override;

private:
    int _from = 0;
    int _to = 0;
    bool _signPrefix = false;
};

// A rolling counter: from the lower bound up by one, back to the lower bound
// past the upper one; a step every frame at first, slowing to about one per
// half second at the end.
class QvRandomNumberAnimation : public eng::ActionInterval {
public:
    // Autoreleased; a and b in either order.
    static QvRandomNumberAnimation* create(float duration, int a, int b);
    bool initWithDuration(float duration, int a, int b);
    bool getSignPrefix() const { return _signPrefix; }
    void setSignPrefix(bool on) { _signPrefix = on; }

    eng::Action* copyWithZone() const override;
    ~QvRandomNumberAnimation() override = default;
    void update(float x) override;
    // The label shows the lower bound as plain digits.
    void startWithTarget(eng::Node* target) override;

private:
    int _lower = 0;
    int _upper = 0;
    bool _signPrefix = false;
    float _lastChange = 0.0f;  // seconds since the start
    int _shown = 0;
};

// Fills a QvProgressBar from its percentage at the start to the target.
class QvProgressBarAnimation : public eng::ActionInterval {
public:
    // Autoreleased.
    static QvProgressBarAnimation* create(float duration, float toPercent);
    bool initWithDuration(float duration, float toPercent);

    eng::Action* copyWithZone() const override;
    ~QvProgressBarAnimation() override = default;
    void update(float x) override;
    void startWithTarget(eng::Node* target) override;

private:
    float _startPercent = 0.0f;  // read at the start
    float _toPercent = 0.0f;
};

// The counters' text of a value: grouped digits, "+" first when signed and
// the value is 0 or more.
std::string qvCounterText(int value, bool signPrefix);
