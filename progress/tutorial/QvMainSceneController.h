#pragma once

// The home base's own controller: opens the level-up pop-up when the level
// from experience has reached the level whose reward the server still holds,
// claims that reward ("achievement.php" type "level"), and starts the repair
// of the buildings left destroyed when the base opens. Main thread only.

#include <rapidjson/fwd.h>

#include "engine/base/EngObject.h"

class QvMainSceneController : public eng::Object {
public:
    ENG_CREATE_FUNC(QvMainSceneController)
    ~QvMainSceneController() override;

    bool init();
    void uninit();

    void checkLevelUpPopup();
    // Asks for no review: nothing is held back.
    void checkReviewPopup() {}
    bool isLevelUpOpen() const { return _levelUpOpen; }

    void _onChangeEgoExp(eng::Object* payload);
    void _onLevelUpOKCallback();
    void _onLevelUpAchivementResponse(int status, rapidjson::Document& answer);
    void _onReviewConfirmResponse(int status, rapidjson::Document& answer);
    void _restoreBuildings();

private:
    // "user", then "social", when the answer has them.
    static void _applyUserAndSocial(const rapidjson::Value& answer);

    bool _reviewAnswered = false;
    bool _levelUpOpen = false;
};
