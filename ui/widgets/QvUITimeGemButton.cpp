/*
 * Prices a wait in gems and shows the time, the price and an event tag. setTime stores the seconds
 * and works out the price: the table's cost, then the event's discount, then a colour that depends
 * on the player's gems. setEventType stores the kind and runs setTime again with the stored
 * seconds, so the two can be called in either order. Missing labels are skipped, though load
 * accepts only a button that has its three members.
 */
#include "ui/widgets/QvUITimeGemButton.h"

#include <climits>
#include <string>

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvEventType.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "progress/events/QvUIEventTag.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvUILoader.h"
#include "ui/widgets/QvPriceColor.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

namespace {

// Null while there is no shared instance, which is tested first so that pricing does not ask for
// one. Callers then count no discount and 0 gems.
const QvGameData* gameData() {
    return QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->gameData : nullptr;
}

}  // namespace

QvUITimeGemButton::~QvUITimeGemButton() {
    qvAssignRetained(_gemText, nullptr);
    qvAssignRetained(_timeText, nullptr);
    qvAssignRetained(_eventTag, nullptr);
}

QvUITimeGemButton* QvUITimeGemButton::load(const std::string& path) {
    QvUITimeGemButton* button = QvUILoader::load<QvUITimeGemButton>(path);
    return button != nullptr && button->isComplete() ? button : nullptr;
}

bool QvUITimeGemButton::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    // The base class gets first pick, so only names it does not take reach the members below.
    if (QvButton::onAssignLayoutMember(target, name, node)) return true;
    if (target != this) return false;
    if (name == "textGem") return qvBindMember(_gemText, node);
    if (name == "textTime") return qvBindMember(_timeText, node);
    if (name == "kEventTag") return qvBindMember(_eventTag, node);
    return false;
}

void QvUITimeGemButton::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvButton::onNodeLoaded(node, loader);
    if (_gemText != nullptr) _gemText->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    if (_timeText != nullptr) _timeText->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    if (_eventTag != nullptr) _eventTag->setEventType(EEventType::None);
}

bool QvUITimeGemButton::isComplete() const {
    return _gemText != nullptr && _timeText != nullptr && _eventTag != nullptr;
}

void QvUITimeGemButton::setTime(uint32_t seconds) {
    _lastSetTime = seconds;
    if (_timeText != nullptr) {
        _timeText->setString(QvTimeUtil::getDHMSTimeString(seconds));
    }
    // Larger values would not fit an int: 3000000000 is priced as 2147483647 seconds, while the
    // text and _lastSetTime keep the full value.
    const int counted = seconds > static_cast<uint32_t>(INT_MAX) ? INT_MAX : static_cast<int>(seconds);
    const QvGameData* data = gameData();
    const float discount = data != nullptr ? data->getEventValue(_eventType) : 0.0f;
    _setGem(getDiscountedGem(QvTableUtil::getGemFromSec(counted), discount));
}

int QvUITimeGemButton::getDiscountedGem(int gem, float discount) {
    // The negated test also sends a NaN discount down this path. A price of 0 stays 0 here,
    // whereas a discount above 0 raises it to 1.
    if (!(discount > 0.0f)) {
        return gem;
    }
    const float price = static_cast<float>(gem) * (1.0f - discount);
    // 1 gem at 0.5 gives 0.5 and is raised to 1; 3 gems give 1.5, pass this test and are truncated
    // to 1 below.
    if (!(price >= 1.0f)) {
        return 1;
    }
    // INT_MAX as a float rounds up to 2^31, which no int holds.
    return price >= 2147483648.0f ? INT_MAX : static_cast<int>(price);
}

void QvUITimeGemButton::setEventType(int type) {
    _eventType = type;
    if (_eventTag != nullptr) {
        _eventTag->setEventType(type);
    }
    setTime(_lastSetTime);
}

void QvUITimeGemButton::_setGem(int gem) {
    if (_gemText == nullptr) {
        return;
    }
    _gemText->setString(std::to_string(gem));
    const QvGameData* data = gameData();
    const int owned = data != nullptr ? data->getGem() : 0;
    _gemText->setColor(qvPriceColor(gem <= owned));
}
