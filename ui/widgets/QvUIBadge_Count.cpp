/*
 * Turns a count or an on/off flag into a badge's text and visibility. Both setters show it through
 * _show, which makes the badge visible before it looks for the label, so the badge appears even
 * when the layout gave none.
 */
#include "ui/widgets/QvUIBadge_Count.h"

#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

QvUIBadge_Count::~QvUIBadge_Count() { qvAssignRetained(_textCount, nullptr); }

void QvUIBadge_Count::onExit() {
    stopAllActions();
    eng::Layer::onExit();
}

bool QvUIBadge_Count::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    auto* label = dynamic_cast<eng::LabelBMFont*>(node);
    if (target != this || name != "textCount" || label == nullptr) {
        return false;
    }
    qvAssignRetained(_textCount, label);
    return true;
}

void QvUIBadge_Count::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    if (_textCount != nullptr) {
        _textCount->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
}

void QvUIBadge_Count::setCount(int count) {
    if (count == 0) {
        setVisible(false);
        return;
    }
    // 99 is still shown as a number; 100 is the first count to become "!".
    _show(count > 99 ? "!" : std::to_string(count));
}

void QvUIBadge_Count::setExclamation(bool on) {
    if (on) {
        _show("!");
    } else {
        setVisible(false);
    }
}

void QvUIBadge_Count::_show(const std::string& text) {
    setVisible(true);
    if (_textCount != nullptr) {
        _textCount->setString(text);
    }
}
