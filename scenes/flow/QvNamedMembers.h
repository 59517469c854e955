#pragma once

// Layout members kept by name in a fixed table: buttons ("btn..."), labels
// ("text...") and event tags ("kEventTag...") bind only to their kind, other
// names to any node. Each bound node is retained.

#include <string>

#include "engine/nodes/EngLabel.h"
#include "progress/events/QvUIEventTag.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvButton.h"

inline bool qvFitsNamedMember(const std::string& name, eng::Node* node) {
    if (name.compare(0, 3, "btn") == 0) return dynamic_cast<QvButton*>(node) != nullptr;
    if (name.compare(0, 4, "text") == 0) {
        return dynamic_cast<eng::LabelBMFont*>(node) != nullptr || dynamic_cast<eng::LabelTTF*>(node) != nullptr;
    }
    if (name.compare(0, 9, "kEventTag") == 0) return dynamic_cast<QvUIEventTag*>(node) != nullptr;
    return node != nullptr;
}

// Binds the node into the slot of its name; false for an unknown name or a
// node of the wrong kind.
inline bool qvBindNamedMember(const char* const* names, eng::Node** slots, int count, const std::string& name,
                              eng::Node* node) {
    for (int i = 0; i < count; ++i) {
        if (name == names[i]) {
            if (!qvFitsNamedMember(name, node)) {
                return false;
            }
            qvAssignRetained(slots[i], node);
            return true;
        }
    }
    return false;
}

inline eng::Node* qvNamedMember(const char* const* names, eng::Node* const* slots, int count, const std::string& name) {
    for (int i = 0; i < count; ++i) {
        if (name == names[i]) {
            return slots[i];
        }
    }
    return nullptr;
}

inline void qvSetLabelText(eng::Node* node, const std::string& text) {
    if (auto* bitmap = dynamic_cast<eng::LabelBMFont*>(node)) {
        bitmap->setString(text);
    } else if (auto* ttf = dynamic_cast<eng::LabelTTF*>(node)) {
        ttf->setString(text);
    }
}

inline void qvSetShown(eng::Node* node, bool shown) {
    if (node != nullptr) {
        node->setVisible(shown);
    }
}
