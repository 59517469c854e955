#pragma once

// The tutor talk box ("UI/QvTutorLady1.ccbi", "UI/QvTutorLady2.ccbi",
// "UI/QvTutorInvador.ccbi", "UI/QvTutorHand.ccbi", read with
// QvUILoader::loadTutorialDialog). It runs its layout's named sequences
// through the animation manager it keeps, and hears when each one ends.

#include <functional>
#include <string>

#include "EngAnimationManager.h"
#include "EngLayer.h"
#include "QvNodeLoader.h"

class QvTutorialDialog : public eng::Layer, public eng::AnimationManagerDelegate {
public:
    using SequenceEndedHandler = std::function<void(const std::string& name)>;

    ENG_CREATE_FUNC(QvTutorialDialog)
    ~QvTutorialDialog() override;

    // Keeps the manager (retained; the one before is released).
    void setAnimation(eng::AnimationManager* manager);
    eng::AnimationManager* getAnimation() const { return _animation; }
    // False without a manager or without such a sequence.
    bool runAnimation(const std::string& name);

    void completedAnimationSequenceNamed(const char* name) override;
    // Told the name of every sequence that ends; empty to stop.
    void setSequenceEndedHandler(SequenceEndedHandler handler) { _onSequenceEnded = std::move(handler); }

private:
    eng::AnimationManager* _animation = nullptr;  // retained
    SequenceEndedHandler _onSequenceEnded;
};

using QvTutorialDialogLoader = QvNodeLoader<QvTutorialDialog, eng::LayerLoader>;
