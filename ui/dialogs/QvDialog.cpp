/*
 * Frames a dialog's contents and runs its buttons. Loading binds the layout's nodes, then
 * onNodeLoaded wires the buttons and lays out once; setDialogContents lays out again around the
 * real size. Entering the screen takes a range of touch priorities from a counter shared by all
 * frames, and leaving may give it back. Button clicks and the back key both end in _runHandler,
 * which calls the stored handler and then, if the flag says so, close, whose removal from the
 * parent takes the frame off the screen.
 */
#include "ui/dialogs/QvDialog.h"

#include <algorithm>

#include "core/QvSharedInstanceManager.h"
#include "core/text/QvTableUtil.h"
#include "engine/actions/EngAction.h"
#include "engine/nodes/EngControl.h"
#include "logic/tables/QvTableRows.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvBlockInputLayer.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "world/actions/QvActionManager.h"
#include "world/media/QvSoundSystem.h"

namespace {

// Frame margins around the contents' size.
constexpr float kBGExtraWidth = 98.0f;
// Of these 105, 85 lie above the contents, which leaves 20 below them or below the button row.
// Contents of 400 x 300 give a background of 498 x 405 without buttons.
constexpr float kBGExtraHeight = 105.0f;
constexpr float kContentsTopMargin = 85.0f;  // top of the background to the contents
constexpr float kTitleTopMargin = 30.0f;
constexpr float kCloseRightMargin = 70.0f;
constexpr float kCloseTopMargin = 50.0f;
constexpr float kButtonGap = 50.0f;  // from the centre line to each of two buttons
const eng::Size kDefaultContentsSize(400.0f, 300.0f);

// Hands out falling priorities in tree order; nodes that are not layers take no number, but their
// children are still visited. From -4000, a frame whose first child is a scroll view holding two
// plain layers gets -4000, the layers -4001 and -4002, and the scroll view -4003. The scroll view
// is tested first so that one which is also a layer is not numbered before its children.
void numberByDepth(eng::Node* node, int32_t& counter) {
    if (auto* scroll = dynamic_cast<eng::ScrollView*>(node)) {
        // Numbered after its subtree, so it sees a touch before its controls.
        for (eng::Node* child : scroll->getChildren()) {
            if (child == nullptr) break;
            numberByDepth(child, counter);
        }
        scroll->setTouchPriority(counter--);
        return;
    }
    if (auto* layer = dynamic_cast<eng::Layer*>(node)) {
        if (auto* control = dynamic_cast<eng::Control*>(node)) {
            // The counter drops only in the call after this, so a control's default and current
            // priority are the same number.
            control->setDefaultTouchPriority(counter);
        }
        layer->setTouchPriority(counter--);
    }
    for (eng::Node* child : node->getChildren()) {
        if (child == nullptr) break;
        numberByDepth(child, counter);
    }
}

}  // namespace

int32_t QvDialog::ms_iNextTouchBasePriority = QvDialog::kFirstTouchBasePriority;

QvDialog::~QvDialog() {
    // Contents someone still holds must not keep pointing at a freed frame.
    for (eng::Node* child : getChildren()) {
        // The contents are not retained, so the pointer is followed only once it matches a child
        // that still exists. Contents already given to another frame keep that one.
        if (child == m_pkDialogContents && m_pkDialogContents->getDialog() == this) {
            m_pkDialogContents->setDialog(nullptr);
        }
    }
    qvAssignRetained(m_pkBG, nullptr);
    qvAssignRetained(m_pkTitle, nullptr);
    qvAssignRetained(m_pkBlockInput, nullptr);
    qvAssignRetained(m_pkOKButton, nullptr);
    qvAssignRetained(m_pkCancelButton, nullptr);
    qvAssignRetained(m_pkCloseButton, nullptr);
}

bool QvDialog::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setTouchMode(kTouchesOneByOne);
    // Holds only until onEnter renumbers the frame.
    setTouchPriority(1);
    setTouchEnabled(true);
    return true;
}

void QvDialog::onEnter() {
    eng::Layer::onEnter();
    if (QvSharedInstanceManager::isInstanciated()) {
        QvActionManager* actions = QvSharedInstanceManager::sharedInstance()->actionManager;
        if (actions != nullptr) {
            if (eng::Action* popIn = actions->getActionOriginal(EActions::FLINCH, false)) {
                runAction(popIn);
            }
        }
    }
    m_iTouchBasePriority = ms_iNextTouchBasePriority;
    ms_iNextTouchBasePriority -= kTouchPriorityRange;
    // Numbers the nodes present now. Layers added while the frame is on screen need another call
    // to arrangeTouchPriorityByDepth.
    arrangeTouchPriorityByDepth();
}

void QvDialog::onExit() {
    eng::Layer::onExit();
    // With two frames open the bases are -4000 and -8000 and the counter stands at -12000. The
    // second leaves: -8000 equals -12000 + 4000, so the counter returns to -8000. Had the first
    // left before it, -4000 would not match and the counter would stay.
    if (m_iTouchBasePriority == ms_iNextTouchBasePriority + kTouchPriorityRange) {
        ms_iNextTouchBasePriority = m_iTouchBasePriority;
    }
}

bool QvDialog::touchBegan(eng::Touch*, eng::Event*) { return false; }

bool QvDialog::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "bg") return qvBindMember(m_pkBG, node);
    if (name == "textTitle") return qvBindMember(m_pkTitle, node);
    if (name == "blockInput") return qvBindMember(m_pkBlockInput, node);
    if (name == "btnOK") return qvBindMember(m_pkOKButton, node);
    if (name == "btnCancel") return qvBindMember(m_pkCancelButton, node);
    if (name == "btnClose") return qvBindMember(m_pkCloseButton, node);
    return false;
}

void QvDialog::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    const struct {
        QvButton* button;
        eng::SEL_CallFuncN handler;
    } wiring[] = {
        {m_pkOKButton, eng_callfuncN_selector(QvDialog::onOKButton)},
        {m_pkCancelButton, eng_callfuncN_selector(QvDialog::onCancelButton)},
        {m_pkCloseButton, eng_callfuncN_selector(QvDialog::onCloseButton)},
    };
    for (const auto& w : wiring) {
        if (w.button != nullptr) {
            w.button->m_pkCallbackTarget = this;
            w.button->m_pfnCallback = w.handler;
        }
    }
    if (m_pkCloseButton != nullptr) {
        m_pkCloseButton->setClickSoundName("");
    }
    arrangeSize();
}

// No selector is resolved by name, since onNodeLoaded wires the buttons directly.
eng::SEL_MenuHandler QvDialog::onResolveMenuItemSelector(eng::Object*, const std::string&) { return nullptr; }

eng::SEL_ControlHandler QvDialog::onResolveControlSelector(eng::Object*, const std::string&) { return nullptr; }

void QvDialog::setDialogContents(QvDialogContents* contents) {
    m_pkDialogContents = contents;
    if (contents != nullptr) {
        // Set before addChild, so the contents already know their frame if being added makes them
        // enter the screen.
        contents->setDialog(this);
        addChild(contents, 0);
    }
    arrangeSize();
}

// Changes the string without a new layout; contents that measure the title take its new width at
// the next arrangeSize.
void QvDialog::setTitleSID(const std::string& sid) {
    if (m_pkTitle != nullptr) {
        m_pkTitle->setString(QvTableUtil::getString(sid));
    }
}

void QvDialog::setTitleString(const std::string& text) {
    if (m_pkTitle != nullptr) {
        m_pkTitle->setString(text);
    }
}

float QvDialog::getTitleWidth() const {
    return m_pkTitle != nullptr ? m_pkTitle->getContentSize().width * m_pkTitle->getScaleX() : 0.0f;
}

eng::Rect QvDialog::getBGBoundingBox() const { return m_pkBG != nullptr ? m_pkBG->boundingBox() : eng::Rect(); }

void QvDialog::setOKButtonEnable(bool enable) {
    if (m_pkOKButton != nullptr) {
        m_pkOKButton->setVisible(enable);
    }
    // The button row is part of the frame's height, so only a real change needs a new layout.
    if (m_bOKButtonEnable != enable) {
        m_bOKButtonEnable = enable;
        arrangeSize();
    }
}

void QvDialog::setCancelButtonEnable(bool enable) {
    if (m_pkCancelButton != nullptr) {
        m_pkCancelButton->setVisible(enable);
    }
    if (m_bCancelButtonEnable != enable) {
        m_bCancelButtonEnable = enable;
        arrangeSize();
    }
}

void QvDialog::setCloseButtonEnable(bool enable) {
    if (m_pkCloseButton != nullptr) {
        // No flag is kept and no layout follows, because the close button takes no part in the
        // frame's size.
        m_pkCloseButton->setVisible(enable);
    }
}

void QvDialog::setOKCallback(eng::Object* target, eng::SEL_CallFuncN handler) {
    m_pkOKTarget = target;
    m_pfnOKCallback = handler;
}

void QvDialog::setCancelCallback(eng::Object* target, eng::SEL_CallFuncN handler) {
    m_pkCancelTarget = target;
    m_pfnCancelCallback = handler;
}

void QvDialog::setCloseCallback(eng::Object* target, eng::SEL_CallFuncN handler) {
    m_pkCloseTarget = target;
    m_pfnCloseCallback = handler;
}

void QvDialog::onKeyBackClicked() {
    switch (m_eKeyBackBehaviorType) {
        case eKeyBackBehavior_OK:
            onOKButton(this);
            break;
        case eKeyBackBehavior_Cancel:
            onCancelButton(this);
            break;
        case eKeyBackBehavior_Close:
            onCloseButton(this);
            break;
        default:
            break;
    }
}

void QvDialog::onOKButton(eng::Object*) { _runHandler(m_pkOKTarget, m_pfnOKCallback, m_bAutoCloseOK); }

void QvDialog::onCancelButton(eng::Object*) { _runHandler(m_pkCancelTarget, m_pfnCancelCallback, m_bAutoCloseCancel); }

void QvDialog::onCloseButton(eng::Object*) { _runHandler(m_pkCloseTarget, m_pfnCloseCallback, m_bAutoCloseClose); }

void QvDialog::_runHandler(eng::Object* target, eng::SEL_CallFuncN handler, bool autoClose) {
    // A handler may close the frame itself; the frame stays alive until the
    // end of this call either way.
    eng::RefPtr<QvDialog> keep(this);
    // A missing target or handler does not stop the closing below. The flag was copied at the
    // call, so a handler that changes it affects the next click, not this one.
    if (target != nullptr && handler != nullptr) {
        (target->*handler)(this);
    }
    if (autoClose) {
        close();
    }
}

void QvDialog::close() {
    // Makes a second close silent, as when a handler closed the frame and auto-close follows.
    if (getParent() == nullptr) {
        return;
    }
    if (QvSharedInstanceManager::isInstanciated()) {
        QvSoundSystem* sound = QvSharedInstanceManager::sharedInstance()->soundSystem;
        const stGlobalTable* global = QvTableUtil::getGlobal();
        if (sound != nullptr && global != nullptr) {
            sound->playSound(global->snd_ui_popup_close);
        }
    }
    // Must stay the last step: the parent may hold the last reference to the frame.
    removeFromParentAndCleanup(true);
}

void QvDialog::arrangeSize() {
    const eng::Size contents =
        m_pkDialogContents != nullptr ? m_pkDialogContents->getDialogContentsSize() : kDefaultContentsSize;
    eng::Size bg(contents.width + kBGExtraWidth, contents.height + kBGExtraHeight);
    if (m_pkOKButton != nullptr) m_pkOKButton->setVisible(m_bOKButtonEnable);
    if (m_pkCancelButton != nullptr) m_pkCancelButton->setVisible(m_bCancelButtonEnable);
    if (m_bOKButtonEnable || m_bCancelButtonEnable) {
        // The row's height is the OK button's, the Cancel button's in a layout without OK.
        const QvButton* row = m_pkOKButton != nullptr ? m_pkOKButton : m_pkCancelButton;
        if (row != nullptr) bg.height += row->getContentSize().height;
    }
    if (m_pkBG == nullptr) {
        return;
    }
    m_pkBG->setContentSize(bg);
    const eng::Point& at = m_pkBG->getPosition();
    const eng::Point& anchor = m_pkBG->getAnchorPoint();
    // With the anchor at the centre, x 400 and width 498 give a right edge of 649, which puts the
    // close button at 579.
    const float right = at.x + bg.width * anchor.x;
    const float top = at.y + bg.height * anchor.y;
    if (m_pkCloseButton != nullptr) {
        m_pkCloseButton->setPosition(right - kCloseRightMargin, top - kCloseTopMargin);
    }
    if (m_pkTitle != nullptr) {
        m_pkTitle->setPosition(at.x,
                               top - kTitleTopMargin - m_pkTitle->getContentSize().height * m_pkTitle->getScaleY() / 2);
        m_pkTitle->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
    if (m_pkDialogContents != nullptr) {
        // For contents 300 high this is 235 below the top, the middle of the space kept for them.
        m_pkDialogContents->setPosition(at.x, top - kContentsTopMargin - contents.height / 2);
    }
    _layoutButtons(at.x, top, contents);
}

void QvDialog::_layoutButtons(float bgX, float top, const eng::Size& contentsSize) {
    // With either button missing, the other stays where the layout put it.
    if (m_pkOKButton == nullptr || m_pkCancelButton == nullptr) {
        return;
    }
    const eng::Size& ok = m_pkOKButton->getContentSize();
    const eng::Size& cancel = m_pkCancelButton->getContentSize();
    // The row starts right under the contents: at 300 high with an OK button 60 high, y is 415
    // below the top. Both buttons use the OK button's height.
    const float y = top - kContentsTopMargin - contentsSize.height - ok.height / 2;
    if (m_bOKButtonEnable && m_bCancelButtonEnable) {
        // The inner edges end up 50 either side of the centre line: buttons 160 wide are centred
        // at -130 and +130 from it.
        m_pkCancelButton->setPosition(bgX - cancel.width / 2 - kButtonGap, y);
        m_pkOKButton->setPosition(bgX + ok.width / 2 + kButtonGap, y);
    } else if (m_bOKButtonEnable) {
        m_pkOKButton->setPosition(bgX, y);
    } else if (m_bCancelButtonEnable) {
        m_pkCancelButton->setPosition(bgX, y);
    }
}

void QvDialog::arrangeTouchPriorityByDepth() {
    // Counts on a copy, so the base stays and the numbering can be repeated.
    int32_t counter = m_iTouchBasePriority;
    numberByDepth(this, counter);
}
