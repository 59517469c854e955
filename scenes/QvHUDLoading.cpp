#include "QvHUDLoading.h"

#include "QvRetained.h"
#include "QvStaticLabelBMFont.h"

QvHUDLoading::~QvHUDLoading() {
    qvAssignRetained(_textState, nullptr);
}

bool QvHUDLoading::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    auto* label = dynamic_cast<eng::LabelBMFont*>(node);
    if (target != this || name != "textState" || label == nullptr) {
        return false;
    }
    qvAssignRetained(_textState, label);
    return true;
}

void QvHUDLoading::setLoadingText(const std::string& text) {
    if (_textState != nullptr) {
        _textState->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        _textState->setString(text);
    }
}
