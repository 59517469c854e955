/*
 * Shows achievement banners one after another, using the child tagged kBannerTag as the sign that
 * one is on screen. A completion notification either shows its banner and starts a repeating timer
 * or queues the banner. Each timer tick removes the current banner and brings in the next, until
 * the queue is empty.
 */
#include "progress/achievements/QvHUDAchievement.h"

#include "engine/base/EngNotificationCenter.h"
#include "progress/achievements/QvProgressNotifications.h"
#include "progress/achievements/QvUIAchievementComplete.h"
#include "ui/loading/QvUILoader.h"

QvHUDAchievement::~QvHUDAchievement() {
    eng::NotificationCenter::get()->removeAllObservers(this);
    _dropQueue();
}

bool QvHUDAchievement::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // Registered once at creation and removed in onExit, so the layer listens for a single stay on
    // screen.
    eng::NotificationCenter::get()->addObserver(
        this, static_cast<eng::SEL_CallFuncO>(&QvHUDAchievement::_onAchievementComplete),
        qvprogress::kOnAchievementComplete);
    return true;
}

void QvHUDAchievement::onExit() {
    eng::Layer::onExit();
    eng::NotificationCenter::get()->removeObserver(this, qvprogress::kOnAchievementComplete);
    _dropQueue();
}

QvUIAchievementComplete* QvHUDAchievement::getShownBanner() const {
    return dynamic_cast<QvUIAchievementComplete*>(getChildByTag(kBannerTag));
}

void QvHUDAchievement::_onAchievementComplete(eng::Object* payload) {
    auto* complete = dynamic_cast<MSG_onAchievementComplete*>(payload);
    if (complete == nullptr) {
        return;
    }
    QvUIAchievementComplete* banner = QvUILoader::load<QvUIAchievementComplete>(QvUIAchievementComplete::kLayoutFile);
    if (banner == nullptr) {
        return;
    }
    banner->setAchievementID(complete->getaid());
    banner->setTag(kBannerTag);
    if (getChildByTag(kBannerTag) != nullptr) {
        // The queue needs its own hold, since a waiting banner has no parent to keep it alive.
        banner->retain();
        _queue.push_back(banner);
        return;
    }
    addChild(banner);
    // One repeating timer serves the whole run: banners arriving at 0, 1 and 2 s show at 0, 4 and
    // 8 s, and the tick at 12 s stops it.
    schedule(eng_schedule_selector(QvHUDAchievement::_onEndAnimation), kBannerSeconds);
}

void QvHUDAchievement::_onEndAnimation(float) {
    removeChildByTag(kBannerTag, false);
    if (_queue.empty()) {
        unschedule(eng_schedule_selector(QvHUDAchievement::_onEndAnimation));
        return;
    }
    QvUIAchievementComplete* next = _queue.front();
    _queue.pop_front();
    addChild(next);
    // Released only after addChild has taken the parent's hold; the other order could destroy the
    // banner first.
    next->release();
}

void QvHUDAchievement::_dropQueue() {
    for (QvUIAchievementComplete* banner : _queue) {
        banner->release();
    }
    // Emptying the queue keeps the destructor from releasing the same banners again after onExit.
    _queue.clear();
}
