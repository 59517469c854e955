#pragma once

// Achievements while the player is on the home base: re-checks the reached
// levels when a counted value changes, opens the achievements dialog from the
// HUD's button and claims a level's reward from the game server
// ("achievement_complete.php"). The levels themselves live in the player
// state. Main thread only.

#include <rapidjson/fwd.h>

#include "engine/base/EngObject.h"

class QvAchievementController : public eng::Object {
public:
    ENG_CREATE_FUNC(QvAchievementController)
    ~QvAchievementController() override;

    // Observes the six notifications, then checks every achievement.
    bool init();
    void uninit();

    void _checkAllAchievement();

    void _onUpgradeBuilding(eng::Object* payload);
    void _onChangeRecordInfo(eng::Object* payload);
    void _onChangeEgoExp(eng::Object* payload);
    void _onCompleteAchievement(eng::Object* payload);
    void _onClickAchievement(eng::Object* payload);
    void _onClickAchievementComplete(eng::Object* payload);
    void _onReceiveAchievementCompleteRespond(int status, rapidjson::Document& answer);

private:
    // Checks every achievement whose type lies in [first, last].
    static void _checkTypes(int first, int last);
};
