/*
 * Turns hit points into the fill of a bar and decides when it shows. getCurHP() is the hook: the
 * subclasses read it live from the object they point to, while the maximum is stored here.
 * setMaxHP() does not redraw, so a new maximum takes effect at the next updateUI().
 */
#include "world/widgets/QvWidgetHP.h"

#include "core/state/QvBuilding.h"
#include "logic/units/QvCharacter.h"
#include "ui/loading/QvBindMember.h"
#include "ui/widgets/QvProgressBar.h"
#include "world/actions/QvActionNodeFadeOut.h"

QvWidgetHP::~QvWidgetHP() { qvAssignRetained(_bar, nullptr); }

bool QvWidgetHP::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    return target == this && name == "kBar" && qvBindMember(_bar, node);
}

void QvWidgetHP::onEnter() {
    eng::Layer::onEnter();
    updateUI();
}

void QvWidgetHP::onExit() {
    stopAllActions();
    unscheduleAllSelectors();
    eng::Layer::onExit();
}

void QvWidgetHP::updateUI() {
    // The casts avoid integer division: 150 of 400 gives 37.5. A maximum of 0 gives 0 instead of a
    // division by zero.
    const float percent = _maxHP != 0 ? static_cast<float>(getCurHP()) / static_cast<float>(_maxHP) * 100.0f : 0.0f;
    if (_bar != nullptr) {
        _bar->setPercent(percent);
    }
    if (_maxHP != 0 && percent != 100.0f && percent != 0.0f) {
        // Without auto-hide only the fill changes here.
        if (!_autoHide) {
            return;
        }
        setVisible(true);
        // An earlier fade may have lowered the opacity, so making the node visible is not enough.
        for (eng::Node* child : getChildren()) {
            if (auto* rgba = dynamic_cast<eng::RGBAProtocol*>(child)) {
                rgba->setOpacity(255);
            }
        }
        // Stops a running fade and restarts the wait, so repeated hits keep the bar up.
        stopActionByTag(kTagFade);
        unschedule(eng_schedule_selector(QvWidgetHP::_onHideHP));
        scheduleOnce(eng_schedule_selector(QvWidgetHP::_onHideHP), kShowTime);
        return;
    }
    unschedule(eng_schedule_selector(QvWidgetHP::_onHideHP));
    if (_autoHide) {
        setVisible(false);
    }
}

void QvWidgetHP::_onHideHP(float) {
    stopActionByTag(kTagFade);
    if (QvActionNodeFadeOut* fade = QvActionNodeFadeOut::create(0.0f, kFadeTime)) {
        fade->setTag(kTagFade);
        runAction(fade);
    }
}

void QvWidgetBuildingHP::setBuildingGameData(const QvBuilding* building) {
    _building = building;
    // Auto-hide goes off before updateUI(), which would otherwise hide the bar at full hit points.
    if (building != nullptr && building->getType() == kAlwaysShownType) {
        setAutoHide(false);
    }
    updateUI();
}

int QvWidgetBuildingHP::getCurHP() const { return _building != nullptr ? _building->getHP() : 0; }

void QvWidgetBuildingHP::onEnter() {
    QvWidgetHP::onEnter();
    if (_building != nullptr && _building->getType() == kAlwaysShownType) {
        setScale(0.5f);
    }
}

void QvWidgetCharHP::setCharGameData(const QvCharacter* character) {
    _character = character;
    updateUI();
}

int QvWidgetCharHP::getCurHP() const { return _character != nullptr ? _character->getHP() : 0; }
