#pragma once

// Counting heap allocations in a benchmark program. Include in exactly one
// file of the program: it replaces the global operator new and interposes
// the C allocator (glibc), so allocations of C++ and of Qt's containers
// alike are counted while `g_count_allocations` is set (one thread counts
// at a time). A sanitizer build keeps its own allocator: nothing is counted
// there, and ORVEX_COUNT_ALLOCATIONS is 0.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ORVEX_COUNT_ALLOCATIONS 0
#else
#define ORVEX_COUNT_ALLOCATIONS 1
#endif

namespace {
std::atomic<bool> g_count_allocations{false};
std::atomic<std::size_t> g_allocations{0};
[[maybe_unused]] void count_allocation() {
    if (g_count_allocations.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

#if ORVEX_COUNT_ALLOCATIONS
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t n) {
    count_allocation();
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    count_allocation();
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    count_allocation();
    return __libc_realloc(p, n);
}
}

void* operator new(std::size_t n) {
    count_allocation();
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
