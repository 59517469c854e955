/*
 * Binds the widgets shared by the stat panels by their layout names, and releases them in the
 * destructor.
 */
#include "base/info/QvUIInfoPanelStats.h"

#include "base/info/QvInfoPanelUtil.h"
#include "base/info/QvUIIconBar.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvUIPairLines.h"

QvUIInfoPanelStats::~QvUIInfoPanelStats() {
    qvAssignRetained(_pairLines, nullptr);
    for (auto*& bar : _iconBars) qvAssignRetained(bar, nullptr);
}

void QvUIInfoPanelStats::onExit() {
    stopAllActions();
    eng::Layer::onExit();
}

bool QvUIInfoPanelStats::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    // Tells a bar name that failed to bind from a name that is no bar at all; just the latter is
    // tried further.
    bool known = false;
    const bool bound = QvInfoPanelUtil::bindNumbered(_iconBars, "kIconBar", name, node, known);
    if (known) return bound;
    if (name == "kPairLines") return qvBindMember(_pairLines, node);
    return false;
}

void QvUIInfoPanelStats::onNodeLoaded(eng::Node*, eng::NodeLoader*) {}

// An index outside 0 to 3 gives null, as does an unbound bar, so callers check the result.
QvUIIconBar* QvUIInfoPanelStats::getIconBar(int index) const {
    return index >= 0 && index < kBarCount ? _iconBars[static_cast<size_t>(index)] : nullptr;
}
