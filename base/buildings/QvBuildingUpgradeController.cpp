/*
 * Keeps builds, obstacle removals, boosts, producers and storages of the home base in step with
 * the server. Clicks arrive as notifications and leave as requests, and the answers return through
 * onReceiveBuildingAPIRespond into the shared game data. For build timing, updateBuildingUpgrade
 * compares a start time and a duration with the current time and either sets the building's timer
 * or reports it as due, which leads to update_building.php. An answer without buildings arms a
 * retry of that check. init starts the observers and the first checks; after uninit, late answers
 * may still change the data but start nothing new.
 */
#include "base/buildings/QvBuildingUpgradeController.h"

#include "base/buildings/QvBaseNotifications.h"
#include "base/buildings/QvBaseRequest.h"

#include "core/QvSharedInstanceManager.h"
#include "core/net/QvCommonPacketController.h"
#include "core/state/QvBuilding.h"
#include "core/state/QvGameData.h"
#include "core/state/QvJSONReadUtil.h"
#include "core/text/QvStringUtil.h"
#include "core/text/QvTableUtil.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngScheduler.h"
#include "logic/tables/QvTableRows.h"
#include "progress/tutorial/QvTutorialController.h"
#include "ui/dialogs/QvSystemMessage.h"
#include "world/map/QvWorldRender.h"
#include "world/render/QvBuildingRender.h"

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

namespace {

QvGameData* gameData() { return QvSharedInstanceManager::sharedInstance()->gameData; }

// Both ends of the range count here, whereas isGemObstacle leaves out the first and the last type.
// An obstacle of either end type can thus be removed but gets no share of the gems.
bool isObstacle(int type) { return type >= EBuildingType::FIRST_OBSTACLE && type <= EBuildingType::LAST_OBSTACLE; }
// Obstacles whose removal may yield premium currency.
bool isGemObstacle(int type) { return type > EBuildingType::FIRST_OBSTACLE && type < EBuildingType::LAST_OBSTACLE; }

// Stays silent when there is no world on screen or the building has no view in it, so callers need
// not check either.
void playBuildingSound(int16_t bid, QvBuildingRender::EBSound sound) {
    QvWorldRender* world = QvSharedInstanceManager::sharedInstance()->worldRender;
    QvBuildingRender* view = world != nullptr ? world->getBuilding(bid) : nullptr;
    if (view != nullptr) {
        view->playSound(sound);
    }
}

bool inTutorial() {
    QvTutorialController* tutorial = QvSharedInstanceManager::sharedInstance()->tutorialController;
    // Without a tutorial controller the answer is false, which lets the finished-building message
    // through.
    return tutorial != nullptr && tutorial->inTutorial();
}

template <class T>
int16_t payloadBID(eng::Object* payload) {
    // The cast gives null for a missing payload as well as for one of another type, and both come
    // out as -1.
    auto* message = dynamic_cast<T*>(payload);
    return message != nullptr ? static_cast<int16_t>(message->getbid()) : int16_t{-1};
}

}  // namespace

QvBuildingUpgradeController::~QvBuildingUpgradeController() {
    // Covers an object destroyed without uninit: the observers were added with a plain this
    // pointer, which must not outlive the object.
    eng::NotificationCenter::get()->removeAllObservers(this);
}

bool QvBuildingUpgradeController::init() {
    // Set before the checks below, which may send a request at once if a build ended while the
    // base was not open. Answers look at this flag before they arm the retry or send a follow-up.
    _active = true;
    _addObservers();
    updateAllBuildingUpgrade();
    updateAllBuildingBoostState();
    updateResourceStorage();
    return true;
}

void QvBuildingUpgradeController::uninit() {
    // An answer that arrives later is still applied to the game data, but with the flag down it
    // can neither arm the retry nor send a waiting upgrade.
    _active = false;
    _removeObservers();
    eng::Director::get()->getScheduler()->unschedule(
        eng_schedule_selector(QvBuildingUpgradeController::onRetryUpdateAllBuildingUpgrade), this);
}

// The fourteen observers, in the order they are added.
const std::vector<std::pair<const char*, eng::SEL_CallFuncO>>& QvBuildingUpgradeController::_observed() {
    using C = QvBuildingUpgradeController;
    // The handlers belong to the derived class while the selector type is a member pointer of
    // eng::Object. The cast holds because the observer registered with them is this controller.
    auto h = [](void (C::*handler)(eng::Object*)) { return static_cast<eng::SEL_CallFuncO>(handler); };
    static const std::vector<std::pair<const char*, eng::SEL_CallFuncO>> observed = {
        {qvbase::kOnChange_Building_UpgradeStartTime, h(&C::onBuildingUpgradeUpdate)},
        {qvbase::kOnChange_Building_Level, h(&C::onChangeBuildingLevel)},
        {qvbase::kOnEndTimeBuildingUpgrade, h(&C::onBuildingUpgradeUpdate)},
        {qvbase::kOnRequestForceUpdateBuilding, h(&C::onForceUpdateBuilding)},
        {qvbase::kOnClickBuildingCollect, h(&C::onBuildingCollect)},
        {qvbase::kOnClickBuildingRemove, h(&C::onBuildingRemove)},
        {qvbase::kOnClickBuildingUpgrade, h(&C::onBuildingUpgrade)},
        {qvbase::kOnClickBuildingCancel, h(&C::onBuildingCancel)},
        {qvbase::kOnClickBuildingQuickFinish, h(&C::onBuildingQuickFinish)},
        {qvbase::kOnChange_EgoResource, h(&C::onChangeEgoResource)},
        {qvbase::kOnUpdateTickResourceMine, h(&C::onUpdateTickResourceMine)},
        {qvbase::kOnClickBuildingSell, h(&C::onBuildingSell)},
        {qvbase::kOnClickBuildingBoost, h(&C::onBuildingBoost)},
        {qvbase::kOnChange_Building_BoostTime, h(&C::onChangeBuildingBoost)},
    };
    return observed;
}

void QvBuildingUpgradeController::_addObservers() {
    for (const auto& entry : _observed()) {
        eng::NotificationCenter::get()->addObserver(this, entry.second, entry.first);
    }
}

void QvBuildingUpgradeController::_removeObservers() {
    // Walks the same list as _addObservers, so a notification added there is removed here without
    // a second list to maintain.
    for (const auto& entry : _observed()) {
        eng::NotificationCenter::get()->removeObserver(this, entry.first);
    }
}

// ---- requests

void QvBuildingUpgradeController::_sendBuildingRequest(const char* endpoint, int bid) {
    QvRemoteAPIParam* param = qvBaseRequest(endpoint, this);
    // A negative id marks a request about the whole base, such as get_world_data.php, and the
    // parameter is then left out. Zero is a valid id and is sent.
    if (bid >= 0) {
        param->addInt("bid", bid);
    }
    param->setCallback(qv_remoteapi_selector(QvBuildingUpgradeController::onReceiveBuildingAPIRespond));
    QvRemoteAPI::call(param);
}

void QvBuildingUpgradeController::_sendUpgradeBuilding(int16_t bid, bool useGem) {
    QvRemoteAPIParam* param = qvBaseRequest("upgrade_building.php", this);
    param->addInt("bid", bid);
    param->addInt("use_gem", useGem ? 1 : 0);
    param->setCallback(qv_remoteapi_selector(QvBuildingUpgradeController::onReceiveBuildingAPIRespond));
    QvRemoteAPI::call(param);
}

// Names no building: one request covers however many builds have come due.
void QvBuildingUpgradeController::requestUpdateBuilding() { _sendBuildingRequest("update_building.php", -1); }

void QvBuildingUpgradeController::onBuildingUpgrade(eng::Object* payload) {
    auto* message = dynamic_cast<MSG_onClickBuildingUpgrade*>(payload);
    if (message == nullptr) {
        return;
    }
    const auto bid = static_cast<int16_t>(message->getbid());
    const QvBuilding* building = gameData()->findBuildingConst(bid);
    if (building == nullptr) {
        return;
    }
    // An upgrade of the barracks waits while the two troop counts differ. update_training.php goes
    // out first, and its answer handler then sends the upgrade.
    if (building->getType() == EBuildingType::BARRACKS &&
        gameData()->getCurTroopCount_C() != gameData()->getCurTroopCount_S()) {
        // Kept in members because the answer callback receives only a status and a document,
        // neither of which says which upgrade was waiting.
        _pendingBID = bid;
        _pendingUseGem = message->getusegem();
        QvRemoteAPIParam* param = qvBaseRequest("update_training.php", this);
        param->setCallback(
            qv_remoteapi_selector(QvBuildingUpgradeController::_onUpdateTroopResponseForUpgradeBuilding));
        QvRemoteAPI::call(param);
        return;
    }
    _sendUpgradeBuilding(bid, message->getusegem());
}

namespace {

// The building a request notification names, or -1.
template <class T>
int16_t existingBID(eng::Object* payload) {
    // An id that the base no longer holds becomes -1 just like a wrong payload, so the handlers
    // need a single test, bid >= 0, before they send.
    const int16_t bid = payloadBID<T>(payload);
    return gameData()->findBuildingConst(bid) != nullptr ? bid : int16_t{-1};
}

}  // namespace

void QvBuildingUpgradeController::onBuildingQuickFinish(eng::Object* payload) {
    const int16_t bid = existingBID<MSG_onClickBuildingQuickFinish>(payload);
    if (bid >= 0) {
        _sendBuildingRequest("finish_build.php", bid);
    }
}

void QvBuildingUpgradeController::onBuildingCancel(eng::Object* payload) {
    const int16_t bid = existingBID<MSG_onClickBuildingCancel>(payload);
    if (bid >= 0) {
        // Played on the click, before the request goes out, and so independent of what the server
        // answers.
        playBuildingSound(bid, QvBuildingRender::kSoundDestroy);
        _sendBuildingRequest("cancel_build.php", bid);
    }
}

void QvBuildingUpgradeController::onBuildingSell(eng::Object* payload) {
    const int16_t bid = existingBID<MSG_onClickBuildingSell>(payload);
    if (bid >= 0) {
        _sendBuildingRequest("sell_building.php", bid);
    }
}

void QvBuildingUpgradeController::onBuildingBoost(eng::Object* payload) {
    const int16_t bid = existingBID<MSG_onClickBuildingBoost>(payload);
    if (bid >= 0) {
        _sendBuildingRequest("boost_building.php", bid);
    }
}

void QvBuildingUpgradeController::onBuildingRemove(eng::Object* payload) {
    const int16_t bid = existingBID<MSG_onClickBuildingRemove>(payload);
    // The lookup can be used without a null check because existingBID has just found the same
    // building. Types outside the obstacle range send nothing.
    if (bid >= 0 && isObstacle(gameData()->findBuildingConst(bid)->getType())) {
        _sendBuildingRequest("remove_obstacle.php", bid);
    }
}

void QvBuildingUpgradeController::onBuildingCollect(eng::Object* payload) {
    const int16_t bid = existingBID<MSG_onClickBuildingCollect>(payload);
    if (bid < 0) {
        return;
    }
    // The type picks the endpoint, since gold and mana are harvested through different ones. Any
    // other type falls through without a request.
    const int type = gameData()->findBuildingConst(bid)->getType();
    if (type == EBuildingType::GOLD_MINE) {
        _sendBuildingRequest("harvest_gold.php", bid);
    } else if (type == EBuildingType::MANA_COLLECTOR) {
        _sendBuildingRequest("harvest_mana.php", bid);
    }
}

void QvBuildingUpgradeController::onForceUpdateBuilding(eng::Object*) {
    _sendBuildingRequest("get_world_data.php", -1);
}

// ---- answers

void QvBuildingUpgradeController::_onUpdateTroopResponseForUpgradeBuilding(int status, rapidjson::Document& answer) {
    // A failed call drops the waiting upgrade: nothing is sent, and the player has to click again.
    if (status != 0) {
        return;
    }
    // The training state is brought up to date before the upgrade is sent, and also when the
    // controller has been ended meanwhile; only the follow-up request depends on _active.
    qvApplyTrainingAnswer(status, answer);
    if (_active) {
        _sendUpgradeBuilding(_pendingBID, _pendingUseGem);
    }
}

void QvBuildingUpgradeController::onReceiveBuildingAPIRespond(int status, rapidjson::Document& answer) {
    // Nothing is read from a failed call. The check of all buildings sets their timers again from
    // the current time and asks the server once more if a build is due.
    if (status != 0) {
        if (_active) {
            updateAllBuildingUpgrade();
        }
        return;
    }
    int32_t error = 0;
    // An unreadable answer or a negative error stops here, before any game data has changed. Zero
    // and positive values go on.
    if (!qvReadAnswerError(status, answer, error) || error < 0) {
        return;
    }
    QvGameData* data = gameData();
    int gain = 0;
    // Has to be read before the user data is applied, which overwrites it. With 100 gems before
    // and 107 after, the gain is 7; without user data in the answer it stays 0.
    const int before = data->getGem();
    if (qvApplyAnswerUser(answer)) {
        gain = data->getGem() - before;
    }
    const rapidjson::Value* buildings = QvJSONReadUtil::member(answer, "building");
    // The server may send a list of buildings or a single object, and both end in the same update.
    if (buildings != nullptr && buildings->IsArray()) {
        for (const rapidjson::Value& building : buildings->GetArray()) {
            data->updateBuildingFromJSON(building);
        }
    } else if (buildings != nullptr && buildings->IsObject()) {
        data->updateBuildingFromJSON(*buildings);
    }
    // A missing, null or empty list says nothing about the builds, so the check is repeated later.
    // An answer with at least one building needs no retry, since updating it is enough.
    if (buildings == nullptr || buildings->IsNull() || (buildings->IsArray() && buildings->Empty())) {
        _armRetry();
    }
    const rapidjson::Value* removed = QvJSONReadUtil::member(answer, "remove_bid_list");
    if (removed != nullptr && removed->IsArray()) {
        // The gems are shared out before the removal below, because the share looks up each
        // obstacle's type in the game data and would find nothing afterwards. A gain of zero or
        // less, as when gems were spent, posts nothing.
        if (gain >= 1) {
            _shareObstacleGems(*removed, gain);
        }
        for (const rapidjson::Value& entry : removed->GetArray()) {
            if (entry.IsInt()) {
                data->removeBuilding(static_cast<int16_t>(entry.GetInt()));
            }
        }
    }
    // The form for a single building, handled apart from the list; an answer may carry either,
    // both or neither.
    int32_t removeBID = 0;
    if (QvJSONReadUtil::readInt(answer, "remove_bid", removeBID)) {
        data->removeBuilding(static_cast<int16_t>(removeBID));
    }
    const rapidjson::Value* record = QvJSONReadUtil::member(answer, "record");
    if (record != nullptr && record->IsObject()) {
        data->updateRecordInfoFromJSON(*record);
    }
    qvApplyAnswerArmy(answer, true);
    qvApplyAnswerTraining(answer);
}

void QvBuildingUpgradeController::_shareObstacleGems(const rapidjson::Value& list, int gain) {
    // Entries naming no building of the base get no share.
    std::vector<int16_t> obstacles;
    for (const rapidjson::Value& entry : list.GetArray()) {
        if (!entry.IsInt()) {
            continue;
        }
        const auto bid = static_cast<int16_t>(entry.GetInt());
        const QvBuilding* building = gameData()->findBuildingConst(bid);
        if (building != nullptr && isGemObstacle(building->getType())) {
            obstacles.push_back(bid);
        }
    }
    // Also keeps the division below from dividing by zero.
    if (obstacles.empty()) {
        return;
    }
    const int count = static_cast<int>(obstacles.size());
    // Whole gems only, with the remainder going to the first obstacle: 7 gems over 3 obstacles
    // give a share of 2 and a rest of 1, posted as 3, 2 and 2. The posted amounts always add up to
    // the gain.
    const int share = gain / count;
    const int rest = gain - share * count;
    auto post = [](int16_t bid, int gems) {
        auto* message = new MSG_onObstacleRemoveGainGem();
        message->autorelease();
        message->setbid(bid);
        message->setgemCount(gems);
        eng::NotificationCenter::get()->postNotification(qvbase::kOnObstacleRemoveGainGem, message);
    };
    // Fewer gems than obstacles: with 2 gems over 3 the first one shows both, and the others post
    // nothing instead of a zero.
    if (share == 0) {
        post(obstacles.front(), gain);
        return;
    }
    for (size_t i = 0; i < obstacles.size(); ++i) {
        post(obstacles[i], i == 0 ? share + rest : share);
    }
}

void QvBuildingUpgradeController::_armRetry() {
    if (!_active) {
        return;
    }
    eng::Scheduler* scheduler = eng::Director::get()->getScheduler();
    const auto selector = eng_schedule_selector(QvBuildingUpgradeController::onRetryUpdateAllBuildingUpgrade);
    // Removing the old timer first means that a further empty answer starts the wait afresh and
    // does not add a second timer.
    scheduler->unschedule(selector, this);
    scheduler->schedule(selector, this, kRetryInterval, 1, 0.0f, false);
}

bool QvBuildingUpgradeController::isRetryScheduled() const {
    return eng::Director::get()->getScheduler()->isScheduled(
        eng_schedule_selector(QvBuildingUpgradeController::onRetryUpdateAllBuildingUpgrade),
        const_cast<QvBuildingUpgradeController*>(this));
}

// Does not ask the server by itself: a request follows only if the check finds a build that is
// due.
void QvBuildingUpgradeController::onRetryUpdateAllBuildingUpgrade(float) { updateAllBuildingUpgrade(); }

// ---- upgrade timing

bool QvBuildingUpgradeController::updateBuildingUpgrade(QvBuilding* building) {
    // The result is true only when the time has run out and the server should be asked. Null is
    // allowed because onBuildingUpgradeUpdate passes on its lookup unchecked.
    if (building == nullptr) {
        return false;
    }
    // A start time of zero means that no work is running, so a timer left from a cancelled or
    // finished build is cleared.
    if (building->getUpgradeStart() == 0) {
        building->clearUpgradeSchedule();
        return false;
    }
    int32_t duration = 0;
    // Removing an obstacle is timed by the row of its own level. A build is timed by the row of
    // the next level, because the building keeps its old level until the work is done; at the top
    // level there is no such row and nothing to time.
    if (isObstacle(building->getType())) {
        const stBuildingTable* row = building->getBuildingTable();
        if (row == nullptr) {
            return false;
        }
        duration = row->remove_time;
    } else {
        const stBuildingTable* next = building->getNextBuildingTable();
        if (next == nullptr) {
            return false;
        }
        duration = next->build_time_sec_;
    }
    // Without a duration the building neither gets a timer nor counts as due.
    if (duration == 0) {
        return false;
    }
    // Signed 64-bit values let a start that lies ahead of the local clock come out negative
    // instead of wrapping to a huge number. With a start of 1000, a duration of 60 and a time of
    // 995, -5 becomes 0 and the timer is set to the full 60 seconds.
    int64_t elapsed =
        static_cast<int64_t>(gameData()->getCurrentTimeSec()) - static_cast<int64_t>(building->getUpgradeStart());
    if (elapsed < 0) {
        elapsed = 0;
    }
    // The end itself counts as finished: with the same start and duration, 1060 returns true,
    // while 1045 sets a timer of 15 seconds.
    if (elapsed >= duration) {
        return true;
    }
    building->setUpgradeSchedule(static_cast<float>(duration - elapsed));
    return false;
}

void QvBuildingUpgradeController::updateAllBuildingUpgrade() {
    bool due = false;
    for (auto& entry : gameData()->getBuildingMap()) {
        // The call stands left of the || on purpose: the other way round, the first due building
        // would keep the rest from being checked and their timers from being set.
        due = updateBuildingUpgrade(entry.second) || due;
    }
    if (due) {
        requestUpdateBuilding();
    }
}

void QvBuildingUpgradeController::onBuildingUpgradeUpdate(eng::Object* payload) {
    int16_t bid = -1;
    // Two notifications share this handler: a changed start time, which may also announce a
    // finished build, and a timer that has run out. Both end in the same check of the one
    // building.
    if (auto* changed = dynamic_cast<MSG_onChange_Building_UpgradeStartTime*>(payload)) {
        bid = static_cast<int16_t>(changed->getbid());
        const QvBuilding* building = gameData()->findBuildingConst(bid);
        // A start time of zero alone could also mean a cancelled build, so the message's own flag
        // decides whether the finish is announced.
        if (building != nullptr && building->getUpgradeStart() == 0 && changed->getupgrade()) {
            playBuildingSound(bid, QvBuildingRender::kSoundWorkFinish);
            const stBuilding_ResTable* res = building->getBuildingResTable();
            // Obstacles and the tutorial get the sound but no text, and without a resource row
            // there is no name to put into it.
            if (!isObstacle(building->getType()) && res != nullptr && !inTutorial()) {
                std::string text = QvTableUtil::getString("MSG_W_Building_Done");
                QvStringUtil::findAndReplace(text, "{name}", QvTableUtil::getString(res->sid_name), false);
                QvStringUtil::findAndReplace(text, "{lv}", std::to_string(building->getLevel()), false);
                auto* message = new MSG_onStringSystemMessage();
                message->autorelease();
                message->settype(0);
                message->settext(text);
                eng::NotificationCenter::get()->postNotification(qvbase::kOnStringSystemMessage, message);
            }
        }
    } else if (auto* ended = dynamic_cast<MSG_onEndTimeBuildingUpgrade*>(payload)) {
        bid = static_cast<int16_t>(ended->getbid());
    } else {
        return;
    }
    if (updateBuildingUpgrade(gameData()->findBuilding(bid))) {
        requestUpdateBuilding();
    }
}

// ---- boosts, producers and storages

void QvBuildingUpgradeController::_armBoostTimer(QvBuilding* building) {
    if (building == nullptr) {
        return;
    }
    const uint32_t now = gameData()->getCurrentTimeSec();
    // Compared before subtracting, since both times are unsigned and an ended boost would
    // otherwise wrap to a huge delay. Such a boost gets no timer.
    if (building->getBoostEnd() > now) {
        // The clock counts whole seconds, so the extra half second lets the timer fire after the
        // end has been reached and not just short of it: an end at 100 seen at 90 gives 10.5
        // seconds.
        building->setBoostEndSchedule(static_cast<float>(building->getBoostEnd() - now) + 0.5f);
    }
}

void QvBuildingUpgradeController::updateAllBuildingBoostState() {
    for (auto& entry : gameData()->getBuildingMap()) {
        _armBoostTimer(entry.second);
    }
}

void QvBuildingUpgradeController::onChangeBuildingBoost(eng::Object* payload) {
    // A wrong payload turns into id -1, and a lookup that finds nothing is stopped by the null
    // check in _armBoostTimer.
    _armBoostTimer(gameData()->findBuilding(payloadBID<MSG_onChange_Building_BoostTime>(payload)));
}

void QvBuildingUpgradeController::onUpdateTickResourceMine(eng::Object* payload) {
    if (dynamic_cast<MSG_onUpdateTickResourceMine*>(payload) != nullptr) {
        updateResourceMine(payloadBID<MSG_onUpdateTickResourceMine>(payload));
    }
}

void QvBuildingUpgradeController::updateResourceMine(int16_t bid) {
    const QvBuilding* found = gameData()->findBuildingConst(bid);
    if (found == nullptr) {
        return;  // a tick for a building that is gone does nothing
    }
    // The new stock is worked out on a copy; the stored building changes only through
    // updateBuilding at the end.
    QvBuilding copy(*found);
    // Writes and reports a stock only when it differs from the old one, so a mine that is already
    // full causes no change on further ticks.
    auto setStock = [&copy](bool gold, float stock) {
        const float old = gold ? copy.getGoldAmount() : copy.getManaAmount();
        if (old != stock) {
            gold ? copy.setGoldAmount(stock) : copy.setManaAmount(stock);
            copy.onChangeResourceAmount();
        }
    };
    if (copy.getUpgradeStart() != 0) {
        setStock(true, 0.0f);
        setStock(false, 0.0f);
    }
    const uint32_t now = gameData()->getCurrentTimeSec();
    const auto since = static_cast<uint32_t>(copy.getVarTime());
    const stBuildingTable* row = copy.getBuildingTable();
    const bool gold = copy.getType() == EBuildingType::GOLD_MINE;
    if (row != nullptr && (gold || copy.getType() == EBuildingType::MANA_COLLECTOR)) {
        float stock = 0.0f;
        // The stock is computed anew from the time since the stored start and not added up tick by
        // tick, so missed ticks lose nothing. At 0.5 a second, 600 seconds make 300, which a cap
        // of 200 cuts to 200. If the clock is not past the start, the stock is 0 and the unsigned
        // subtraction is avoided.
        if (now > since) {
            const float rate = gold ? row->produce_gold_sec_ : row->produce_mana_sec_;
            const float cap = static_cast<float>(gold ? row->store_gold : row->store_mana);
            stock = static_cast<float>(now - since) * rate;
            if (stock > cap) {
                stock = cap;
            }
        }
        setStock(gold, stock);
    }
    gameData()->updateBuilding(copy);
}

void QvBuildingUpgradeController::updateResourceStorage() {
    QvGameData* data = gameData();
    // Passes on the full totals, not a difference, so calling it more often than needed does no
    // harm.
    data->updateResourceStorageAmount(static_cast<float>(data->getEgoGold()), static_cast<float>(data->getEgoMana()),
                                      false);
}

// The payload is ignored here and in onChangeBuildingLevel, because the totals are read afresh
// whatever has changed.
void QvBuildingUpgradeController::onChangeEgoResource(eng::Object*) { updateResourceStorage(); }

void QvBuildingUpgradeController::onChangeBuildingLevel(eng::Object*) { updateResourceStorage(); }
