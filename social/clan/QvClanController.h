#pragma once

// Turns the clan pages' notifications into game-server requests, applies
// every answer to the player state through one handler, posts the success
// message of the endpoint that answered, opens the clan dialog on the HUD's
// clan button and asks for the board every guild_board_refresh seconds while
// the player has a clan (or a pending request or invitation) and is not idle.
// Holds no clan state of its own: everything lives in QvClanInfo.

#include <rapidjson/fwd.h>

#include "engine/base/EngObject.h"

class QvRemoteAPI;
class QvRemoteAPIParam;

class QvClanController : public eng::Object {
public:
    ENG_CREATE_FUNC(QvClanController)
    ~QvClanController() override;

    bool init();
    void uninit();

    void _RequestUpdateClanBoard(bool refresh);
    void _onTimerUpdateClanBoard(float elapsed);
    void _onReceiveClanAPIRespond(int status, rapidjson::Document& answer, QvRemoteAPI* api);
    void _onReceiveEgoClanInfoRespond(int status, rapidjson::Document& answer, QvRemoteAPI* api);

    void _onClanButtonClicked(eng::Object* payload);
    void _onRequestJoinClan(eng::Object* payload);
    void _onCancelRequestJoinClan(eng::Object* payload);
    void _onRequestJoinClanConfirm(eng::Object* payload);
    void _onInviteJoinClan(eng::Object* payload);
    void _onInviteJoinClanConfirm(eng::Object* payload);
    void _onCreateClan(eng::Object* payload);
    void _onModifyClan(eng::Object* payload);
    void _onDefectionClan(eng::Object* payload);
    void _onWriteBoard(eng::Object* payload);
    void _onRequestUpdateClanBoard(eng::Object* payload);
    void _onRequestUpdateEgoClanInfo(eng::Object* payload);
    void _onSetAppoint(eng::Object* payload);
    void _onBanClanMember(eng::Object* payload);
    void _onRequestTroop(eng::Object* payload);
    void _onDonateTroop(eng::Object* payload);

private:
    // "session" first, answered by the shared handler.
    QvRemoteAPIParam* _request(const char* endpoint);
    bool _observing = false;
};
