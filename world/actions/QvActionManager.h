#pragma once

// The process-wide cache of preset actions by id. A preset is built on its
// first request, tagged with its id and kept (retained) for the life of the
// manager; callers always get an action of their own, a copy with the same
// tag, since an action runs on one node at a time. They stop a running
// preset by its tag. The camera shake is built anew on every call.

#include <cstdint>

namespace eng {
class Action;
class ActionInterval;
}  // namespace eng

struct EActions {
    enum e : int {
        BLINK = 0,            // tint to grey and back, 0.5 s each
        FLINCH = 1,           // scale to 1.2 and back, 0.1 s each
        HIT_EFFECT = 3,       // the hit flash, 0.05 s up, 0.1 s down
        BUFF_FLASH_2 = 4,     // the flash of buff 2
        SHAKE_ON_MORTAR = 5,  // the camera shake; never cached
        BUFF_FLASH_1 = 7,
        BUFF_FLASH_3 = 8,
        BUFF_FLASH_4 = 9,
        COUNT = 10,
    };
};

class QvActionManager {
public:
    QvActionManager() = default;
    // Releases the kept presets.
    ~QvActionManager();
    QvActionManager(const QvActionManager&) = delete;
    QvActionManager& operator=(const QvActionManager&) = delete;

    // A copy of the preset (autoreleased), wrapped in a repeat-for-ever when
    // `repeat` is set, tagged with the id; null for ids without a preset
    // (2, 5, 6 and any outside 0 to 9).
    eng::Action* getActionOriginal(EActions::e id, bool repeat);
    // A copy of what getActionOriginal gives.
    eng::Action* getAction(EActions::e id, bool repeat);
    // Seven relative moves of 0.6 s in all that end where they began, tag 5.
    eng::Action* createShakeOnMortar();

private:
    static eng::ActionInterval* _create(EActions::e id);
    // The flash preset of a buff id (2, 1, 3 or 4), null for the others.
    static eng::ActionInterval* _createBuffEffect(int buffId);

    eng::ActionInterval* _actions[EActions::COUNT] = {};  // retained, by id
};
