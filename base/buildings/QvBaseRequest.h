#pragma once

// A request of the base controllers: the game server's URL, the endpoint,
// the target for the answer and "session" as its first parameter; the
// caller adds the rest and the callback, then sends it with QvRemoteAPI::call.

#include <cstdint>

#include <rapidjson/fwd.h>

#include "core/net/QvRemoteAPI.h"
#include "core/net/QvRemoteAPIParam.h"
#include "engine/base/EngObject.h"

QvRemoteAPIParam* qvBaseRequest(const char* endpoint, eng::Object* target, bool withSession = true);

// Parts of an answer applied to the player state, each only when it has the
// right kind: "user" (an object), "army" (an array; notify posts
// "onChange_Army"), "training" (an object or an array). Each answers whether
// it applied something.
bool qvApplyAnswerUser(const rapidjson::Value& answer);
bool qvApplyAnswerArmy(const rapidjson::Value& answer, bool notify);
bool qvApplyAnswerTraining(const rapidjson::Value& answer);
// The answer's "error" when the request arrived and the answer is an object
// with an integer one; a negative error is shown by the error handler.
bool qvReadAnswerError(int status, const rapidjson::Value& answer, int32_t& error);
// A training answer: when usable, "user", "army" (notifying) and "training"
// applied; then, usable or not, every training queue unlocked.
void qvApplyTrainingAnswer(int status, const rapidjson::Value& answer);
