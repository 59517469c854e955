/*
 * Decides whether a music or effect request reaches the engine's audio, from the two switches, the
 * init flag and the background flag. The current music name ties the methods together: playBGM()
 * sets it and refuses it when repeated, stopBGM() clears it, and switching music off keeps it so
 * that music can start again later. Battle start and app state changes arrive as notifications,
 * observed from construction to destruction.
 */
#include "world/media/QvSoundSystem.h"

#include "core/text/QvTableUtil.h"
#include "engine/app/EngPlatform.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/media/EngSimpleAudioEngine.h"
#include "logic/tables/QvTableRows.h"
#include "world/map/QvWorldNotifications.h"

namespace {

eng::SimpleAudioEngine* audio() { return eng::SimpleAudioEngine::get(); }

}  // namespace

QvSoundSystem::QvSoundSystem() {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->addObserver(this, eng_callfuncO_selector(QvSoundSystem::_onSoundEvent), qvworld::kOnStartCombat);
    center->addObserver(this, eng_callfuncO_selector(QvSoundSystem::_listenForeToBackground),
                        eng::kEventComeToBackground);
    center->addObserver(this, eng_callfuncO_selector(QvSoundSystem::_listenBackToForeground),
                        eng::kEventComeToForeground);
}

QvSoundSystem::~QvSoundSystem() {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->removeObserver(this, qvworld::kOnStartCombat);
    center->removeObserver(this, eng::kEventComeToBackground);
    center->removeObserver(this, eng::kEventComeToForeground);
    audio()->stopAllEffects();
    audio()->stopBackgroundMusic();
    audio()->end();
}

void QvSoundSystem::init() { _initialised = true; }

bool QvSoundSystem::playBGM(const std::string& name, bool loop) {
    // The loop flag is not compared: asking for the current name with another loop value is
    // refused too.
    if (!_enableBG || !_initialised || !_isSound(name) || name == _currentBGM) {
        return false;
    }
    audio()->playBackgroundMusic(name, loop);
    _currentBGM = name;
    return true;
}

void QvSoundSystem::stopBGM() {
    if (!_enableBG || !_initialised) {
        return;
    }
    // With the name forgotten, playBGM() accepts the same music again.
    _currentBGM.clear();
    audio()->stopBackgroundMusic();
}

void QvSoundSystem::playSound(const std::string& name) {
    if (!_enableEffect || !_initialised || _inBackground || !_isSound(name)) {
        return;
    }
    audio()->playEffect(name, false);
}

void QvSoundSystem::setEnableBG(bool on) {
    // Without this, switching on twice would start the running music over.
    if (on == _enableBG) {
        return;
    }
    _enableBG = on;
    if (!on) {
        audio()->stopBackgroundMusic();
        return;
    }
    // The kept name is still current, so playBGM would refuse it.
    if (_initialised && !_inBackground && _isSound(_currentBGM)) {
        // The loop value given to playBGM() is not kept, so music first started without looping
        // loops from here. In the background the start is left to _listenBackToForeground().
        audio()->playBackgroundMusic(_currentBGM, true);
    }
}

void QvSoundSystem::setEnableEffect(bool on) {
    if (on == _enableEffect) {
        return;
    }
    _enableEffect = on;
    if (!on) {
        audio()->stopAllEffects();
    }
}

void QvSoundSystem::_onSoundEvent(eng::Object* payload) {
    if (payload != nullptr) {
        return;
    }
    if (const stGlobalTable* global = QvTableUtil::getGlobal()) {
        // The checks in playBGM() apply: a second battle start with the same music already current
        // leaves it running.
        playBGM(global->bgm_atk, true);
    }
}

void QvSoundSystem::_listenForeToBackground(eng::Object*) {
    // Set even with music off, since playSound() and setEnableBG() read it too.
    _inBackground = true;
    if (_enableBG) {
        audio()->pauseBackgroundMusic();
    }
}

void QvSoundSystem::_listenBackToForeground(eng::Object*) {
    if (_enableBG && _initialised) {
        audio()->resumeBackgroundMusic();
        // A copy is needed because the member is cleared next, and it must be cleared or playBGM()
        // would refuse the name as current. An empty name is refused there and nothing starts.
        const std::string name = _currentBGM;
        _currentBGM.clear();
        playBGM(name, true);
    }
    // Reset outside the condition, or effects would stay silent after a return with music off.
    _inBackground = false;
}
