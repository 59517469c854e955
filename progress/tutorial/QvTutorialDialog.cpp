/*
 * Runs a tutor's talk box read from a layout and turns what happens to it into notifications. The
 * reader hands over the talk, button and shading nodes; then intro(), setTalk() and outro() start
 * the sequences whose ends come back to completedAnimationSequenceNamed(). Two flags tie this
 * together. _talkCompleted, set when "talk" ends and cleared by setTalk() and outro(), decides
 * whether taps count; _closing, set by outro() and cleared by intro(), keeps an exit from running
 * twice and makes setTalk() reopen the box. A missing node or animation is skipped, not treated as
 * an error.
 */
#include "progress/tutorial/QvTutorialDialog.h"

#include "core/QvSharedInstanceManager.h"
#include "core/text/QvTableUtil.h"
#include "engine/actions/EngAction.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTableRows.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "world/media/QvSoundSystem.h"

QvTutorialDialog::~QvTutorialDialog() {
    // setCloseOnTroopDeployed(true) may still be in force, and the center must not keep a handler
    // on a freed box.
    eng::NotificationCenter::get()->removeObserver(this, qvprogress::kOnDeployArmy);
    // The manager may outlive the box in another holder: it must not call back.
    if (_animation != nullptr && _animation->getDelegate() == this) {
        _animation->setDelegate(nullptr);
    }
    qvAssignRetained(_animation, nullptr);
    qvAssignRetained(_talk, nullptr);
    qvAssignRetained(_btnOK, nullptr);
    qvAssignRetained(_bg, nullptr);
}

bool QvTutorialDialog::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    setTouchMode(kTouchesOneByOne);
    setTouchEnabled(true);
    ignoreAnchorPointForPosition(false);
    return true;
}

bool QvTutorialDialog::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) return false;
    if (name == "tuto_talk") return qvBindMember(_talk, node);
    if (name == "btnOK") return qvBindMember(_btnOK, node);
    if (name == "kBG") return qvBindMember(_bg, node);
    return false;
}

void QvTutorialDialog::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    if (_talk != nullptr) {
        _talk->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
    if (_btnOK != nullptr) {
        _btnOK->setVisible(false);
        _btnOK->m_pkCallbackTarget = this;
        _btnOK->m_pfnCallback = eng_callfuncN_selector(QvTutorialDialog::_onBtnClicked);
    }
}

void QvTutorialDialog::onExit() {
    stopAllActions();
    if (_animation != nullptr) {
        if (_animation->getDelegate() == this) {
            _animation->setDelegate(nullptr);
        }
        // intro(), setTalk() and outro() check for a root node, so after this they start no
        // sequence on a box that has left the scene.
        _animation->setRootNode(nullptr);
    }
    eng::Layer::onExit();
}

bool QvTutorialDialog::touchBegan(eng::Touch* touch, eng::Event*) {
    if (!_input) {
        return false;
    }
    // The box registers before its button: a touch on the shown OK button is the button's.
    if (_btnOK != nullptr && _btnOK->isVisible() && touch != nullptr) {
        // In the button's own space its area runs from (0, 0) to its content size, wherever the
        // box stands; the edges count as hits.
        const eng::Point local = _btnOK->convertToNodeSpace(touch->getLocation());
        const eng::Size& size = _btnOK->getContentSize();
        if (local.x >= 0.0f && local.y >= 0.0f && local.x <= size.width && local.y <= size.height) {
            return false;
        }
    }
    return true;
}

void QvTutorialDialog::touchMoved(eng::Touch*, eng::Event*) {}

void QvTutorialDialog::touchEnded(eng::Touch*, eng::Event*) {
    // Judged at release: a finger put down during the talk is claimed, but counts as a tap only if
    // the talk has ended by the time it lifts.
    if (_talkCompleted) {
        eng::NotificationCenter::get()->postNotification(qvprogress::kOnTutorDlg_Clicked);
    }
}

// Does not make the box the manager's delegate; until that is set elsewhere, no sequence end
// reaches the box.
void QvTutorialDialog::setAnimation(eng::AnimationManager* manager) { qvAssignRetained(_animation, manager); }

bool QvTutorialDialog::runAnimation(const std::string& name) {
    return _animation != nullptr && _animation->runAnimationsForSequenceNamed(name);
}

void QvTutorialDialog::completedAnimationSequenceNamed(const char* name) {
    const std::string sequence = name != nullptr ? name : "";
    if (sequence == "talk") {
        // Set before the notification, so a listener that calls setBtnVisible() changes the button
        // at once; the stored wish applied below is then the same one.
        _talkCompleted = true;
        eng::NotificationCenter::get()->postNotification(qvprogress::kOnTutorDlg_TalkEnd);
        if (_btnOK != nullptr) {
            _btnOK->setVisible(_btnVisibleAtTalkEnd);
        }
    } else if (sequence == "outro") {
        eng::NotificationCenter::get()->postNotification(qvprogress::kOnTutorDlg_OutroEnd);
    }
    if (_onSequenceEnded) {
        _onSequenceEnded(sequence);
    }
}

void QvTutorialDialog::_playTalkSound() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
    const stGlobalTable* global = QvTableUtil::getGlobal();
    if (r->soundSystem != nullptr && global != nullptr) {
        r->soundSystem->playSound(global->snd_ui_talk);
    }
}

void QvTutorialDialog::_fadeBG(bool fromFaint) {
    if (_bg == nullptr) {
        return;
    }
    // The tag ends just an earlier fade and leaves other actions alone. Fading in, the opacity
    // must be read before it is set to 1: a shading resting at 150 drops to 1 and climbs back to
    // 150 in 0.1 seconds. Fading out goes down to 1.
    _bg->stopActionByTag(kBGFadeActionTag);
    uint8_t to = 1;
    if (fromFaint) {
        _bgOpacity = _bg->getOpacity();
        to = _bgOpacity;
        _bg->setOpacity(1);
    }
    eng::Action* fade = eng::FadeTo::create(kBGFadeSeconds, to);
    fade->setTag(kBGFadeActionTag);
    _bg->runAction(fade);
}

void QvTutorialDialog::intro() {
    if (_animation != nullptr && _animation->getRootNode() != nullptr) {
        _animation->runAnimationsForSequenceNamed("intro");
        _fadeBG(true);
    }
    _playTalkSound();
    _closing = false;
}

void QvTutorialDialog::setTalk(const char* text, bool animate) {
    _talkCompleted = false;
    if (_talk != nullptr) {
        _talk->setString(text != nullptr ? text : "");
    }
    // A closing box plays its intro even when animate is false. An open box without animate starts
    // no sequence here, so _talkCompleted stays false until one ends or setTalkCompleted(true) is
    // called.
    if (_closing) {
        intro();
    } else if (animate && _animation != nullptr && _animation->getRootNode() != nullptr) {
        _animation->runAnimationsForSequenceNamed("talk");
    }
    _playTalkSound();
}

void QvTutorialDialog::outro() {
    if (_closing) {
        return;
    }
    _closing = true;
    // Touches during the exit are still claimed while input is on, but post no click.
    _talkCompleted = false;
    if (_animation != nullptr && _animation->getRootNode() != nullptr) {
        _animation->runAnimationsForSequenceNamed("outro");
        _fadeBG(false);
    }
    if (_btnOK != nullptr) {
        _btnOK->setVisible(false);
    }
}

void QvTutorialDialog::setBtnVisible(bool visible) {
    if (_talkCompleted && _btnOK != nullptr) {
        _btnOK->setVisible(visible);
    }
    // Kept past this talk: a wish made mid-talk shows the button at its end, and it holds for
    // later talks until changed.
    _btnVisibleAtTalkEnd = visible;
}

void QvTutorialDialog::setBGVisible(bool visible) {
    if (_bg != nullptr) {
        _bg->setVisible(visible);
    }
}

void QvTutorialDialog::setTalkVisible(bool visible) {
    if (_talk != nullptr) {
        _talk->setVisible(visible);
    }
}

void QvTutorialDialog::setCloseOnTroopDeployed(bool on) {
    // Switching on twice must not register a second observer, or one deployment would post two
    // clicks.
    if (on == _closeOnTroopDeployed) {
        return;
    }
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    if (on) {
        center->addObserver(this, eng_callfuncO_selector(QvTutorialDialog::_closeOnTroopDeployedHandler),
                            qvprogress::kOnDeployArmy);
    } else {
        center->removeObserver(this, qvprogress::kOnDeployArmy);
    }
    _closeOnTroopDeployed = on;
}

void QvTutorialDialog::_onBtnClicked(eng::Object*) {
    eng::NotificationCenter::get()->postNotification(qvprogress::kOnTutorDlg_BtnClicked);
}

void QvTutorialDialog::_closeOnTroopDeployedHandler(eng::Object*) {
    // There is no check of _talkCompleted here: unlike a tap, a deployment counts even while the
    // talk is running.
    eng::NotificationCenter::get()->postNotification(qvprogress::kOnTutorDlg_Clicked);
}
