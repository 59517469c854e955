/*
 * Binds the layout's nodes to members, fills them for one achievement and runs the timed fade. The
 * loader hands over each named node through onAssignLayoutMember() and then calls onNodeLoaded().
 * setAchievementID() has to come after that, since it skips members that are still null. onEnter()
 * starts the timer whose callback is _onFadeOut().
 */
#include "progress/achievements/QvUIAchievementComplete.h"

#include "core/QvSharedInstanceManager.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "engine/actions/EngAction.h"
#include "logic/tables/QvTable.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

QvUIAchievementComplete::~QvUIAchievementComplete() {
    // Taken by reference, so the array slot itself is handed over and not a copy of the pointer. A
    // new retained member needs its own release in this destructor.
    for (eng::Sprite*& crown : _crowns) {
        qvAssignRetained(crown, nullptr);
    }
    qvAssignRetained(_title, nullptr);
    qvAssignRetained(_textLayer, nullptr);
    qvAssignRetained(_crownLayer, nullptr);
}

bool QvUIAchievementComplete::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) return false;
    for (int i = 0; i < 5; ++i) {
        // Layout names count from 1 and the array from 0: "kCrown3" lands in _crowns[2].
        if (name == "kCrown" + std::to_string(i + 1)) return qvBindMember(_crowns[i], node);
    }
    if (name == "textTitle") return qvBindMember(_title, node);
    if (name == "kTextLayer") return qvBindMember(_textLayer, node);
    if (name == "kCrownLayer") return qvBindMember(_crownLayer, node);
    return false;
}

void QvUIAchievementComplete::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    if (_title != nullptr) {
        _title->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
}

void QvUIAchievementComplete::setAchievementID(int32_t aid) {
    _aid = aid;
    QvSharedInstanceManager* r = QvSharedInstanceManager::sharedInstance();
    // The level 1 row supplies the name, whatever level was reached. Without that row only the id
    // changes.
    const stAchievementTable* first = r->table->getAchievement(aid, 1);
    if (first == nullptr) {
        return;
    }
    const int32_t level = r->gameData->getAchievementInfo()->getObjectiveLevel(aid);
    if (_title != nullptr) {
        _title->setString(QvTableUtil::getString(first->sid_name));
    }
    for (int i = 0; i < 5; ++i) {
        if (_crowns[i] != nullptr) {
            // With level 3, crowns 1 to 3 are shown and 4 and 5 are hidden.
            _crowns[i]->setVisible(level >= i + 1);
        }
    }
}

void QvUIAchievementComplete::onEnter() {
    eng::Layer::onEnter();
    scheduleOnce(eng_schedule_selector(QvUIAchievementComplete::_onFadeOut), kShownSeconds);
}

void QvUIAchievementComplete::_onFadeOut(float) {
    for (eng::Node* layer : {_textLayer, _crownLayer}) {
        if (layer != nullptr) {
            // Each layer gets its own action, because a running action drives a single node. The
            // fade changes opacity only; the banner stays in its parent afterwards.
            eng::Action* fade = eng::FadeOut::create(kFadeSeconds);
            fade->setTag(kFadeActionTag);
            layer->runAction(fade);
        }
    }
}
