#pragma once

// The layer over the main HUD on which the banners of newly reached
// achievement levels appear, one at a time, each for 4.0 s; those that
// arrive meanwhile wait in order. Leaving the screen drops the waiting ones.

#include <deque>

#include "engine/nodes/EngLayer.h"

class QvUIAchievementComplete;

class QvHUDAchievement : public eng::Layer {
public:
    static constexpr int kBannerTag = 1000;
    static constexpr float kBannerSeconds = 4.0f;

    // Null when the initialisation fails.
    ENG_CREATE_FUNC(QvHUDAchievement)
    ~QvHUDAchievement() override;

    bool init() override;
    void onExit() override;

    void _onAchievementComplete(eng::Object* payload);
    void _onEndAnimation(float dt);

    size_t getQueuedCount() const { return _queue.size(); }
    QvUIAchievementComplete* getShownBanner() const;

private:
    void _dropQueue();

    std::deque<QvUIAchievementComplete*> _queue;  // each retained
};
