#include "platform/login/QvDCBlockLogin.h"

#include "core/QvSharedInstanceManager.h"
#include "core/net/QvUserDataController.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

namespace {

// Expired blocks answered in a row since the last login that got through.
int expiredInARow = 0;

uint32_t serverNow() { return QvSharedInstanceManager::sharedInstance()->gameData->getCurrentTimeSec(); }

}  // namespace

void QvDCBlockLogin::resetRetryDelay() { expiredInARow = 0; }

float QvDCBlockLogin::nextRetryDelay() {
    float delay = kFirstRetryDelaySec;
    for (int i = 0; i < expiredInARow && delay < kMaxRetryDelaySec; ++i) {
        delay *= 2.0f;
    }
    return delay < kMaxRetryDelaySec ? delay : kMaxRetryDelaySec;
}

QvDCBlockLogin::~QvDCBlockLogin() {
    qvAssignRetained(_time, nullptr);
    qvAssignRetained(_desc, nullptr);
    qvAssignRetained(_warning, nullptr);
    qvAssignRetained(_normal, nullptr);
}

bool QvDCBlockLogin::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textTime") return qvBindMember(_time, node);
    if (name == "textDesc") return qvBindMember(_desc, node);
    if (name == "kLadyWarning") return qvBindMember(_warning, node);
    if (name == "kLadyNormal") return qvBindMember(_normal, node);
    return false;
}

void QvDCBlockLogin::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvDialogContents::onNodeLoaded(node, loader);
    for (eng::LabelBMFont* label : {_time, _desc}) {
        if (label != nullptr) {
            label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
    }
    for (eng::Sprite* picture : {_warning, _normal}) {
        if (picture != nullptr) {
            picture->setVisible(false);
        }
    }
}

void QvDCBlockLogin::setInfo(uint32_t blockedTime, int32_t reason) {
    _blockedTime = blockedTime;
    _reason = reason;
    _overOnArrival = blockedTime < serverNow();
    if (!_overOnArrival) {
        resetRetryDelay();
    }
    eng::Sprite* picture = nullptr;
    const char* text = nullptr;
    if (reason == EBlockLoginReason::eBan) {
        picture = _warning;
        text = "Dialog_Text_Ban";
    } else if (reason == EBlockLoginReason::eRest) {
        picture = _normal;
        text = "Dialog_Text_Rest";
    }
    if (picture != nullptr) {
        picture->setVisible(true);
    }
    if (text != nullptr && _desc != nullptr) {
        _desc->setString(QvTableUtil::getString(text));
    }
}

void QvDCBlockLogin::onEnter() {
    QvDialogContents::onEnter();
    if (m_pkDialog != nullptr) {
        m_pkDialog->setCloseButtonEnable(false);
        m_pkDialog->m_bAutoCloseClose = false;
    }
    scheduleUpdate();
}

void QvDCBlockLogin::update(float) {
    const int64_t remaining = static_cast<int64_t>(_blockedTime) - static_cast<int64_t>(serverNow());
    if (_time != nullptr) {
        // Past the end the countdown stays at zero for its last frame.
        _time->setString(QvTimeUtil::getDHMSTimeString(remaining > 0 ? static_cast<uint32_t>(remaining) : 0u));
    }
    if (remaining >= 0 || _retryArmed) {
        return;
    }
    if (!_overOnArrival) {
        _onRetryLogin();
        return;
    }
    _retryArmed = true;
    scheduleOnce(eng_schedule_selector(QvDCBlockLogin::_onRetryTimer), nextRetryDelay());
    ++expiredInARow;
}

void QvDCBlockLogin::_onRetryTimer(float) { _onRetryLogin(); }

void QvDCBlockLogin::_onRetryLogin() {
    eng::RefPtr<QvDCBlockLogin> self(this);  // closing releases the contents
    unscheduleUpdate();
    unschedule(eng_schedule_selector(QvDCBlockLogin::_onRetryTimer));
    closeDialog();
    QvSharedInstanceManager::sharedInstance()->userDataController->reloadGame(true);
}
