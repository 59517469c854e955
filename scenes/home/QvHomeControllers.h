#pragma once

// The feature controllers the home scene makes while it is on stage, in the
// least form until each has its own behaviour: create runs init, which
// registers the controller's observers (they do nothing yet); uninit removes
// them, and so does the end of the controller.

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/EngObject.h"

class QvHomeFeatureController : public eng::Object {
public:
    ~QvHomeFeatureController() override;

    virtual void uninit();
    const std::vector<std::string>& getObservedNames() const { return _observed; }

protected:
    bool observe(std::initializer_list<const char*> names);

private:
    std::vector<std::string> _observed;
};

#define QV_HOME_FEATURE_CONTROLLER(NAME, ...)          \
    class NAME : public QvHomeFeatureController {      \
    public:                                            \
        ENG_CREATE_FUNC(NAME)                          \
        bool init() { return observe({__VA_ARGS__}); } \
    }

// The clan troops living in the clan camp: the visited player's (flag set)
// or the player's own. init places them in the camp; a change of the clan
// troops sends each troop not yet standing there walking in from character
// tile (96, 50). uninit forgets the visited player's clan troops.
class QvAlliedTroopController : public eng::Object {
public:
    static constexpr int kDeployFlagsVillage = 6;
    static constexpr int8_t kEntryX = 96;
    static constexpr int8_t kEntryY = 50;

    static QvAlliedTroopController* create(bool target);
    explicit QvAlliedTroopController(bool target);
    ~QvAlliedTroopController() override;

    bool init();
    void uninit();
    void _onAlliedArmyHasChanged(eng::Object* payload);
    bool isInCombat() const { return _target; }

private:
    bool _target;
};
