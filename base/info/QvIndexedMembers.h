/*
 * Binds numbered layout nodes to array slots and releases them, with null-tolerant helpers for
 * members a layout may lack.
 */
#pragma once

// Layout members that may be absent, and numbered members ("btnTroop1" ..
// "btnTroop10") bound into arrays.

#include <cstddef>
#include <cstdlib>
#include <string>

#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngNode.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"

// Binds "<prefix><i><suffix>" for i from `first` into slots[i - first].
template <class T, size_t N>
bool qvBindIndexed(const std::string& name, const char* prefix, const char* suffix, int first, T* (&slots)[N],
                   eng::Node* node) {
    const std::string head(prefix);
    const std::string tail(suffix);
    // The <= demands at least one character between prefix and suffix, so the lengths subtracted
    // below cannot wrap around.
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
        return false;
    }
    const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    // At most two digits get here, so atoi() cannot overflow. With `first` 1, "btnTroop10" gives
    // index 9, while "btnTroop0" gives -1 and is refused.
    const int index = std::atoi(digits.c_str()) - first;
    return index >= 0 && index < static_cast<int>(N) && qvBindMember(slots[index], node);
}

template <class T, size_t N>
void qvReleaseAll(T* (&slots)[N]) {
    // Taken by reference so that the array's own pointer becomes null.
    for (T*& slot : slots) {
        qvAssignRetained(slot, nullptr);
    }
}

inline void qvShow(eng::Node* node, bool visible) {
    if (node != nullptr) node->setVisible(visible);
}
inline void qvSetText(eng::LabelBMFont* label, const std::string& text) {
    if (label != nullptr) label->setString(text);
}
