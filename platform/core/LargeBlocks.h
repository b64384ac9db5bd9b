// How the C library's allocator keeps large blocks. By default it gives a
// large block pages of its own only until the first such block is freed;
// from then on it keeps blocks up to that size in the pool of the thread that
// made them, and a thread's pool is not given back while any block lies
// above the freed ones. Large answers read on worker threads and let go of on
// another thread would stay with the program long after they were read.
#pragma once

#include <cstddef>

namespace qrn {

// From this size on a block is large.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{1} << 20;

// Every large block gets pages of its own, given back to the system as soon
// as the block is freed, whichever thread frees it. Call once at start,
// before other threads begin.
void GiveLargeBlocksPagesOfTheirOwn();

} // namespace qrn
