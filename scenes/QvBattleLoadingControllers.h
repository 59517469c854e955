#pragma once

// The loading steps of a replay and of a visit, in their least form: each
// keeps what it was given to load and waits in its generic scene.

#include <cstdint>

#include "QvISceneController.h"

class QvReplayLoadingController : public QvISceneController {
public:
    ENG_CREATE_FUNC(QvReplayLoadingController)
    QvReplayLoadingController() : QvISceneController(false, eSceneType_ReplayLoading) {}
    bool init() { return true; }

    void setCID(int32_t cid) { _cid = cid; }
    int32_t getCID() const { return _cid; }

private:
    int32_t _cid = 0;  // the recorded battle
};

class QvVisitLoadingController : public QvISceneController {
public:
    // 0: an enemy's base ("visit_enemy.php"), 1: a friend's ("visit_friend.php").
    enum EVisitTargetType { eVisitTarget_Enemy = 0, eVisitTarget_Friend = 1 };

    ENG_CREATE_FUNC(QvVisitLoadingController)
    QvVisitLoadingController() : QvISceneController(false, eSceneType_VisitLoading) {}
    bool init() { return true; }

    void setUID(int32_t uid) { _uid = uid; }
    int32_t getUID() const { return _uid; }
    void setVisitTargetType(int type) { _visitTargetType = type; }
    int getVisitTargetType() const { return _visitTargetType; }

private:
    int32_t _uid = 0;
    int _visitTargetType = eVisitTarget_Enemy;
};
