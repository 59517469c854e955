/*
 * Stops the panel's running actions when it leaves the scene; its layout hooks do nothing.
 */
#include "ui/widgets/QvUIInfoPanel.h"

void QvUIInfoPanel::onExit() {
    stopAllActions();
    eng::Layer::onExit();
}

bool QvUIInfoPanel::onAssignLayoutMember(eng::Object*, const std::string&, eng::Node*) { return false; }

void QvUIInfoPanel::onNodeLoaded(eng::Node*, eng::NodeLoader*) {}
