/*
 * Turns one combat record into the texts of a list row. The layout reader first offers each named
 * node to onAssignLayoutMember, which keeps the four labels retained, and onNodeLoaded then sets
 * the letter spacing. setInfo can be called after that; it skips a label the layout did not
 * supply, and the destructor gives the retained labels back.
 */
#include "scenes/visit/QvUIInvadeSlot.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "logic/tables/QvTable.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvPriceColor.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

QvUIInvadeSlot::~QvUIInvadeSlot() {
    qvAssignRetained(_textLevel, nullptr);
    qvAssignRetained(_textNick, nullptr);
    qvAssignRetained(_textCrown, nullptr);
    qvAssignRetained(_textTime, nullptr);
}

void QvUIInvadeSlot::onExit() {
    stopAllActions();
    eng::Layer::onExit();
}

bool QvUIInvadeSlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textLevel") {
        return qvBindMember(_textLevel, node);
    }
    if (name == "textNick") {
        return qvBindMember(_textNick, node);
    }
    if (name == "textCrown") {
        return qvBindMember(_textCrown, node);
    }
    return name == "textTime" && qvBindMember(_textTime, node);
}

void QvUIInvadeSlot::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    // The nickname is left out: it is a LabelTTF, while the spacing offset is set on the
    // bitmap-font labels.
    for (eng::LabelBMFont* label : {_textLevel, _textCrown, _textTime}) {
        if (label != nullptr) {
            label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
    }
}

void QvUIInvadeSlot::setInfo(const QvSimpleDefenseInfo::stSimpleCombatRecord* record) {
    if (record == nullptr) {
        return;
    }
    QvSharedInstanceManager* services = QvSharedInstanceManager::sharedInstance();
    if (_textLevel != nullptr && services->table != nullptr) {
        _textLevel->setString(std::to_string(services->table->getLevelFromExp(record->attacker_exp)));
    }
    if (_textNick != nullptr) {
        _textNick->setString(record->attacker_nick);
    }
    if (_textCrown != nullptr) {
        const int32_t crowns = record->crown_diff_defender;
        _textCrown->setColor(qvPriceColor(crowns >= 0));  // a gain is white, a loss red
        // std::to_string writes the minus itself, so a sign is added only from 0 up: -12 gives
        // "-12", 0 gives "+0".
        _textCrown->setString(crowns < 0 ? std::to_string(crowns) : "+" + std::to_string(crowns));
    }
    if (_textTime != nullptr) {
        const uint32_t now = services->gameData != nullptr ? services->gameData->getCurrentTimeSec() : 0;
        // The times are unsigned, so a start later than now would wrap to a huge age; it counts as
        // 0 instead. With now 1000 and start 940 the row tells of 60 seconds.
        const uint32_t ago = now > record->start_time ? now - record->start_time : 0;
        std::string text = QvTableUtil::getString("Time_Ago");
        QvStringUtil::findAndReplace(text, "{time}", QvTimeUtil::getDHMSTimeString(ago));
        _textTime->setString(text);
    }
}
