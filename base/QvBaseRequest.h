#pragma once

// A request of the base controllers: the game server's URL, the endpoint,
// the target for the answer and "session" as its first parameter; the
// caller adds the rest and the callback, then sends it with QvRemoteAPI::call.

#include "EngObject.h"
#include "net/QvRemoteAPI.h"
#include "net/QvRemoteAPIParam.h"

QvRemoteAPIParam* qvBaseRequest(const char* endpoint, eng::Object* target, bool withSession = true);
