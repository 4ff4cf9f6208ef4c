#include "engine/core/routine.h"

#include <new>

namespace engine::detail {

namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 64;  // frames up to 4 KiB are pooled; larger ones are rare

struct FreeBlock {
    FreeBlock* next;
};

// Routines run on the main thread only; thread_local keeps a stray worker from racing anyway.
thread_local FreeBlock* free_lists[kClasses] = {};

std::size_t size_class(std::size_t size) { return (size + kGranule - 1) / kGranule; }

}  // namespace

void* routine_frame_alloc(std::size_t size) {
    const std::size_t c = size_class(size);
    if (c >= kClasses) return ::operator new(size);
    if (FreeBlock* b = free_lists[c]) {
        free_lists[c] = b->next;
        return b;
    }
    return ::operator new(c * kGranule);
}

void routine_frame_free(void* p, std::size_t size) noexcept {
    const std::size_t c = size_class(size);
    if (c >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free_lists[c];
    free_lists[c] = b;
}

}  // namespace engine::detail
