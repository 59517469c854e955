/*
 * Fills one achievement row from the player's state and the achievement table, and posts a claim
 * when its button is clicked. Once the layout is bound, setAchievementInfo() picks the achievement
 * and updateUI() redraws the row, reading the level, count and table rows afresh. The row takes
 * one of three forms: goal open, goal met but unclaimed, or highest level reached. Clicking only
 * posts a notification; the row itself changes no player state.
 */
#include "progress/achievements/QvUIAchievementSlot.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvButton.h"
#include "ui/widgets/QvProgressBar.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

namespace {

// Lets updateUI() name nodes that the layout may lack; a null node is skipped.
void show(eng::Node* node, bool visible) {
    if (node != nullptr) {
        node->setVisible(visible);
    }
}

void setText(eng::LabelBMFont* label, const std::string& text) {
    if (label != nullptr) {
        label->setString(text);
    }
}

std::string grouped(int value) { return QvStringUtil::intToString(value, true); }

}  // namespace

QvUIAchievementSlot::~QvUIAchievementSlot() {
    for (eng::Sprite*& crown : _crowns) {
        qvAssignRetained(crown, nullptr);
    }
    // Grouped by pointer type, because a braced list in a range-for needs one element type. The
    // button and the bar have types of their own and are released singly.
    for (eng::Node** node : {&_doneBG, &_normalBG, &_doneText, &_progressLayer, &_rewardLayer}) {
        qvAssignRetained(*node, nullptr);
    }
    for (eng::LabelBMFont** label : {&_title, &_desc, &_progress, &_exp, &_gem}) {
        qvAssignRetained(*label, nullptr);
    }
    qvAssignRetained(_done, nullptr);
    qvAssignRetained(_bar, nullptr);
}

bool QvUIAchievementSlot::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) return false;
    for (int i = 0; i < kCrowns; ++i) {
        if (name == "kCrown" + std::to_string(i + 1)) return qvBindMember(_crowns[i], node);
    }
    if (name == "kDoneBG") return qvBindMember(_doneBG, node);
    if (name == "kNormalBG") return qvBindMember(_normalBG, node);
    if (name == "textDone") return qvBindMember(_doneText, node);
    if (name == "textTitle") return qvBindMember(_title, node);
    if (name == "textDesc") return qvBindMember(_desc, node);
    if (name == "textProgress") return qvBindMember(_progress, node);
    if (name == "textExp") return qvBindMember(_exp, node);
    if (name == "textGem") return qvBindMember(_gem, node);
    if (name == "btnDone") return qvBindMember(_done, node);
    if (name == "kProgressLayer") return qvBindMember(_progressLayer, node);
    if (name == "kRewardLayer") return qvBindMember(_rewardLayer, node);
    if (name == "kBar") return qvBindMember(_bar, node);
    return false;
}

void QvUIAchievementSlot::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    for (eng::LabelBMFont* label : {_title, _desc, _progress, _exp, _gem}) {
        if (label != nullptr) {
            label->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
    }
    if (_done != nullptr) {
        // The click arrives at this row, which knows the achievement id; the button itself carries
        // none.
        _done->m_pkCallbackTarget = this;
        _done->m_pfnCallback = eng_callfuncN_selector(QvUIAchievementSlot::_onClickDone);
    }
}

// Call this after loading, as texts and nodes that are not yet bound are skipped.
void QvUIAchievementSlot::setAchievementInfo(int32_t aid) {
    _aid = aid;
    _level = QvSharedInstanceManager::sharedInstance()->gameData->getAchievementInfo()->getLevel(aid);
    updateUI();
}

// Can be called again after the player's state changes: it uses the stored id and reads the level
// anew.
void QvUIAchievementSlot::updateUI() {
    QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
    QvAchievementInfo* info = r->gameData->getAchievementInfo();
    _level = info->getLevel(_aid);
    const stAchievementTable* first = r->table->getAchievement(_aid, 1);
    if (first == nullptr) {
        return;
    }
    setText(_title, QvTableUtil::getString(first->sid_name));
    // At the highest level there is no next goal, so the goal, progress, reward and button are
    // hidden and the method ends before it looks up a next row.
    if (_level >= QvAchievementInfo::kMaxLevel) {
        for (eng::Node* node : {_progressLayer, static_cast<eng::Node*>(_done), _normalBG,
                                static_cast<eng::Node*>(_desc), _rewardLayer}) {
            show(node, false);
        }
        show(_doneBG, true);
        show(_doneText, true);
        return;
    }
    // A player at level 2 is shown the goal and reward of level 3. If the table has no such row,
    // those texts are left untouched.
    const stAchievementTable* next = r->table->getAchievement(_aid, _level + 1);
    // True while the next goal is met but not yet counted in _level. It swaps the progress display
    // for the button and the done background.
    const bool complete = info->isComplete(_aid);
    if (next != nullptr) {
        std::string desc = QvTableUtil::getString(next->sid_desc);
        QvStringUtil::findAndReplace(desc, "{cnt}", grouped(next->count), true);
        setText(_desc, desc);
    }
    show(_progressLayer, !complete);
    show(_normalBG, !complete);
    show(_done, complete);
    show(_doneBG, complete);
    if (!complete && next != nullptr) {
        const int32_t count = info->getCurCount(_aid);
        setText(_progress, grouped(count) + "/" + grouped(next->count));
        if (_bar != nullptr) {
            // The bar takes 0 to 100. The casts keep the fraction, so 3 of 4 gives 75 where
            // integer division would give 0, and a goal of 0 never becomes a divisor.
            _bar->setPercent(next->count > 0 ? static_cast<float>(count) / static_cast<float>(next->count) * 100.0f
                                             : 0.0f);
        }
    }
    if (next != nullptr) {
        setText(_exp, "+" + grouped(next->exp));
        setText(_gem, "+" + grouped(next->gem));
    }
    // A met goal already earns its crown before it is claimed: level 2 with the goal met shows
    // crowns 1 to 3.
    const int shown = _level + (complete ? 1 : 0);
    for (int i = 0; i < kCrowns; ++i) {
        show(_crowns[i], shown >= i + 1);
    }
}

void QvUIAchievementSlot::_onClickDone(eng::Object*) {
    auto* claim = MSG_onClickAchievementComplete::create();
    claim->setaid(_aid);
    // The level is read at the moment of the click and not taken from _level, which is only as
    // fresh as the last updateUI().
    claim->setalevel(
        QvSharedInstanceManager::sharedInstance()->gameData->getAchievementInfo()->getObjectiveLevel(_aid));
    eng::NotificationCenter::get()->postNotification(qvprogress::kOnClickAchievementComplete, claim);
}
