#pragma once

#include "EngObject.h"

#include <vector>

// Turns failures reported by the game server into what the player sees.
// Least form: the messages and dialogs are not there yet, so a handled code
// is only kept, in order, for whoever follows the failure path.
class QvCommonPacketController : public eng::Object {
public:
    QvCommonPacketController() = default;
    ~QvCommonPacketController() override = default;

    // 0, doing nothing, for an error that is not negative; 1 otherwise.
    int HandleError(int error);
    const std::vector<int>& getHandledErrors() const { return _handledErrors; }

private:
    std::vector<int> _handledErrors;
};
