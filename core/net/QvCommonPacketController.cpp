#include "net/QvCommonPacketController.h"

int QvCommonPacketController::HandleError(int error) {
    if (error >= 0) {
        return 0;
    }
    _handledErrors.push_back(error);
    return 1;
}
