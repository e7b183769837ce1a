#include "scrivane/SmallBlocks.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define ZK_SMALL_BLOCKS_MAPPED 1
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ZK_SMALL_BLOCKS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZK_SMALL_BLOCKS_FROM_HEAP 1
#endif
#endif

namespace zk {

namespace {

constexpr std::size_t kSlabSize = 64 * 1024;
constexpr std::size_t kStep = 8;
constexpr std::size_t kSizes = kZKSmallBlockMax / kStep;

struct TFreeBlock {
  TFreeBlock* Next;
};

struct TSizeClass;

// The head of a slab; its blocks follow it. A slab is aligned to its size,
// so a block finds its slab by clearing the low bits of its address.
struct alignas(64) TSlab {
  TSizeClass* Owner;
  TSlab* Prev;  // in the owner's list of slabs with room
  TSlab* Next;
  TFreeBlock* Free;  // blocks given back
  char* Fresh;       // the first block never handed out
  char* End;
  std::uint32_t Live;
  bool Listed;
};

struct TSizeClass {
  std::atomic_flag Busy;
  std::size_t BlockSize = 0;
  TSlab* Room = nullptr;   // slabs with a free or fresh block, the one to use first
  TSlab* Spare = nullptr;  // one empty slab kept, so that a size in use at its slab's edge does not churn
};

struct TSizeClasses {
  TSizeClass Class[kSizes];
  std::atomic<std::size_t> Slabs{0};
  constexpr TSizeClasses() : Class() {
    for (std::size_t i = 0; i < kSizes; ++i) Class[i].BlockSize = (i + 1) * kStep;
  }
};

// Constant-initialised and never destroyed: objects freed while the process
// ends still find their slabs.
constinit TSizeClasses Classes;

class TLock {
 public:
  explicit TLock(std::atomic_flag& F) : FFlag(F) {
    while (FFlag.test_and_set(std::memory_order_acquire)) {
      for (int spins = 0; FFlag.test(std::memory_order_relaxed); ++spins)
        if (spins > 64) std::this_thread::yield();
    }
  }
  ~TLock() { FFlag.clear(std::memory_order_release); }
  TLock(const TLock&) = delete;
  TLock& operator=(const TLock&) = delete;

 private:
  std::atomic_flag& FFlag;
};

void Link(TSizeClass& C, TSlab* S) {
  S->Prev = nullptr;
  S->Next = C.Room;
  if (C.Room) C.Room->Prev = S;
  C.Room = S;
  S->Listed = true;
}

void Unlink(TSizeClass& C, TSlab* S) {
  if (S->Prev) S->Prev->Next = S->Next;
  else C.Room = S->Next;
  if (S->Next) S->Next->Prev = S->Prev;
  S->Prev = S->Next = nullptr;
  S->Listed = false;
}

void Reset(TSlab* S) {
  S->Free = nullptr;
  S->Fresh = reinterpret_cast<char*>(S) + sizeof(TSlab);
  S->End = reinterpret_cast<char*>(S) + kSlabSize;
  S->Live = 0;
}

#ifdef ZK_SMALL_BLOCKS_MAPPED
// Slabs are cut from regions mapped from the system, so that a slab costs
// its own pages and nothing more, and each one goes back to the system on its
// own when it is freed.
constexpr std::size_t kRegionSlabs = 32;

std::atomic_flag RegionBusy;
char* RegionNext = nullptr;
std::size_t RegionLeft = 0;

void* MapSlab() {
  TLock lock(RegionBusy);
  if (RegionLeft == 0) {
    const std::size_t size = kRegionSlabs * kSlabSize;
    void* m = mmap(nullptr, size + kSlabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::bad_alloc();
    // Keep the aligned part; give back what lies before and after it.
    auto* base = static_cast<char*>(m);
    auto* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(base) + kSlabSize - 1) &
                                            ~(std::uintptr_t(kSlabSize) - 1));
    if (aligned > base) munmap(base, static_cast<std::size_t>(aligned - base));
    char* end = aligned + size;
    if (base + size + kSlabSize > end) munmap(end, static_cast<std::size_t>(base + size + kSlabSize - end));
    RegionNext = aligned;
    RegionLeft = kRegionSlabs;
  }
  void* s = RegionNext;
  RegionNext += kSlabSize;
  --RegionLeft;
  return s;
}

void UnmapSlab(void* S) { munmap(S, kSlabSize); }
#else
void* MapSlab() {
  void* m = std::aligned_alloc(kSlabSize, kSlabSize);
  if (!m) throw std::bad_alloc();
  return m;
}

void UnmapSlab(void* S) { std::free(S); }
#endif

TSlab* NewSlab(TSizeClass& C) {
  auto* s = new (MapSlab()) TSlab{};
  s->Owner = &C;
  Reset(s);
  Classes.Slabs.fetch_add(1, std::memory_order_relaxed);
  return s;
}

void FreeSlab(TSlab* S) {
  Classes.Slabs.fetch_sub(1, std::memory_order_relaxed);
  S->~TSlab();
  UnmapSlab(S);
}

bool Full(const TSlab* S, std::size_t BlockSize) {
  return !S->Free && static_cast<std::size_t>(S->End - S->Fresh) < BlockSize;
}

}  // namespace

void* ZKAllocSmall(std::size_t Size) {
#ifdef ZK_SMALL_BLOCKS_FROM_HEAP
  return ::operator new(Size);
#else
  if (Size == 0 || Size > kZKSmallBlockMax) return ::operator new(Size);
  TSizeClass& c = Classes.Class[(Size - 1) / kStep];
  TLock lock(c.Busy);
  TSlab* s = c.Room;
  if (!s) {
    if (c.Spare) {
      s = c.Spare;
      c.Spare = nullptr;
    } else {
      s = NewSlab(c);
    }
    Link(c, s);
  }
  void* p;
  if (s->Free) {
    p = s->Free;
    s->Free = s->Free->Next;
  } else {
    p = s->Fresh;
    s->Fresh += c.BlockSize;
  }
  ++s->Live;
  if (Full(s, c.BlockSize)) Unlink(c, s);
  return p;
#endif
}

void ZKFreeSmall(void* P, std::size_t Size) noexcept {
  if (!P) return;
#ifdef ZK_SMALL_BLOCKS_FROM_HEAP
  ::operator delete(P);
  (void)Size;
#else
  if (Size == 0 || Size > kZKSmallBlockMax) {
    ::operator delete(P);
    return;
  }
  auto* s = reinterpret_cast<TSlab*>(reinterpret_cast<std::uintptr_t>(P) & ~(std::uintptr_t(kSlabSize) - 1));
  TSizeClass& c = *s->Owner;
  TSlab* release = nullptr;
  {
    TLock lock(c.Busy);
    auto* b = static_cast<TFreeBlock*>(P);
    b->Next = s->Free;
    s->Free = b;
    if (--s->Live == 0) {
      // An empty slab goes back to the heap, but one is kept for the next
      // block of this size.
      if (s->Listed) Unlink(c, s);
      Reset(s);
      if (c.Spare) release = s;
      else c.Spare = s;
    } else if (!s->Listed) {
      Link(c, s);
    }
  }
  if (release) FreeSlab(release);
#endif
}

std::size_t ZKSmallBlockSlabs() noexcept { return Classes.Slabs.load(std::memory_order_relaxed); }

bool ZKSmallBlocksInSlabs() noexcept {
#ifdef ZK_SMALL_BLOCKS_FROM_HEAP
  return false;
#else
  return true;
#endif
}

}  // namespace zk
