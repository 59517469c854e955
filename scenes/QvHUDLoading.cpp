/*
 * Binds the layout's textState label while the layout is read, keeps it retained until the
 * destructor lets it go, and writes the loading text into it.
 */
#include "QvHUDLoading.h"

#include "QvBindMember.h"
#include "QvRetained.h"
#include "QvStaticLabelBMFont.h"

QvHUDLoading::~QvHUDLoading() { qvAssignRetained(_textState, nullptr); }

bool QvHUDLoading::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    return target == this && name == "textState" && qvBindMember(_textState, node);
}

void QvHUDLoading::setLoadingText(const std::string& text) {
    if (_textState != nullptr) {
        _textState->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        _textState->setString(text);
    }
}

// The text is remembered even when no label is bound.
void QvHUDLoading::setStateText(const std::string& text) {
    _stateText = text;
    setLoadingText(text);
}
