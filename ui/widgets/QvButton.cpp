/*
 * Turns touches into clicks: touchBegan asks the base class to claim the touch, starts the press
 * animation and, if wanted, the repeat timer; touchEnded stops the timer, animates back and calls
 * _click when the base class confirms the tap. Repeat and release share _click, so both play the
 * sound and call the callback in the same way. _baseScale, read on entering the scene, is the
 * scale that animations start from and return to. Labels are bound by member name during loading,
 * and onNodeLoaded then fills the gaps by tag.
 */
#include "ui/widgets/QvButton.h"

#include "core/QvSharedInstanceManager.h"
#include "core/text/QvTableUtil.h"
#include "engine/actions/EngAction.h"
#include "engine/base/EngScheduler.h"
#include "engine/nodes/EngSprite.h"
#include "logic/tables/QvTableRows.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "world/media/QvShaderManager.h"
#include "world/media/QvSoundSystem.h"

namespace {

// Both scales are factors of _baseScale: a button that enters at 2.0 shrinks to 1.8 and bounces to
// 2.2 before it settles at 2.0.
constexpr float kPressScale = 0.9f;
constexpr float kReleaseScale = 1.1f;
constexpr float kPressSeconds = 0.1f;
constexpr float kReleaseSeconds = 0.08f;
constexpr float kAutoClickDelay = 0.5f;
constexpr float kAutoClickInterval = 0.15f;
constexpr float kFastAutoClickInterval = 0.07f;
constexpr int kSlowAutoClicks = 5;  // then the fast interval

eng::LabelBMFont* asLabel(eng::Node* node) { return dynamic_cast<eng::LabelBMFont*>(node); }

}  // namespace

QvButton::~QvButton() {
    qvAssignRetained(_title, nullptr);
    qvAssignRetained(_info1, nullptr);
    qvAssignRetained(_info2, nullptr);
}

bool QvButton::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setTouchMode(kTouchesOneByOne);
    setTouchEnabled(true);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(eng::Point(0.5f, 0.5f));
    // Asked only of a standing registry: a button made on its own builds none.
    if (QvSharedInstanceManager::isInstanciated()) {
        if (const stGlobalTable* global = QvTableUtil::getGlobal()) {
            // Without a registry or a global row the name stays empty.
            _clickSoundName = global->snd_ui_button_click;
        }
    }
    return true;
}

bool QvButton::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    eng::LabelBMFont** slot = name == "textTitle"   ? &_title
                              : name == "textInfo1" ? &_info1
                              : name == "textInfo2" ? &_info2
                                                    : nullptr;
    eng::LabelBMFont* label = asLabel(node);
    // A null node or one of another kind casts to null, so it is refused like an unknown name and
    // the slot keeps its value.
    if (slot == nullptr || label == nullptr) {
        return false;
    }
    qvAssignRetained(*slot, label);
    return true;
}

void QvButton::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    // A label bound by name wins: the tag lookup runs for a slot that is still empty, and a child
    // of another kind leaves it null.
    if (_title == nullptr) qvAssignRetained(_title, asLabel(getChildByTag(kTagTitle)));
    if (_info1 == nullptr) qvAssignRetained(_info1, asLabel(getChildByTag(kTagInfo1)));
    if (_info2 == nullptr) qvAssignRetained(_info2, asLabel(getChildByTag(kTagInfo2)));
    if (_title != nullptr) {
        const std::string text = QvTableUtil::getString(_title->getString());
        // An empty lookup result would blank the title, so the id stays on show.
        if (!text.empty()) {
            _title->setString(text);
        }
        _title->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
    if (_info1 != nullptr) _info1->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    if (_info2 != nullptr) _info2->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
}

void QvButton::setVisible(bool visible) {
    QvControlInScrollView::setVisible(visible);
    setTouchEnabled(visible);
}

void QvButton::onEnter() {
    QvControlInScrollView::onEnter();
    // Set the scale before the button enters: a later setScale is not recorded, and the next
    // release returns to the value read here.
    _baseScale = getScale();
    updateSelected();
}

void QvButton::onExit() {
    QvControlInScrollView::onExit();
    // The timer and a half-done animation end here, and the scale is put back so that the next
    // onEnter does not read a shrunken one as the base.
    unschedule(eng_schedule_selector(QvButton::onAutoClick));
    stopAllActions();
    setScale(_baseScale);
}

bool QvButton::touchBegan(eng::Touch* touch, eng::Event* event) {
    _autoClickCount = 0;
    if (!onCCTouchBegan(touch, event)) {
        return false;
    }
    // A disabled button still claims the touch, but it neither shrinks nor starts the timer.
    if (isEnabled()) {
        runAction(eng::ScaleTo::create(kPressSeconds, kPressScale * _baseScale));
        if (m_bAutoClick) {
            schedule(eng_schedule_selector(QvButton::onAutoClick), kAutoClickInterval, eng::Scheduler::kRepeatForever,
                     kAutoClickDelay);
        }
    }
    return true;
}

void QvButton::touchMoved(eng::Touch* touch, eng::Event* event) { onCCTouchMoved(touch, event); }

void QvButton::touchEnded(eng::Touch* touch, eng::Event* event) {
    unschedule(eng_schedule_selector(QvButton::onAutoClick));
    if (!isEnabled() || getTouchCancel()) {
        setScale(_baseScale);
    } else {
        // The bounce starts before the click, since the callback may remove the button; onExit
        // then stops it and restores the scale.
        runAction(eng::Sequence::createWithTwoActions(eng::ScaleTo::create(kReleaseSeconds, kReleaseScale * _baseScale),
                                                      eng::ScaleTo::create(kReleaseSeconds, _baseScale)));
    }
    if (onCCTouchEnded(touch, event)) {
        _click();
    }
}

void QvButton::touchCancelled(eng::Touch*, eng::Event*) {
    unschedule(eng_schedule_selector(QvButton::onAutoClick));
    if (isEnabled()) {
        cancelTouch();
    }
}

void QvButton::onTouchCanceled() { runAction(eng::ScaleTo::create(kPressSeconds, _baseScale)); }

void QvButton::onAutoClick(float) {
    // After a drag off the button the timer keeps running but returns before counting, so the held
    // button stays silent until the touch ends and unschedules it.
    if (!isEnabled() || getTouchCancel() || !m_bAutoClick) {
        return;
    }
    // Past the slow clicks the timer goes on at the fast interval. Scheduling
    // it again only changes the interval, so the next click comes one fast
    // interval after this one.
    if (++_autoClickCount == kSlowAutoClicks + 1) {
        schedule(eng_schedule_selector(QvButton::onAutoClick), kFastAutoClickInterval);
    }
    _click();
}

void QvButton::_click() {
    // The callback may take the button off the screen and drop the last
    // reference to it.
    eng::RefPtr<QvButton> keep(this);
    if (QvSharedInstanceManager::isInstanciated()) {
        if (QvSoundSystem* sound = QvSharedInstanceManager::sharedInstance()->soundSystem) {
            sound->playSound(_clickSoundName);
        }
    }
    if (m_pkCallbackTarget != nullptr && m_pfnCallback != nullptr) {
        (m_pkCallbackTarget->*m_pfnCallback)(this);
    }
}

void QvButton::updateEnable() {
    // Index 0 is the enabled look and 1 the disabled one; a null program leaves the nodes as they
    // are.
    eng::GLProgram* program = QvShaderManager::getGLProgram(isEnabled() ? 0 : 1);
    if (program != nullptr) {
        applyShaderProgram(this, program, this);
    }
}

void QvButton::applyShaderProgram(eng::Node* node, eng::GLProgram* program, const QvButton* self) {
    // The starting button is exempt from the nested-button test, or the walk would end at once.
    // With no children it takes the program itself.
    if (node != self && dynamic_cast<QvButton*>(node) != nullptr) {
        return;
    }
    if (dynamic_cast<eng::SpriteBatchNode*>(node) != nullptr || node->getChildrenCount() == 0) {
        node->setShaderProgram(program);
        return;
    }
    for (eng::Node* child : node->getChildren()) {
        applyShaderProgram(child, program, self);
    }
}

void QvButton::setString1(const std::string& text) { _setText(_info1, text); }

void QvButton::setString2(const std::string& text) { _setText(_info2, text); }

void QvButton::setString1(const std::string& text, const eng::Color3B& color) {
    if (_info1 != nullptr) {
        _setText(_info1, text);
        _info1->setColor(color);
    }
}

void QvButton::setString2(const std::string& text, const eng::Color3B& color) {
    if (_info2 != nullptr) {
        _setText(_info2, text);
        _info2->setColor(color);
    }
}

void QvButton::setSelected(bool selected) {
    m_bSelected = selected;
    updateSelected();
}

void QvButton::updateSelected() {
    if (eng::Node* marker = getChildByTag(kTagSelected)) {
        marker->setVisible(m_bSelected);
    }
}

void QvButton::_setText(eng::LabelBMFont* label, const std::string& text) {
    if (label != nullptr && label->getString() != text) {
        label->setString(text);
    }
}
