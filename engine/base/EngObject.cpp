#include "engine/base/EngObject.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace eng {

namespace {

// Atomic: helper threads may make objects before handing them to the main thread.
std::atomic<int> g_liveObjects{0};
std::atomic<uint32_t> g_nextObjectID{1};

std::vector<AutoreleasePool*>& poolStack() {
    static std::vector<AutoreleasePool*> stack;
    return stack;
}

// The room of pools gone, for the next ones: a pool made for one call (as
// each layout read makes) allocates nothing in a steady frame. Never freed:
// a pool may go during static destruction.
constexpr size_t kSpareRooms = 8;
std::vector<std::vector<Object*>>& spareRooms() {
    static auto* rooms = [] {
        auto* r = new std::vector<std::vector<Object*>>();
        r->reserve(kSpareRooms);
        return r;
    }();
    return *rooms;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "eng::Object: %s\n", what);
    std::abort();
}

}  // namespace

Object::Object() : _objectID(g_nextObjectID++) { ++g_liveObjects; }

Object::~Object() { --g_liveObjects; }

void Object::retain() {
    if (_referenceCount == 0) fail("retain of a dead object");
    ++_referenceCount;
}

void Object::release() {
    if (_referenceCount == 0) fail("release of a dead object");
    if (_referenceCount <= _pendingAutoreleases) fail("release of a reference owned by a pool");
    if (--_referenceCount == 0) delete this;
}

Object* Object::autorelease() {
    AutoreleasePool::current()->addObject(this);
    return this;
}

void Object::update(float) {}

int Object::getLiveObjectCount() { return g_liveObjects.load(); }

AutoreleasePool::AutoreleasePool() {
    std::vector<std::vector<Object*>>& rooms = spareRooms();
    if (!rooms.empty()) {
        _objects = std::move(rooms.back());
        rooms.pop_back();
    }
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    std::vector<std::vector<Object*>>& rooms = spareRooms();
    for (std::vector<Object*>* room : {&_objects, &_spare}) {
        if (room->capacity() > 0 && rooms.size() < kSpareRooms) {
            room->clear();
            rooms.push_back(std::move(*room));
        }
    }
}

void AutoreleasePool::addObject(Object* object) {
    if (object == nullptr) return;
    if (object->_pendingAutoreleases >= object->_referenceCount) {
        fail("autorelease of more references than the object has");
    }
    ++object->_pendingAutoreleases;
    _objects.push_back(object);
}

void AutoreleasePool::clear() {
    // The batch takes the spare list's room and gives it back, so that a
    // steady frame's clear allocates nothing; a clear within a clear finds
    // no spare and makes its own.
    std::vector<Object*> batch = std::move(_spare);
    _spare.clear();
    while (!_objects.empty()) {
        batch.clear();
        batch.swap(_objects);
        for (Object* o : batch) {
            --o->_pendingAutoreleases;
            o->release();
        }
    }
    batch.clear();
    if (batch.capacity() > _spare.capacity()) {
        _spare = std::move(batch);
    }
}

bool AutoreleasePool::contains(const Object* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

AutoreleasePool* AutoreleasePool::framePool() {
    static AutoreleasePool* pool = [] {
        auto* p = new AutoreleasePool();
        poolStack().insert(poolStack().begin(), p);
        return p;
    }();
    return pool;
}

AutoreleasePool* AutoreleasePool::current() {
    framePool();
    return poolStack().back();
}

void AutoreleasePool::push(AutoreleasePool* pool) {
    framePool();
    poolStack().push_back(pool);
}

void AutoreleasePool::pop(AutoreleasePool* pool) {
    auto& stack = poolStack();
    if (stack.size() <= 1 || stack.back() != pool) fail("autorelease pools popped out of order");
    stack.pop_back();
}

}  // namespace eng
