/*
 * Shows the current label of one event kind and fits the background to its width. Setting a kind
 * and entering the screen run the same path: drop the old timer, redraw at once, then schedule the
 * refresh if the node is running. A kind set before entering therefore gets its timer from
 * onEnter.
 */
#include "progress/events/QvUIEventTag.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"

namespace {

// The total for both sides: a label 90 wide at scale 1 gives a background 100 wide.
constexpr float kBGPadding = 10.0f;

}  // namespace

QvUIEventTag::~QvUIEventTag() {
    qvAssignRetained(_textTag, nullptr);
    qvAssignRetained(_bg, nullptr);
}

bool QvUIEventTag::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) return false;
    if (name == "textTag") return qvBindMember(_textTag, node);
    if (name == "kBG") return qvBindMember(_bg, node);
    return false;
}

void QvUIEventTag::onEnter() {
    eng::Layer::onEnter();
    setEventType(_eventType);  // an untyped tag hides
}

void QvUIEventTag::onExit() {
    unschedule(eng_schedule_selector(QvUIEventTag::_onRefresh));
    eng::Layer::onExit();
}

void QvUIEventTag::setEventType(int type) {
    _eventType = type;
    // Dropped before the kind is checked, so None leaves no timer behind.
    unschedule(eng_schedule_selector(QvUIEventTag::_onRefresh));
    _updateUI();
    if (type != EEventType::None && isRunning()) {
        schedule(eng_schedule_selector(QvUIEventTag::_onRefresh), kRefreshSeconds);
    }
}

bool QvUIEventTag::isRefreshing() const { return isScheduled(eng_schedule_selector(QvUIEventTag::_onRefresh)); }

void QvUIEventTag::_onRefresh(float) { _updateUI(); }

void QvUIEventTag::_updateUI() {
    if (_eventType == EEventType::None) {
        setVisible(false);
        return;
    }
    std::string text;
    if (QvSharedInstanceManager::isInstanciated()) {
        if (const QvGameData* data = QvSharedInstanceManager::sharedInstance()->gameData) {
            text = data->getEventTagString(_eventType, _robSubType);
        }
    }
    // Without an instance or game data the text stays empty and the tag hides, but the timer stays
    // scheduled, so a later tick can show it.
    setVisible(!text.empty());
    if (text.empty()) {
        return;
    }
    if (_textTag != nullptr) {
        _textTag->setString(text);
        if (_bg != nullptr) {
            const float width = _textTag->getContentSize().width * _textTag->getScaleX() + kBGPadding;
            _bg->setContentSize(eng::Size(width, _bg->getContentSize().height));
        }
    }
}
