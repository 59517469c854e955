/*
 * Binds up to eight line nodes from a layout, hides them once loading is done, and shows one when
 * a caller fills it. The nodes are retained while bound and released by the destructor. addLine
 * reaches them through getLine, whose null covers both a bad index and an absent line.
 */
#include "ui/widgets/QvUIPairLines.h"

#include "engine/nodes/EngLabel.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

namespace {

void setLabel(eng::Node* line, int tag, const std::string& text) {
    // A missing child or one of another kind gives a null cast and is skipped, so a line may have
    // just one of its columns.
    if (auto* label = dynamic_cast<eng::LabelBMFont*>(line->getChildByTag(tag))) {
        label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        label->setString(text);
    }
}

}  // namespace

QvUIPairLines::~QvUIPairLines() {
    for (eng::Node*& line : _lines) {
        qvAssignRetained(line, nullptr);
    }
}

void QvUIPairLines::onExit() {
    stopAllActions();
    eng::Layer::onExit();
}

bool QvUIPairLines::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this || node == nullptr) {
        return false;
    }
    for (int i = 0; i < kLineCount; ++i) {
        // Names count from 1 and slots from 0: "kLine3" goes to _lines[2].
        if (name == "kLine" + std::to_string(i + 1)) {
            qvAssignRetained(_lines[static_cast<size_t>(i)], node);
            return true;
        }
    }
    return false;
}

void QvUIPairLines::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    for (eng::Node* line : _lines) {
        if (line != nullptr) {
            line->setVisible(false);
        }
    }
}

eng::Node* QvUIPairLines::getLine(int index) const {
    if (index < 0 || index >= kLineCount) {
        return nullptr;
    }
    return _lines[static_cast<size_t>(index)];
}

void QvUIPairLines::addLine(int index, const std::string& left, const std::string& right) {
    eng::Node* line = getLine(index);
    if (line == nullptr) {
        return;
    }
    line->setVisible(true);
    setLabel(line, kTagLeft, left);
    setLabel(line, kTagRight, right);
}
