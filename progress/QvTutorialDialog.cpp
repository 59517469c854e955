#include "QvTutorialDialog.h"

#include "QvRetained.h"

QvTutorialDialog::~QvTutorialDialog() {
    // The manager may outlive the box in another holder: it must not call back.
    if (_animation != nullptr && _animation->getDelegate() == this) {
        _animation->setDelegate(nullptr);
    }
    qvAssignRetained(_animation, nullptr);
}

void QvTutorialDialog::setAnimation(eng::AnimationManager* manager) { qvAssignRetained(_animation, manager); }

bool QvTutorialDialog::runAnimation(const std::string& name) {
    return _animation != nullptr && _animation->runAnimationsForSequenceNamed(name);
}

void QvTutorialDialog::completedAnimationSequenceNamed(const char* name) {
    if (_onSequenceEnded) {
        _onSequenceEnded(name != nullptr ? name : "");
    }
}
