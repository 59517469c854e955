#pragma once

// The home scene's way out to a battle or another base. It opens the combat
// dialog from the HUD's combat button and turns the player's choices into the
// find-enemy mode of the player state and a scene change: a match-making
// search, a campaign stage, a revenge or a friend battle (each after a server
// check where one is needed, and always after the army is synchronised with
// "update_training.php"), a replay, or a visit.
//
// A revenge or replay check in flight blocks further checks of its own kind
// until its answer arrives. A refused check sets no mode; a check answer
// without an integer "cid" (a string "quill_id" for a friend battle) sets no
// mode and changes no scene. Main thread only.

#include <rapidjson/document.h>

#include <string>

#include "engine/base/EngObject.h"

class QvCombatReadyController : public eng::Object {
public:
    ENG_CREATE_FUNC(QvCombatReadyController)
    ~QvCombatReadyController() override;

    // Registers the seven observers and clears the find-enemy record.
    bool init();
    void uninit();

    int getPendingReplayCID() const { return _pendingReplayCID; }
    int getPendingRevengeCID() const { return _pendingRevengeCID; }

    // Observers
    void onClickFindMatchFromHUD(eng::Object* payload);
    void onClickFindMatch(eng::Object* payload);
    void onClickFindMatchByQuillID(eng::Object* payload);
    void onClickRevenge(eng::Object* payload);
    void onClickReplay(eng::Object* payload);
    void onClickVisit(eng::Object* payload);
    void onClickSinglePlay(eng::Object* payload);

    // Request callbacks
    void onUpdateTroopResponse(int status, rapidjson::Document& answer);
    void onCheckRevengeEnableResponse(int status, rapidjson::Document& answer);
    void onCheckQuillCombatEnableResponse(int status, rapidjson::Document& answer);
    void onCheckReplayEnableResponse(int status, rapidjson::Document& answer);

private:
    void _sendUpdateTraining();
    // The answer's "error" when it is an object with an integer one; a
    // negative one has gone to the common error handler.
    static bool _readError(int status, const rapidjson::Document& answer, int& error);

    int _pendingReplayCID = 0;
    int _pendingRevengeCID = 0;
};
