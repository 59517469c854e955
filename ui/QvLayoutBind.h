#pragma once

#include "EngNode.h"
#include "QvRetained.h"

// Binds a layout member into a retained slot when the node is a T; false
// (the slot unchanged) otherwise.
template <class T>
bool qvBindMember(eng::Node* node, T*& slot) {
    T* typed = dynamic_cast<T*>(node);
    if (typed == nullptr) {
        return false;
    }
    qvAssignRetained(slot, typed);
    return true;
}
