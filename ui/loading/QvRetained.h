#pragma once

#include <type_traits>

// Keeps one reference in a member: the new object is retained before the old
// one is released, so assigning the same object again is safe.
template <class T>
void qvAssignRetained(T*& slot, typename std::common_type<T>::type* object) {
    if (object != nullptr) object->retain();
    if (slot != nullptr) slot->release();
    slot = object;
}
