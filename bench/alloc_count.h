#pragma once
// Counts the heap allocations of a benchmark program: every plain form of
// operator new and delete is replaced (include this in one file of the
// program). Counting runs while g_counting is set.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The replaced allocation functions below pair malloc with free; GCC cannot
// see that and warns about the pairing.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

inline std::atomic<bool> g_counting{false};
inline std::atomic<long long> g_allocations{0};
inline std::atomic<long long> g_bytes{0};

inline void* countedAlloc(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) {
        ++g_allocations;
        g_bytes += static_cast<long long>(size);
    }
    return std::malloc(size ? size : 1);
}

// Every plain form is replaced, so that each allocation meets its own release.
void* operator new(std::size_t size) {
    if (void* p = countedAlloc(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = countedAlloc(size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
