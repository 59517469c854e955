#pragma once

// The feature controllers the home scene makes while it is on stage, in the
// least form until each has its own behaviour: create runs init, which
// registers the controller's observers (they do nothing yet); uninit removes
// them, and so does the end of the controller.

#include <initializer_list>
#include <string>
#include <vector>

#include "EngObject.h"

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

QV_HOME_FEATURE_CONTROLLER(QvSocialFriendController, "onFriendButtonClicked", "onPresentBoxButtonClicked");
QV_HOME_FEATURE_CONTROLLER(QvClanController, "onClanButtonClicked");

// Made with a flag (false in the home scene).
class QvAlliedTroopController : public QvHomeFeatureController {
public:
    static QvAlliedTroopController* create(bool inCombat) {
        return eng::createObject<QvAlliedTroopController>(inCombat);
    }
    bool init(bool inCombat) {
        _inCombat = inCombat;
        return observe({});
    }
    bool isInCombat() const { return _inCombat; }

private:
    bool _inCombat = false;
};
