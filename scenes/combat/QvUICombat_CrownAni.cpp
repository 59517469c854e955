/*
 * Binds the banner's labels while the layout loads, then starts a one-shot timer on entering the
 * scene that takes the banner off its parent.
 */
#include "scenes/combat/QvUICombat_CrownAni.h"

#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

QvUICombat_CrownAni::~QvUICombat_CrownAni() {
    // Assigning null gives up the reference taken when the label was bound.
    qvAssignRetained(_message, nullptr);
    qvAssignRetained(_gem, nullptr);
}

bool QvUICombat_CrownAni::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textMessage") {
        return qvBindMember(_message, node);
    }
    return name == "textGem" && qvBindMember(_gem, node);
}

void QvUICombat_CrownAni::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    for (eng::LabelBMFont* label : {_message, _gem}) {
        // Either label may be missing from the layout.
        if (label != nullptr) {
            label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
    }
}

void QvUICombat_CrownAni::onEnter() {
    eng::Layer::onEnter();
    // The time starts on entering, so a loaded banner not yet added does not run out.
    scheduleOnce(eng_schedule_selector(QvUICombat_CrownAni::_onRemove), kShowTime);
}

void QvUICombat_CrownAni::_onRemove(float) { removeFromParentAndCleanup(false); }

void QvUICombat_CrownAni::setString(const std::string& text) {
    if (_message != nullptr) {
        _message->setString(text);
    }
}
