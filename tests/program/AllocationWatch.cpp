// The test program's own operator new and delete, over malloc and free, with the watch's
// bookkeeping. Only the plain and nothrow forms are replaced; the aligned ones keep the
// library's, which no code here uses.
#include "AllocationWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// These have constant initial values, so they are ready even for allocations made by static
// constructors before main.
std::atomic<bool> armed{false};
std::atomic<std::size_t> ceiling{0};
std::atomic<std::size_t> largest{0};
std::atomic<int> refused{0};

// Records the size before testing it against the ceiling, so a refused request still counts
// towards the largest. A size equal to the ceiling is served.
void* Allocate(std::size_t size) noexcept {
    if (armed.load(std::memory_order_relaxed)) {
        std::size_t seen = largest.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop ends once this size is stored or another
        // thread has stored one at least as large.
        while (size > seen && !largest.compare_exchange_weak(seen, size)) {
        }
        if (size > ceiling.load(std::memory_order_relaxed)) {
            refused.fetch_add(1);
            return nullptr;
        }
    }
    // malloc(0) may return null, which the callers would take for a failure.
    return std::malloc(size == 0 ? 1 : size);
}

void* AllocateOrThrow(std::size_t size) {
    void* memory = Allocate(size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

AllocationWatch::AllocationWatch(std::size_t limit) {
    ceiling = limit;
    largest = 0;
    refused = 0;
    // Armed last, once the limit and the cleared counts are in place for the requests that consult
    // them.
    armed = true;
}

AllocationWatch::~AllocationWatch() { armed = false; }

std::size_t AllocationWatch::Largest() const { return largest; }
int AllocationWatch::Refused() const { return refused; }

void* operator new(std::size_t size) { return AllocateOrThrow(size); }
void* operator new[](std::size_t size) { return AllocateOrThrow(size); }
// A refusal shows here as null, not as an exception.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
// Blocks carry no mark of the watch, so one allocated under it may be freed after it ends, and the
// reverse.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
