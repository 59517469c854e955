#pragma once

#include <cstdint>

// Codes the logic shares with the client.
class QvGlobal {
public:
    // Stars earned in a combat so far.
    enum ECombatAccomplishGrade : int8_t {
        GRADE_NONE = 0,
        GRADE_ONE_STAR = 1,
        GRADE_TWO_STARS = 2,
        GRADE_THREE_STARS = 3,
    };
};
