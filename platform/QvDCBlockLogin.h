#pragma once

#include "EngLayer.h"

#include <cstdint>
#include <string>

// Least form of the blocked-login notice: a layer holding its title id, the
// server time at which the block ends and the reason; it shows nothing and
// does not count down. open() adds one to the running scene.
class QvDCBlockLogin : public eng::Layer {
public:
    static constexpr const char* kLayout = "UI/QvDCBlockLogin.ccbi";

    // Null when no scene runs.
    static QvDCBlockLogin* open(const std::string& titleId);

    ENG_CREATE_FUNC(QvDCBlockLogin)
    void setInfo(uint32_t blockedTime, int reason);

    const std::string& getTitleId() const { return _titleId; }
    uint32_t getBlockedTime() const { return _blockedTime; }
    int getReason() const { return _reason; }

private:
    std::string _titleId;
    uint32_t _blockedTime = 0;                         // server seconds
    int _reason = 0;
};
