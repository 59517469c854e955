#pragma once

// The single-talk step (stored step 6): one talk; its box closing ends the step.

#include "progress/tutorial/QvITutorialStep.h"

class QvTutorialStep7 : public QvITutorialStep {
public:
    static constexpr int kEndSubStep = 2;

    static QvTutorialStep7* create() { return eng::createObject<QvTutorialStep7>(); }
    QvTutorialStep7() : QvITutorialStep(kEndSubStep) {}
    ~QvTutorialStep7() override = default;
    bool init() { return true; }

protected:
    void _onStart() override { _update(); }
    void _update() override;
    void _onTutorDlgClicked(eng::Object* payload) override;
};
