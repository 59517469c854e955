#pragma once

// The ways a registration function creates and frees its services in the
// registry, each reporting its step ("create QvTable", "release QvPreloader").

#include <string>

#include "core/QvSharedInstanceManager.h"

namespace qvregistry {

// Stores a new service in its member before anything else is created.
template <class T>
void make(T*& member, const char* name) {
    member = new T();
    QvSharedInstanceManager::reportStep(std::string("create ") + name);
}

// create(), then the registry's own reference.
template <class T>
void makeRetained(T*& member, const char* name) {
    member = T::create();
    member->retain();
    QvSharedInstanceManager::reportStep(std::string("create ") + name);
}

// Gives up the registry's reference on an engine object.
template <class T>
void release(T*& member, const char* name) {
    if (member != nullptr) {
        T* service = member;
        member = nullptr;
        service->release();
        QvSharedInstanceManager::reportStep(std::string("release ") + name);
    }
}

template <class T>
void destroy(T*& member, const char* name) {
    if (member != nullptr) {
        T* service = member;
        member = nullptr;
        delete service;
        QvSharedInstanceManager::reportStep(std::string("delete ") + name);
    }
}

// Engine objects made with new: the registry is their only owner, so its
// release deletes them; one that something else still holds is not freed
// under its holder.
template <class T>
void destroyEngineObject(T*& member, const char* name) {
    if (member != nullptr) {
        T* service = member;
        member = nullptr;
        service->release();
        QvSharedInstanceManager::reportStep(std::string("delete ") + name);
    }
}

}  // namespace qvregistry
