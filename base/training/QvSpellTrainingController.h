#pragma once

// The home base's spell brewing: each tap of the brewing dialog is one
// request at once, and the answer replaces the factory's queue held by
// QvGameData. Nothing is locked; answers are applied in arrival order, a
// negative "error" is shown and the rest of the answer applied all the same.
// Made by the home scene with create (which runs init), ended with uninit.

#include <rapidjson/fwd.h>

#include "engine/base/EngObject.h"

class QvSpellTrainingController : public eng::Object {
public:
    ENG_CREATE_FUNC(QvSpellTrainingController)
    ~QvSpellTrainingController() override;

    bool init();
    void uninit();

    void _onReceiveUpdateSpellTraining(int status, rapidjson::Document& answer);

private:
    void _onSpellTrainComplete(eng::Object* payload);
    void _onClickSpellTrain(eng::Object* payload);
    void _onClickCancelSpellTrain(eng::Object* payload);
    void _onClickSpellFinishNow(eng::Object* payload);
};
