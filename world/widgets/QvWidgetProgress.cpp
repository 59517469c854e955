/*
 * Drives the timed widgets drawn at buildings: an upgrade countdown, and the training, research
 * and brewing displays, which share one base class for bar, icon and text. In the production
 * widgets updateUI runs on entering and on notifications, decides whether the widget shows and
 * starts or stops a scheduled tick. That tick runs updateTimeUI, which works out bar and text. No
 * progress is added up between ticks: each one reads the clock and the game state again, so a late
 * or skipped tick causes no drift.
 */
#include <algorithm>

#include "core/QvCoreNotifications.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvBuildingMessages.h"
#include "core/state/QvGameData.h"
#include "core/text/QvTableUtil.h"
#include "core/text/QvTimeUtil.h"
#include "engine/base/EngNotificationCenter.h"
#include "logic/tables/QvTable.h"
#include "logic/tables/QvTableRows.h"
#include "ui/loading/QvBindMember.h"
#include "ui/widgets/QvProgressBar.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "world/render/QvViewSupport.h"
#include "world/widgets/QvWorldWidgets.h"

namespace {

// Null while there is no registry or it holds no game data, so callers test the result before use.
QvGameData* gameData() {
    QvSharedInstanceManager* r = qvview::registry();
    return r != nullptr ? r->gameData : nullptr;
}

// elapsed / total x 100 within 0..100; a total of 0 or less is done.
float percentOf(double elapsed, double total) {
    // Tested before the division, since 0 / 0 would give NaN. The clamp below then handles
    // overrun: 90 s of 60 s is 150, shown as 100, and a negative elapsed time gives 0.
    if (total <= 0.0) {
        return 100.0f;
    }
    return static_cast<float>(std::min(100.0, std::max(0.0, elapsed / total * 100.0)));
}

// Drops the fraction, so 0.9 s reads as 0. The sign test is needed because converting a double of
// -1 or less to an unsigned type is undefined.
uint32_t wholeSeconds(double seconds) { return seconds > 0.0 ? static_cast<uint32_t>(seconds) : 0u; }

// The research widget picks the troop or the spell table by these ranges. A type such as 54 is in
// neither and gets no icon and no progress.
bool isTroop(int type) { return type >= 1 && type <= 10; }
bool isSpell(int type) { return type >= 51 && type <= 53; }

void setBarPercent(QvProgressBar* bar, float percent) {
    if (bar != nullptr) {
        bar->setPercent(percent);
    }
}

// Every name registered through this in onEnter must be removed by the same name in onExit.
void observe(eng::Object* target, eng::SEL_CallFuncO selector, const char* name) {
    eng::NotificationCenter::get()->addObserver(target, selector, name);
}

}  // namespace

// Upgrade countdown

QvWidgetBuildingUpgrade::~QvWidgetBuildingUpgrade() {
    qvAssignRetained(_bar, nullptr);
    qvAssignRetained(_textLeftTime, nullptr);
}

// False means this widget did not take the node, for instance because the target is another object
// or the name is unknown here.
bool QvWidgetBuildingUpgrade::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "kBar") {
        return qvBindMember(_bar, node);
    }
    return name == "textLeftTime" && qvBindMember(_textLeftTime, node);
}

void QvWidgetBuildingUpgrade::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    if (_textLeftTime != nullptr) {
        _textLeftTime->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
}

// Keeps the pointer itself, so the building must stay alive for as long as the tick may run. The
// tick is scheduled before updateUI because updateUI may cancel it: in the other order an upgrade
// that is already done would be left with a running tick.
void QvWidgetBuildingUpgrade::setBuildingGameData(const QvBuilding* building) {
    _building = building;
    schedule(eng_schedule_selector(QvWidgetBuildingUpgrade::updateUI), 0.1f);
    updateUI();
}

void QvWidgetBuildingUpgrade::updateUI(float) {
    QvGameData* data = gameData();
    // Without a building there is nothing to count, so the tick ends here. The next
    // setBuildingGameData starts it again.
    if (_building == nullptr || data == nullptr) {
        unschedule(eng_schedule_selector(QvWidgetBuildingUpgrade::updateUI));
        return;
    }
    // The clock value is used as seconds here, whatever its name says: it is compared with the
    // build time in seconds without conversion.
    const double elapsed = data->getCurrentTimeMSec() - static_cast<double>(_building->getUpgradeStart());
    // An upgrade start ahead of the clock shows the ready text. The tick keeps running, so the
    // countdown begins by itself once the clock has caught up.
    if (elapsed < 0.0) {
        if (_textLeftTime != nullptr) {
            _textLeftTime->setVisible(true);
            _textLeftTime->setString(QvTableUtil::getString("Ready_Text"));
        }
        return;
    }
    const int16_t type = _building->getType();
    double total = 0.0;
    // Types 1..202 take their time from the row of the level being built, types 15042..17051 take
    // the removal time from their own row. Any other type keeps a total of 0 and falls through to
    // the finished state at the end.
    if (type >= 1 && type <= 202) {
        const stBuildingTable* next = _building->getNextBuildingTable();
        // With no row for the next level, bar and text stay as they are and the tick goes on, so
        // the row is looked up again next time.
        if (next == nullptr) {
            return;
        }
        total = next->build_time_sec_;
    } else if (type >= 15042 && type <= 17051) {
        const stBuildingTable* row = _building->getBuildingTable();
        if (row == nullptr) {
            return;
        }
        total = row->remove_time;
    }
    if (total > elapsed) {
        // With 11 s gone of 100 s the bar stands at 11 and the text is made from 89 s.
        setBarPercent(_bar, static_cast<float>(elapsed / total * 100.0));
        if (_textLeftTime != nullptr) {
            _textLeftTime->setVisible(true);
            const std::string text = QvTimeUtil::getDHMSTimeString(wholeSeconds(total - elapsed));
            // The tick comes about ten times a second but the text only has whole seconds, so most
            // calls would set the same string again.
            if (_textLeftTime->getString() != text) {
                _textLeftTime->setString(text);
            }
        }
        return;
    }
    // Finished: the label goes, the bar is filled and the tick ends, so a later upgrade needs a
    // new call to setBuildingGameData.
    if (_textLeftTime != nullptr) {
        _textLeftTime->setVisible(false);
    }
    setBarPercent(_bar, 100.0f);
    unschedule(eng_schedule_selector(QvWidgetBuildingUpgrade::updateUI));
}

// Production widgets

QvWidgetProduction::~QvWidgetProduction() {
    qvAssignRetained(_bar, nullptr);
    qvAssignRetained(_icon, nullptr);
    qvAssignRetained(_textTime, nullptr);
}

bool QvWidgetProduction::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "kBar") {
        return qvBindMember(_bar, node);
    }
    if (name == "kIcon") {
        return qvBindMember(_icon, node);
    }
    return name == "textTime" && qvBindMember(_textTime, node);
}

void QvWidgetProduction::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    if (_textTime != nullptr) {
        _textTime->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
    }
}

// The type is remembered so that repeated calls, such as those of the brewing tick, do not build
// the sprite anew. A change of file for the same type is therefore not picked up.
void QvWidgetProduction::_setIcon(int type, const std::string& file) {
    if (_icon == nullptr || type == _iconType) {
        return;
    }
    // Noted before the file is checked, so a type without a usable image is not tried again until
    // another type has been set. The old picture is removed in either case.
    _iconType = type;
    _icon->removeAllChildren();
    if (!qvview::isAsset(file)) {
        return;
    }
    if (eng::Sprite* sprite = eng::Sprite::create(file)) {
        // Anchored at its lower left corner, the sprite starts at the origin of the icon node.
        sprite->setAnchorPoint(eng::Point(0, 0));
        _icon->addChild(sprite, kIconZ);
    }
}

void QvWidgetProduction::_setPercent(float percent) { setBarPercent(_bar, percent); }

void QvWidgetProduction::_setText(const std::string& text) {
    if (_textTime != nullptr && _textTime->getString() != text) {
        _textTime->setString(text);
    }
}

// Training

void QvWidgetTroopTrain::setBID(int16_t bid) {
    // The id selects the queue that is shown, hence the refresh at once.
    _bid = bid;
    updateUI();
}

void QvWidgetTroopTrain::onEnter() {
    QvWidgetProduction::onEnter();
    observe(this, static_cast<eng::SEL_CallFuncO>(&QvWidgetTroopTrain::updateUI),
            QvCoreNotifications::kOnChange_TroopTrainQueue);
    // Picks up a queue that was filled before the widget began to observe changes.
    updateUI();
}

void QvWidgetTroopTrain::onExit() {
    eng::NotificationCenter::get()->removeObserver(this, QvCoreNotifications::kOnChange_TroopTrainQueue);
    unschedule(eng_schedule_selector(QvWidgetTroopTrain::updateTimeUI));
    QvWidgetProduction::onExit();
}

// A call without payload always refreshes. With a payload, only a building message carrying this
// widget's id does, so changes in other barracks are ignored.
void QvWidgetTroopTrain::updateUI(eng::Object* payload) {
    auto* change = dynamic_cast<QvBuildingIDPayload*>(payload);
    if (payload != nullptr && (change == nullptr || change->getbid() != _bid)) {
        return;
    }
    QvGameData* data = gameData();
    const QvTable* table = qvview::table();
    const QvTroopTrainQueue* queue = data != nullptr ? data->getTrainingQueue(_bid) : nullptr;
    if (queue == nullptr || table == nullptr || queue->getQueue().empty() || queue->getQueue().front().count == 0) {
        unschedule(eng_schedule_selector(QvWidgetTroopTrain::updateTimeUI));
        setVisible(false);
        return;
    }
    const int8_t type = queue->getQueue().front().type;
    const uint8_t level = static_cast<uint8_t>(data->getCurArmyLevel(type));
    const stTroop_ResTable* res = type > 0 ? table->getTroopRes(type, level) : nullptr;
    // Both rows are required before the widget is shown, since the tick cannot compute anything
    // without the troop row. If one is missing, the present state stays.
    if (res == nullptr || table->getTroop(type, level) == nullptr) {
        return;
    }
    setVisible(true);
    _setIcon(type, res->icon);
    // Scheduled before the direct call, because updateTimeUI cancels the tick when the first troop
    // is already done.
    schedule(eng_schedule_selector(QvWidgetTroopTrain::updateTimeUI), 0.1f);
    updateTimeUI();
}

void QvWidgetTroopTrain::updateTimeUI(float) {
    QvGameData* data = gameData();
    const QvTable* table = qvview::table();
    const QvTroopTrainQueue* queue = data != nullptr ? data->getTrainingQueue(_bid) : nullptr;
    if (queue == nullptr || table == nullptr || queue->getQueue().empty()) {
        return;
    }
    const int8_t type = queue->getQueue().front().type;
    const stTroopTable* row = table->getTroop(type, static_cast<uint8_t>(data->getCurArmyLevel(type)));
    if (row == nullptr) {
        return;
    }
    const double total = row->train_time_sec_;
    const double now = data->getCurrentTimeSec();
    const float factor = data->getBuildingBoostMod(_bid);
    double elapsed = 0.0;
    // With a boost, progress is the time since enqueuing times the factor: 10 s at a factor of 4
    // count as 40 s. Without one it is worked back from the end time: an end 60 s ahead with a
    // total of 100 s also gives 40 s. If no end time is available, elapsed stays 0.
    if (factor != 1.0f) {
        const double enqueued = queue->getEnqueTime();
        elapsed = enqueued < now ? factor * (now - enqueued) : 0.0;
    } else {
        uint32_t end = 0;
        if (queue->getFirstTroopEndTime(end)) {
            elapsed = total - (static_cast<double>(end) - now);
        }
    }
    _setPercent(percentOf(elapsed, total));
    if (elapsed >= total) {
        // A finished troop needs room: with 0 housing in use, 5 needed and a maximum of 0, the
        // queue counts as full. The tick stops in both cases, and the next updateUI starts it
        // again.
        const bool full = data->getCurTroopHousingSpace_C() + row->space_housing > data->getMaxStoreTroopHousingSpace();
        _setText(full ? QvTableUtil::getString("QueueFull_Text") : "");
        unschedule(eng_schedule_selector(QvWidgetTroopTrain::updateTimeUI));
        return;
    }
    // Elapsed time is cut to whole seconds before the subtraction, so 40.7 s of 100 s shows 60 s
    // left and not 59 s.
    _setText(QvTimeUtil::getDHMSTimeString(wholeSeconds(total - static_cast<double>(wholeSeconds(elapsed)))));
}

// Research

void QvWidgetTroopResearch::setBID(int16_t bid) {
    _bid = bid;
    updateUI();
}

void QvWidgetTroopResearch::onEnter() {
    QvWidgetProduction::onEnter();
    observe(this, static_cast<eng::SEL_CallFuncO>(&QvWidgetTroopResearch::updateUI),
            QvCoreNotifications::kOnChangeResearchStartTime);
    // Starting an upgrade of the laboratory has to hide the research, so that notice is observed
    // as well.
    observe(this, static_cast<eng::SEL_CallFuncO>(&QvWidgetTroopResearch::_onUpgradeStart),
            QvCoreNotifications::kOnChange_Building_UpgradeStartTime);
    updateUI();
}

void QvWidgetTroopResearch::onExit() {
    eng::NotificationCenter::get()->removeObserver(this, QvCoreNotifications::kOnChangeResearchStartTime);
    eng::NotificationCenter::get()->removeObserver(this, QvCoreNotifications::kOnChange_Building_UpgradeStartTime);
    unschedule(eng_schedule_selector(QvWidgetTroopResearch::updateTimeUI));
    QvWidgetProduction::onExit();
}

void QvWidgetTroopResearch::_onUpgradeStart(eng::Object* payload) {
    auto* change = dynamic_cast<QvBuildingIDPayload*>(payload);
    // The filter sits here because updateUI ignores its payload. Unlike in training, a missing
    // payload is dropped.
    if (change != nullptr && change->getbid() == _bid) {
        updateUI();
    }
}

void QvWidgetTroopResearch::updateUI(eng::Object*) {
    QvGameData* data = gameData();
    const QvBuilding* lab = data != nullptr ? data->findBuildingConst(_bid) : nullptr;
    // The order matters: a found laboratory implies that data is not null, so the later tests may
    // use it.
    if (lab == nullptr || lab->getUpgradeStart() != 0 || !data->getResearchInfo()->isResearching()) {
        setVisible(false);
        unschedule(eng_schedule_selector(QvWidgetTroopResearch::updateTimeUI));
        return;
    }
    // Bar and text are first written by the tick, as updateUI itself sets only visibility and
    // icon.
    schedule(eng_schedule_selector(QvWidgetTroopResearch::updateTimeUI), 0.4f);
    setVisible(true);
    const QvResearchInfo* research = data->getResearchInfo();
    const int type = research->getResearchType();
    const int8_t level = static_cast<int8_t>(research->getResearchTargetLevel());
    const QvTable* table = qvview::table();
    if (table == nullptr) {
        return;
    }
    if (isTroop(type)) {
        const stTroop_ResTable* res = table->getTroopRes(static_cast<int8_t>(type), static_cast<uint8_t>(level));
        _setIcon(type, res != nullptr ? res->icon : "");
    } else if (isSpell(type)) {
        const stSpell_ResTable* res = table->getSpellResTable(static_cast<int8_t>(type), level);
        _setIcon(type, res != nullptr ? res->icon : "");
    }
}

void QvWidgetTroopResearch::updateTimeUI(float) {
    QvGameData* data = gameData();
    const QvTable* table = qvview::table();
    if (data == nullptr || table == nullptr || !data->getResearchInfo()->isResearching()) {
        return;
    }
    const QvResearchInfo* research = data->getResearchInfo();
    const int type = research->getResearchType();
    const int8_t level = static_cast<int8_t>(research->getResearchTargetLevel());
    double total = 0.0;
    if (isTroop(type)) {
        const stTroopTable* row = table->getTroop(static_cast<int8_t>(type), static_cast<uint8_t>(level));
        if (row == nullptr) {
            return;
        }
        total = row->research_time;
    } else if (isSpell(type)) {
        const stSpellTable* row = table->getSpellTable(static_cast<int8_t>(type), level);
        if (row == nullptr) {
            return;
        }
        total = row->research_time;
    } else {
        return;
    }
    const double left = research->getLeftTime();
    // With 25 s left of 100 s the bar shows 75. The comparison matters for a total of 0 with time
    // still left: percentOf alone would call that done, whereas this gives 0.
    _setPercent(left <= total ? percentOf(total - left, total) : 0.0f);
    _setText(QvTimeUtil::getDHMSTimeString(wholeSeconds(left)));
}

// Brewing

void QvWidgetSpellTrain::onEnter() {
    QvWidgetProduction::onEnter();
    observe(this, static_cast<eng::SEL_CallFuncO>(&QvWidgetSpellTrain::updateUI),
            QvCoreNotifications::kOnChangeSpellTrainInfo);
    updateUI();
}

void QvWidgetSpellTrain::onExit() {
    eng::NotificationCenter::get()->removeObserver(this, QvCoreNotifications::kOnChangeSpellTrainInfo);
    unschedule(eng_schedule_selector(QvWidgetSpellTrain::updateTimeUI));
    QvWidgetProduction::onExit();
}

void QvWidgetSpellTrain::updateUI(eng::Object*) {
    QvGameData* data = gameData();
    if (data == nullptr || data->getSpellTrainingInfo()->getQueue().empty()) {
        unschedule(eng_schedule_selector(QvWidgetSpellTrain::updateTimeUI));
        setVisible(false);
        return;
    }
    // Scheduled without an interval, so the tick runs every frame. It also sets the icon, which
    // the other production widgets do in updateUI.
    if (!isScheduled(eng_schedule_selector(QvWidgetSpellTrain::updateTimeUI))) {
        schedule(eng_schedule_selector(QvWidgetSpellTrain::updateTimeUI));
    }
    setVisible(true);
}

void QvWidgetSpellTrain::updateTimeUI(float) {
    QvGameData* data = gameData();
    const QvTable* table = qvview::table();
    if (data == nullptr || table == nullptr) {
        return;
    }
    const QvSpellTrainingInfo* brewing = data->getSpellTrainingInfo();
    if (brewing->getQueue().empty() || brewing->getQueue().front().type <= 0) {
        return;
    }
    const int8_t type = brewing->getQueue().front().type;
    const int8_t level = data->getCurArmyLevel(type);
    const stSpellTable* row = table->getSpellTable(type, level);
    const stSpell_ResTable* res = table->getSpellResTable(type, level);
    if (row == nullptr || res == nullptr) {
        return;
    }
    _setIcon(type, res->icon);
    const double now = data->getCurrentTimeSec();
    const double enqueued = brewing->getEnqueTime();
    // An enqueue time ahead of the clock counts as no progress. At 90 s of 60 s the text stands at
    // 0 and the bar at 100 until updateUI finds the queue empty and hides the widget.
    const double elapsed = enqueued < now ? now - enqueued : 0.0;
    const double total = row->train_time_sec_;
    _setText(QvTimeUtil::getDHMSTimeString(elapsed >= total ? 0u : wholeSeconds(total - elapsed)));
    _setPercent(percentOf(elapsed, total));
}
