#pragma once
// Heap allocations made by this process since start; operator new is replaced in
// alloc_counter.cpp, so the count covers every allocation of the benchmark binary.
#include <atomic>
#include <cstdint>

namespace bench {

uint64_t allocation_count();

// Allocations made while the scope is alive.
class AllocationScope {
public:
    AllocationScope() : start_(allocation_count()) {}
    uint64_t count() const { return allocation_count() - start_; }

private:
    uint64_t start_;
};

}  // namespace bench
