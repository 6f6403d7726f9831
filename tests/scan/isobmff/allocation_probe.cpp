#include "allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> watching{false};
std::atomic<std::size_t> largestRequest{0};

}  // namespace

// Replaces the global allocation functions of the test program; the array forms forward to these
// in the standard library. The nothrow pair is replaced too: a sanitizer's runtime defines it on
// its own, and its new freed by the delete here is a mismatch (std::stable_sort's buffer is one).
void* operator new(std::size_t size) {
    if (watching.load(std::memory_order_relaxed)) {
        std::size_t seen = largestRequest.load(std::memory_order_relaxed);
        while (size > seen && !largestRequest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
        }
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace kestrin::test {

AllocationProbe::AllocationProbe() {
    largestRequest.store(0);
    watching.store(true);
}

AllocationProbe::~AllocationProbe() { watching.store(false); }

std::size_t AllocationProbe::largest() const { return largestRequest.load(); }

}  // namespace kestrin::test
