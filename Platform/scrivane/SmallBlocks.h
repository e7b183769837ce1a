// Small blocks for the document model's many small objects.
//
// A generated report holds millions of cells and text items of a few dozen
// bytes each. Through the general heap every one of them carries a block
// header and is rounded up to the heap's size step, and is found and given
// back through the heap's general lists. Here blocks of up to
// kZKSmallBlockMax bytes come from 64 KiB slabs, one list of slabs per
// block size (in steps of 8 bytes): a block costs exactly its size rounded
// up to 8, and a slab goes back to the system as soon as its last block is
// freed (one spare slab per size is kept). Each thread keeps a few blocks of
// each size at hand and moves them to and from the slabs in batches under a
// short lock, so documents may be made and freed on any thread.
//
// In builds with the address sanitizer the blocks come from the general
// heap, so that the sanitizer still sees every object on its own.
//
// A class takes its objects from here with ZK_SMALL_BLOCKS in its body; the
// size its operator delete receives must be the one its operator new was
// given, which holds for a class with a virtual destructor.
#pragma once

#include <cstddef>

namespace zk {

inline constexpr std::size_t kZKSmallBlockMax = 128;

// A block of Size bytes, aligned to 8; throws std::bad_alloc. Sizes above
// kZKSmallBlockMax (and 0) go to the general heap.
void* ZKAllocSmall(std::size_t Size);
// Frees a block of ZKAllocSmall(Size); null is ignored.
void ZKFreeSmall(void* P, std::size_t Size) noexcept;

// The number of slabs now taken from the system (the spare ones included).
std::size_t ZKSmallBlockSlabs() noexcept;
// False where the blocks come from the general heap (sanitizer builds).
bool ZKSmallBlocksInSlabs() noexcept;

}  // namespace zk

// Placement new stays available to such a class (a class's own operator new
// would hide it).
#define ZK_SMALL_BLOCKS                                                                     \
 public:                                                                                    \
  static void* operator new(std::size_t Size) { return ::zk::ZKAllocSmall(Size); }          \
  static void operator delete(void* P, std::size_t Size) noexcept { ::zk::ZKFreeSmall(P, Size); } \
  static void* operator new(std::size_t, void* Where) noexcept { return Where; }            \
  static void operator delete(void*, void*) noexcept {}
