#pragma once

// The home base's troop training: turns the training dialog's taps into
// changes of the barracks' queues (kept by QvGameData) and into requests to
// the game server, applies the answers, and keeps the troops walking in the
// base in step with the army: a finished troop comes out of its barracks,
// troops the army no longer holds go, and changed levels are taken over.
//
// Every request locks all queues; every training answer unlocks them again,
// also one that cannot be used. Made by the home scene with create (which
// runs init) and ended with uninit. Main thread only.

#include <cstdint>
#include <list>
#include <set>
#include <string>

#include <rapidjson/fwd.h>

#include "engine/base/EngObject.h"

class QvTroopTrainingController : public eng::Object {
public:
    static constexpr float kPlacementInterval = 0.15f;

    struct PendingTroop {
        int16_t bid;
        int8_t type;
        int8_t level;
    };

    ENG_CREATE_FUNC(QvTroopTrainingController)
    QvTroopTrainingController() = default;
    ~QvTroopTrainingController() override;

    bool init();
    void uninit();

    void sendPushPopTroop(int16_t bid, const std::string& list);
    void sendClearAllTroop(int16_t bid);
    void sendUpdateTroop();
    void sendUpdateTroop(int16_t bid, const std::string& list);
    void sendFinishTrainTroop(int16_t bid, const std::string& list);

    void onReceiveTrainingInfo(int status, rapidjson::Document& answer);
    void onReceiveFinishTraining(int status, rapidjson::Document& answer);

    // Places one troop in the base at the barracks' door.
    void addCharacter(int16_t bid, int8_t type, int8_t level);
    // Brings the troops in the base to the army's counts and levels.
    void updateCharacterFromArmyInfo(int16_t bid);
    void onGenTimer(float dt);

    bool isDialogOpen() const { return _dialogOpen; }
    const std::list<PendingTroop>& getPendingTroops() const { return _pending; }

private:
    void onTrainPreComplete(eng::Object* payload);
    void onTrainComplete(eng::Object* payload);
    void onClickTrainTroop(eng::Object* payload);
    void onClickCancelTrainTroop(eng::Object* payload);
    void onClickTrainTroopFinishNow(eng::Object* payload);
    void onTroopTrainDialogOpen(eng::Object* payload);
    void onTroopTrainDialogClose(eng::Object* payload);
    void onChangeArmyInfo(eng::Object* payload);
    void onRequestUpdateTroopQueue(eng::Object* payload);

    void _send(const char* endpoint, int bid, const std::string* list, bool finish);
    // The answer of a request that changed a queue.
    void _onReceiveTrainingChange(int status, rapidjson::Document& answer);
    // After a change whose answer was unusable or a refusal: the queues asked anew.
    void _rereadWhenUnsure(int status, const rapidjson::Document& answer);
    // The difference list of a barracks as queue text; false when there is none.
    static bool _diffText(int16_t bid, std::string& text);
    void _removeObservers();

    bool _dialogOpen = false;
    // The queues (bid, enqueue time, client list) whose pre-complete sync went
    // out since the dialog opened.
    std::set<std::string> _preCompleteSent;
    std::list<PendingTroop> _pending;
};
