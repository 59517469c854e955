#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

// Recycles objects of one kind: freed objects wait first in, first out and
// are handed out again before new ones are made. Owns everything it made.
template <typename T>
class QvPool {
public:
    // The oldest freed object, else a new value-initialised one.
    T* get() {
        if (!_free.empty()) {
            T* object = _free.front();
            _free.pop_front();
            return object;
        }
        _all.push_back(std::make_unique<T>());
        return _all.back().get();
    }
    // Takes back an object that get() handed out.
    void free(T* object) {
        if (object) {
            _free.push_back(object);
        }
    }
    // Deletes every object, handed out or free.
    void clear() {
        _free.clear();
        _all.clear();
    }

    std::size_t getCreatedCount() const { return _all.size(); }
    std::size_t getFreeCount() const { return _free.size(); }

private:
    std::vector<std::unique_ptr<T>> _all;
    std::deque<T*> _free;
};
