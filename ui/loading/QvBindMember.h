#pragma once

// Binds a layout member when the node is of the slot's kind: retained, the
// slot's previous node released. False, and the slot unchanged, otherwise.

#include "engine/nodes/EngNode.h"
#include "ui/loading/QvRetained.h"

template <class T>
bool qvBindMember(T*& slot, eng::Node* node) {
    T* typed = dynamic_cast<T*>(node);
    if (typed == nullptr) {
        return false;
    }
    qvAssignRetained(slot, typed);
    return true;
}
