#include "QvHomeControllers.h"

#include "EngNotificationCenter.h"

QvHomeFeatureController::~QvHomeFeatureController() { eng::NotificationCenter::get()->removeAllObservers(this); }

bool QvHomeFeatureController::observe(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        eng::NotificationCenter::get()->addObserver(this, name, [](eng::Object*) {});
        _observed.emplace_back(name);
    }
    return true;
}

void QvHomeFeatureController::uninit() {
    for (const std::string& name : _observed) {
        eng::NotificationCenter::get()->removeObserver(this, name);
    }
    _observed.clear();
}
