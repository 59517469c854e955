/*
 * Binds the named nodes of a button layout to retained members, then writes a price and a duration
 * into two of its labels. The layout callbacks come first: each known name fills one member, and
 * the end of loading sets the glyph spacing and the event tag's starting state. setResource and
 * setTime need their label to be bound by then; without it they return and change nothing.
 */
#include "ui/widgets/QvUITimeResourceButton.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvEventType.h"
#include "core/state/QvGameData.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "progress/events/QvUIEventTag.h"
#include "ui/loading/QvBindMember.h"
#include "ui/widgets/QvPriceColor.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

QvUITimeResourceButton::~QvUITimeResourceButton() {
    qvAssignRetained(_resourceText, nullptr);
    qvAssignRetained(_timeText, nullptr);
    qvAssignRetained(_goldIcon, nullptr);
    qvAssignRetained(_manaIcon, nullptr);
    qvAssignRetained(_eventTag, nullptr);
    qvAssignRetained(_descText, nullptr);
}

bool QvUITimeResourceButton::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (QvButton::onAssignLayoutMember(target, name, node)) return true;
    if (target != this) return false;
    if (name == "textResource") return qvBindMember(_resourceText, node);
    if (name == "textTime") return qvBindMember(_timeText, node);
    if (name == "kGoldIcon") return qvBindMember(_goldIcon, node);
    if (name == "kManaIcon") return qvBindMember(_manaIcon, node);
    if (name == "kEventTag") return qvBindMember(_eventTag, node);
    if (name == "textDesc") return qvBindMember(_descText, node);
    return false;
}

void QvUITimeResourceButton::onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) {
    QvButton::onNodeLoaded(node, loader);
    if (_resourceText != nullptr) _resourceText->setXAdvanceOffset(kResourceXAdvance);
    if (_timeText != nullptr) _timeText->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    if (_eventTag != nullptr) _eventTag->setEventType(EEventType::None);
}

void QvUITimeResourceButton::setResource(int amount, int type) {
    if (_resourceText == nullptr) {
        return;
    }
    _resourceText->setString(QvStringUtil::intToString(amount, true));
    // Returning here leaves the icons and the colour as the last gold or mana call set them.
    if (type != kGold && type != kMana) {
        return;
    }
    if (_goldIcon != nullptr) _goldIcon->setVisible(type == kGold);
    if (_manaIcon != nullptr) _manaIcon->setVisible(type == kMana);
    const QvGameData* data =
        QvSharedInstanceManager::isInstanciated() ? QvSharedInstanceManager::sharedInstance()->gameData : nullptr;
    // Without game data the balance counts as 0, so a price of 1 or more takes the colour of one
    // the player can't pay, while a price of 0 still passes (0 >= 0). A balance equal to the price
    // is enough: 500 owned covers 500.
    double owned = 0.0;
    if (data != nullptr) {
        owned = type == kGold ? data->getEgoGold() : data->getEgoMana();
    }
    _resourceText->setColor(qvPriceColor(owned >= static_cast<double>(amount)));
}

void QvUITimeResourceButton::setTime(uint32_t seconds) {
    if (_timeText == nullptr) {
        return;
    }
    _timeText->setString(seconds > 0 ? QvTimeUtil::getDHMSTimeString(seconds) : QvTableUtil::getString("Time_I"));
}
