/*
 * Handles the nodes that the info dialogs have in common. The layout loader passes nodes in by
 * name and they are kept retained; onNodeLoaded then wires the OK button and the label spacing,
 * and subclasses use the protected helpers to switch, fill or replace what was bound. Every helper
 * tests its nodes for null, so a layout may leave some of them out.
 */
#include "base/info/QvDCInfoBase.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/info/QvInfoPanelUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

// Assigning null gives up the reference held by each bound member. A member newly added to
// onAssignLayoutMember needs its line here too.
QvDCInfoBase::~QvDCInfoBase() {
    qvAssignRetained(_btnUpgrade, nullptr);
    qvAssignRetained(_btnOK, nullptr);
    qvAssignRetained(_bottomUpgrade, nullptr);
    qvAssignRetained(_bgWarning, nullptr);
    qvAssignRetained(_bgNormal, nullptr);
    qvAssignRetained(_textWarning, nullptr);
    qvAssignRetained(_warningButtonPos, nullptr);
    qvAssignRetained(_bottomInfo, nullptr);
    qvAssignRetained(_textCur, nullptr);
    qvAssignRetained(_textNext, nullptr);
    qvAssignRetained(_loadImage, nullptr);
    qvAssignRetained(_loadInfoPanel, nullptr);
}

void QvDCInfoBase::onEnter() {
    QvDialogContents::onEnter();
    eng::NotificationCenter::get()->addObserver(this, eng_callfuncO_selector(QvDCInfoBase::onShopOpened),
                                                qvbase::kOnDCShopOpend);
}

// Must stay paired with onEnter, which registers again each time the dialog comes on stage.
void QvDCInfoBase::onExit() {
    QvDialogContents::onExit();
    eng::NotificationCenter::get()->removeObserver(this, qvbase::kOnDCShopOpend);
}

// Returns false for another target or an unknown name, so an override can try its own names first
// and then fall back on this one.
bool QvDCInfoBase::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "kBottomUpgrade") return qvBindMember(_bottomUpgrade, node);
    if (name == "btnUpgrade") return qvBindMember(_btnUpgrade, node);
    if (name == "kBottomBGWarning") return qvBindMember(_bgWarning, node);
    if (name == "kBottomBGNormal") return qvBindMember(_bgNormal, node);
    if (name == "textWarning") return qvBindMember(_textWarning, node);
    if (name == "kWarningButtonPos") return qvBindMember(_warningButtonPos, node);
    if (name == "kBottomInfo") return qvBindMember(_bottomInfo, node);
    if (name == "btnOK") return qvBindMember(_btnOK, node);
    if (name == "textCur") return qvBindMember(_textCur, node);
    if (name == "textNext") return qvBindMember(_textNext, node);
    if (name == "kLoadImage") return qvBindMember(_loadImage, node);
    if (name == "kLoadInfoPanel") return qvBindMember(_loadInfoPanel, node);
    return false;
}

// Relies on the members being bound already: a button that is still null here gets no callback.
void QvDCInfoBase::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    if (_btnOK != nullptr) {
        _btnOK->m_pkCallbackTarget = this;
        _btnOK->m_pfnCallback = eng_callfuncN_selector(QvDCInfoBase::onClickOKButton);
    }
    for (eng::LabelBMFont* label : {_textCur, _textNext, _textWarning}) {
        if (label != nullptr) label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
}

void QvDCInfoBase::onClickOKButton(eng::Object*) { closeDialog(); }

void QvDCInfoBase::onShopOpened(eng::Object*) { closeDialog(); }

// Shows one bottom area and hides the other. The buttons are switched in their enabled state as
// well as their visibility, so the hidden one is also inactive.
void QvDCInfoBase::_showBottom(bool upgrade) {
    if (_bottomInfo != nullptr) _bottomInfo->setVisible(!upgrade);
    if (_btnOK != nullptr) {
        _btnOK->setVisible(!upgrade);
        _btnOK->setEnabled(!upgrade);
    }
    if (_bottomUpgrade != nullptr) _bottomUpgrade->setVisible(upgrade);
    if (_btnUpgrade != nullptr) {
        _btnUpgrade->setVisible(upgrade);
        _btnUpgrade->setEnabled(upgrade);
    }
}

// The text is ignored when show is false, so callers may pass anything then.
void QvDCInfoBase::_setWarning(bool show, const std::string& text) {
    if (_bgWarning != nullptr) _bgWarning->setVisible(show);
    if (_bgNormal != nullptr) _bgNormal->setVisible(!show);
    if (_textWarning != nullptr) _textWarning->setString(show ? text : std::string());
}

void QvDCInfoBase::_showLevel(int level) {
    if (_textCur != nullptr)
        _textCur->setString(QvInfoPanelUtil::withValue("Level_Num", "{lv}", std::to_string(level)));
    // Clears what an earlier _showLevels may have written.
    if (_textNext != nullptr) _textNext->setString("");
}

// Needs both labels, because the second is placed by the width of the first; if one is missing,
// neither is changed.
void QvDCInfoBase::_showLevels(int level, int next) {
    if (_textCur == nullptr || _textNext == nullptr) {
        return;
    }
    std::string before = QvTableUtil::getString("Upgrade_Lv_Before");
    QvStringUtil::findAndReplace(before, "{before}", std::to_string(level));
    std::string after = QvTableUtil::getString("Upgrade_Lv_After");
    QvStringUtil::findAndReplace(after, "{after}", std::to_string(next));
    _textCur->setString(before);
    _textNext->setString(after);
    // Has to come after setString, since the width is that of the new text. With the first label
    // at x 40 and 90 wide, the second is put at x 130.
    _textNext->setPositionX(_textCur->getPositionX() + _textCur->getContentSize().width);
}

// A null image keeps the picture that is already there.
void QvDCInfoBase::_setImage(eng::Node* image) {
    if (_loadImage == nullptr || image == nullptr) {
        return;
    }
    image->setTag(kTagImage);
    // The old picture goes before the new one is added, because both carry the same tag and a
    // later removal could hit the new one.
    _loadImage->removeChildByTag(kTagImage, true);
    _loadImage->addChild(image);
}

// Unlike _setImage this removes nothing, so panels from repeated calls add up.
void QvDCInfoBase::_addPanel(eng::Node* panel) {
    if (_loadInfoPanel == nullptr || panel == nullptr) {
        return;
    }
    const eng::Size size = _loadInfoPanel->getContentSize();
    // The position is in the holder's own coordinates: a holder of 300 by 200 puts the panel at
    // 150, 100.
    panel->setPosition(eng::Point(size.width * 0.5f, size.height * 0.5f));
    _loadInfoPanel->addChild(panel);
}
