#pragma once

// The home base's research in the laboratory: starts (paid in gold or mana,
// or the missing amount in gems), finishes early for gems, and keeps the
// research in step with the server when its time runs out (again every 2 s
// until an answer ends it) or when the laboratory starts an upgrade. A
// negative "error" is shown and nothing of that answer applied. A research
// ended by a finish or update answer is announced. Made by the home scene
// with create (which runs init), ended with uninit.

#include <rapidjson/fwd.h>

#include "engine/base/EngObject.h"

class QvRemoteAPI;

class QvResearchController : public eng::Object {
public:
    ENG_CREATE_FUNC(QvResearchController)
    ~QvResearchController() override;

    bool init();
    void uninit();

    void onReceiveResearchRespond(int status, rapidjson::Document& answer, QvRemoteAPI* request);

private:
    void onEndTimeResearch(eng::Object* payload);
    void onResearchStart(eng::Object* payload);
    void onResearchFinishByGem(eng::Object* payload);
    void onResearchStartByGem(eng::Object* payload);
    void onChangeResearchBuildingUpgradeStartTime(eng::Object* payload);

    void _send(const char* endpoint, int type, bool useGem);
    void _playRelease();
};
