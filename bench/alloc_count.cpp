// Replaces the global operator new of the benchmark programs with one that
// counts. Per thread: the renderer's own threads allocate as they please.
#include "alloc_count.h"

#include <cstdlib>
#include <new>

namespace {

thread_local uint64_t tAllocations = 0;

void* CountedAllocation(std::size_t size) {
    ++tAllocations;
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

namespace bench {

uint64_t AllocationsOnThisThread() { return tAllocations; }

}  // namespace bench

void* operator new(std::size_t size) { return CountedAllocation(size); }
void* operator new[](std::size_t size) { return CountedAllocation(size); }
// The no-throw forms too: the plain deletes below free what they return, and
// a library that uses them (Mesa's LLVM does) must not get another allocator's.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAllocation(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
