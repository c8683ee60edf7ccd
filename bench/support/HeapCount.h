#pragma once
// Heap allocations of the whole process (C++ and C, so Qt's own too), counted
// by wrapping the C library's allocator, and the heap in use. Benchmarks
// report both per iteration.
#include <cstdint>

namespace bench {

std::uint64_t HeapAllocations();
// Bytes of heap in use now (what leaks would make grow).
std::uint64_t HeapBytesInUse();

}  // namespace bench
