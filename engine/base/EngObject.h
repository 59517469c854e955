#pragma once

// The reference-counted base of every engine object, and the autorelease pool.
//
// A new object starts with a reference count of 1, owned by whoever called new.
// retain() adds an owner, release() drops one and deletes the object when the
// count reaches 0. autorelease() hands the caller's reference to the current
// pool, which releases it once when the pool is cleared; the director clears the
// pool at the end of every main-loop step. An object may be autoreleased more
// than once; each call is paid back by one release.
//
// The create() pattern: allocate, call init(), autorelease on success and
// delete on failure (returning null). ENG_CREATE_FUNC(T) writes that create()
// for classes whose init() takes no arguments; eng::createObject<T>(args...)
// does it for any init signature.
//
// Objects and pools belong to the main thread; other threads hand work to it
// through MainQueue.

#include <cstdint>
#include <functional>
#include <new>
#include <utility>
#include <vector>

namespace eng {

class Object;

// Member-function callbacks bound to a target object.
using SEL_CallFunc = void (Object::*)();
using SEL_CallFuncN = void (Object::*)(Object* sender);
using SEL_CallFuncO = void (Object::*)(Object* payload);
using SEL_Schedule = void (Object::*)(float dt);

#define eng_callfunc_selector(SEL) static_cast<eng::SEL_CallFunc>(&SEL)
#define eng_callfuncN_selector(SEL) static_cast<eng::SEL_CallFuncN>(&SEL)
#define eng_callfuncO_selector(SEL) static_cast<eng::SEL_CallFuncO>(&SEL)
#define eng_schedule_selector(SEL) static_cast<eng::SEL_Schedule>(&SEL)

class Object {
public:
    Object();
    virtual ~Object();

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    void retain();
    // Deletes the object when the last reference goes.
    void release();
    // Gives one reference to the current autorelease pool; returns this.
    Object* autorelease();

    unsigned getReferenceCount() const { return _referenceCount; }
    // How many releases the autorelease pools still owe this object.
    unsigned getPendingAutoreleases() const { return _pendingAutoreleases; }
    // Unique per object for the life of the process.
    uint32_t getObjectID() const { return _objectID; }

    // Per-frame hook called by the scheduler for targets registered with
    // Scheduler::scheduleUpdate.
    virtual void update(float dt);

    // Live engine objects, for leak checks in tests.
    static int getLiveObjectCount();

private:
    friend class AutoreleasePool;

    unsigned _referenceCount = 1;
    unsigned _pendingAutoreleases = 0;
    uint32_t _objectID = 0;
};

// A pool of pending releases. The pool manager keeps a stack of them; the
// bottom one is the frame pool the director clears after each step. Push a
// pool of your own to scope temporaries tighter.
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();  // clears

    void addObject(Object* object);
    // Releases every object once per time it was added, in the order added.
    // Objects autoreleased while clearing land in this pool again and are
    // released in the same call.
    void clear();
    bool contains(const Object* object) const;
    size_t size() const { return _objects.size(); }

    // The pool stack. The frame pool is created on first use and never popped.
    static AutoreleasePool* current();
    static void push(AutoreleasePool* pool);
    static void pop(AutoreleasePool* pool);
    static AutoreleasePool* framePool();

private:
    std::vector<Object*> _objects;
    std::vector<Object*> _spare;  // room for the next clear's batch
};

// Allocates T, calls init(args...), and autoreleases it; null when init fails.
template <class T, class... Args>
T* createObject(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object != nullptr && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

#define ENG_CREATE_FUNC(TYPE) \
    static TYPE* create() { return ::eng::createObject<TYPE>(); }

// Holds one reference for its lifetime.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : _p(p) {  // NOLINT: implicit on purpose
        if (_p) _p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(o._p) { o._p = nullptr; }
    ~RefPtr() {
        if (_p) _p->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(_p, o._p);
        return *this;
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    explicit operator bool() const { return _p != nullptr; }
    void reset(T* p = nullptr) { *this = RefPtr(p); }

private:
    T* _p = nullptr;
};

}  // namespace eng
