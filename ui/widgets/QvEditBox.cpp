/*
 * Wraps an engine edit box in a layout node: onNodeLoaded takes the background sprite found by tag
 * out of the node and builds the box around it at the node's size. Until then _editBox is null, so
 * getText gives an empty string and the setters drop their values; call them after loading.
 * Enabled and visible states go to the base class and on to the box, while the node's own touches
 * go through the base class's touch handlers.
 */
#include "ui/widgets/QvEditBox.h"

#include "engine/nodes/EngSprite.h"
#include "ui/loading/QvRetained.h"
#include "world/media/QvShaderManager.h"

QvEditBox::~QvEditBox() {
    qvAssignRetained(_editBox, nullptr);
    qvAssignRetained(_background, nullptr);
}

bool QvEditBox::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setTouchMode(kTouchesOneByOne);
    setTouchEnabled(true);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    return true;
}

void QvEditBox::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    // A second load call keeps the box already built, with its text and delegate.
    if (_editBox != nullptr) {
        return;
    }
    auto* background = dynamic_cast<eng::Scale9Sprite*>(getChildByTag(kTagBackground));
    if (background == nullptr) {
        return;
    }
    // Leaving the parent may drop the last reference to the sprite; this one keeps it alive until
    // the box is made and the member retains it.
    eng::RefPtr<eng::Scale9Sprite> keep(background);
    background->removeFromParentAndCleanup(false);
    eng::EditBox* box = eng::EditBox::create(getContentSize(), background);
    if (box == nullptr) {
        return;
    }
    box->setInputMode(eng::EditBoxInputMode::kSingleLine);
    box->setInputFlag(eng::EditBoxInputFlag::kInitialCapsSentence);
    box->setFontColor(eng::Color3B(255, 255, 255));
    box->setReturnType(eng::KeyboardReturnType::kDone);
    box->setAnchorPoint(eng::Point(0.0f, 0.0f));
    box->setPosition(eng::Point(0.0f, 0.0f));
    addChild(box, kEditBoxZOrder);
    qvAssignRetained(_editBox, box);
    qvAssignRetained(_background, background);
    // setEnabled and setVisible may have run before the box existed, so their state is carried
    // over here.
    _editBox->setEnabled(isEnabled());
    _editBox->setTouchEnabled(isVisible());
    _background->setVisible(isEnabled());
}

std::string QvEditBox::getText() const { return _editBox != nullptr ? _editBox->getText() : std::string(); }

void QvEditBox::setText(const std::string& text) {
    if (_editBox != nullptr) _editBox->setText(text);
}

void QvEditBox::setDelegate(eng::EditBoxDelegate* delegate) {
    if (_editBox != nullptr) _editBox->setDelegate(delegate);
}

void QvEditBox::setMaxCharNum(int length) {
    if (_editBox != nullptr) _editBox->setMaxLength(length);
}

void QvEditBox::setInputFlag(eng::EditBoxInputFlag flag) {
    if (_editBox != nullptr) _editBox->setInputFlag(flag);
}

void QvEditBox::updateEnable() {
    eng::GLProgram* program =
        QvShaderManager::getGLProgram(isEnabled() ? QvShaderManager::kDefault : QvShaderManager::kGrayscale);
    if (program == nullptr) {
        return;
    }
    // Direct sprite children take the program; other nodes and deeper ones keep theirs.
    for (eng::Node* child : getChildren()) {
        if (dynamic_cast<eng::Sprite*>(child) != nullptr) {
            child->setShaderProgram(program);
        }
    }
}

void QvEditBox::setEnabled(bool enabled) {
    QvControlInScrollView::setEnabled(enabled);
    if (_editBox != nullptr) {
        // _background is set together with _editBox, so one null test covers both.
        _editBox->setEnabled(enabled);
        _background->setVisible(enabled);
    }
}

void QvEditBox::setVisible(bool visible) {
    QvControlInScrollView::setVisible(visible);
    setTouchEnabled(visible);
    // The edit box registers its own touches: a hidden field must not open the keyboard.
    if (_editBox != nullptr) _editBox->setTouchEnabled(visible);
}

void QvEditBox::onEnter() { QvControlInScrollView::onEnter(); }

bool QvEditBox::touchBegan(eng::Touch* touch, eng::Event* event) { return onCCTouchBegan(touch, event); }

void QvEditBox::touchMoved(eng::Touch* touch, eng::Event* event) { onCCTouchMoved(touch, event); }

void QvEditBox::touchEnded(eng::Touch* touch, eng::Event* event) { onCCTouchEnded(touch, event); }
