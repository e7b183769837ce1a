#include "scrivane/SmallBlocks.h"

#include <algorithm>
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

#ifdef ZK_SMALL_BLOCKS_FROM_HEAP

void* ZKAllocSmall(std::size_t Size) { return ::operator new(Size); }

void ZKFreeSmall(void* P, std::size_t) noexcept { ::operator delete(P); }

std::size_t ZKSmallBlockSlabs() noexcept { return 0; }

bool ZKSmallBlocksInSlabs() noexcept { return false; }

#else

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
#ifdef MADV_POPULATE_WRITE
  // The slab's pages are made present in one step rather than by a fault for
  // each page as its blocks are handed out; a system without it faults them in.
  madvise(s, kSlabSize, MADV_POPULATE_WRITE);
#endif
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

// Takes one block of class C; the class is locked.
void* TakeBlock(TSizeClass& C) {
  TSlab* s = C.Room;
  if (!s) {
    if (C.Spare) {
      s = C.Spare;
      C.Spare = nullptr;
    } else {
      s = NewSlab(C);
    }
    Link(C, s);
  }
  void* p;
  if (s->Free) {
    p = s->Free;
    s->Free = s->Free->Next;
  } else {
    p = s->Fresh;
    s->Fresh += C.BlockSize;
  }
  ++s->Live;
  if (Full(s, C.BlockSize)) Unlink(C, s);
  return p;
}

TSlab* SlabOf(void* P) {
  return reinterpret_cast<TSlab*>(reinterpret_cast<std::uintptr_t>(P) & ~(std::uintptr_t(kSlabSize) - 1));
}

// Gives block P back to its slab; the class is locked. Answers the slab when
// it is now empty and is to go back to the system.
TSlab* ReturnBlock(TSizeClass& C, void* P) {
  TSlab* s = SlabOf(P);
  auto* b = static_cast<TFreeBlock*>(P);
  b->Next = s->Free;
  s->Free = b;
  if (--s->Live == 0) {
    // An empty slab goes back to the system, but one is kept for the next
    // block of this size.
    if (s->Listed) Unlink(C, s);
    Reset(s);
    if (!C.Spare) {
      C.Spare = s;
      return nullptr;
    }
    return s;
  }
  if (!s->Listed) Link(C, s);
  return nullptr;
}

// Each thread keeps a few free blocks of each size at hand, so that most
// blocks are taken and given back without the lock; they go to and from the
// slabs in batches. A thread's blocks go back to their slabs when it ends.
constexpr int kHeld = 64;
constexpr int kBatch = 32;

struct THeld {
  void* Blocks[kHeld];
  int Count;
};

struct TThreadBlocks {
  THeld Held[kSizes];
  bool Registered;  // the thread's end gives the blocks back
  bool Ended;       // the blocks went back already; go to the slabs directly
};

constinit thread_local TThreadBlocks ThreadBlocks{};

inline TThreadBlocks& MyBlocks() { return ThreadBlocks; }

void GiveBack(TSizeClass& C, void* const* Blocks, int Count) {
  TSlab* release[kHeld];
  int n = 0;
  {
    TLock lock(C.Busy);
    for (int i = 0; i < Count; ++i)
      if (TSlab* s = ReturnBlock(C, Blocks[i])) release[n++] = s;
  }
  for (int i = 0; i < n; ++i) FreeSlab(release[i]);
}

struct TThreadEnd {
  ~TThreadEnd() {
    TThreadBlocks& t = ThreadBlocks;
    for (std::size_t i = 0; i < kSizes; ++i) {
      GiveBack(Classes.Class[i], t.Held[i].Blocks, t.Held[i].Count);
      t.Held[i].Count = 0;
    }
    t.Registered = false;
    t.Ended = true;
  }
  void Register() {}
};

thread_local TThreadEnd ThreadEnd;

// False once the thread's held blocks went back (while it ends).
bool UseHeld(TThreadBlocks& T) {
  if (T.Registered) return true;
  if (T.Ended) return false;
  ThreadEnd.Register();
  T.Registered = true;
  return true;
}

}  // namespace

namespace {

// The ways that meet the lock or the system are kept out of the callers'
// fast paths, which then need no frame.
[[gnu::noinline]] void* AllocRefill(std::size_t k, TThreadBlocks& t) {
  THeld& held = t.Held[k];
  TSizeClass& c = Classes.Class[k];
  TLock lock(c.Busy);
  if (!UseHeld(t)) return TakeBlock(c);
  // A batch comes to the thread; the first one taken is handed out, the
  // others follow in the order they were taken. When the system has no more
  // memory part-way, the blocks already taken make the batch.
  void* got[kBatch];
  int n = 0;
  try {
    for (; n < kBatch; ++n) got[n] = TakeBlock(c);
  } catch (const std::bad_alloc&) {
    if (n == 0) throw;
  }
  for (int i = 1; i < n; ++i) held.Blocks[n - 1 - i] = got[i];
  held.Count = n - 1;
  return got[0];
}

[[gnu::noinline]] void FreeSpill(void* P, std::size_t k, TThreadBlocks& t) noexcept {
  THeld& held = t.Held[k];
  TSizeClass& c = Classes.Class[k];
  if (!UseHeld(t)) {
    GiveBack(c, &P, 1);
    return;
  }
  if (held.Count == kHeld) {
    // The oldest batch goes back to the slabs.
    GiveBack(c, held.Blocks, kBatch);
    std::copy(held.Blocks + kBatch, held.Blocks + kHeld, held.Blocks);
    held.Count -= kBatch;
  }
  held.Blocks[held.Count++] = P;
}

}  // namespace

void* ZKAllocSmall(std::size_t Size) {
  if (Size == 0 || Size > kZKSmallBlockMax) return ::operator new(Size);
  const std::size_t k = (Size - 1) / kStep;
  TThreadBlocks& t = MyBlocks();
  THeld& held = t.Held[k];
  if (held.Count > 0) [[likely]]
    return held.Blocks[--held.Count];
  return AllocRefill(k, t);
}

void ZKFreeSmall(void* P, std::size_t Size) noexcept {
  if (!P) return;
  if (Size == 0 || Size > kZKSmallBlockMax) {
    ::operator delete(P);
    return;
  }
  const std::size_t k = (Size - 1) / kStep;
  TThreadBlocks& t = MyBlocks();
  THeld& held = t.Held[k];
  if (t.Registered && held.Count < kHeld) [[likely]] {
    held.Blocks[held.Count++] = P;
    return;
  }
  FreeSpill(P, k, t);
}

std::size_t ZKSmallBlockSlabs() noexcept { return Classes.Slabs.load(std::memory_order_relaxed); }

bool ZKSmallBlocksInSlabs() noexcept { return true; }

#endif

}  // namespace zk
