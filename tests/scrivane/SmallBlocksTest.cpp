// Small blocks: every size gets distinct, aligned, writable blocks; a freed
// block is handed out again; slabs go back once their blocks are freed, also
// when another thread frees them; sizes beyond the small ones use the heap.
#include "scrivane/SmallBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "scrivane/TextItem.h"
#include "scrivane/ZKData.h"

namespace zk {
namespace {

struct TBlock {
  void* P;
  std::size_t Size;
};

// Fills each block with a pattern of its own and checks them all, so that
// overlapping blocks show.
void FillAndCheck(const std::vector<TBlock>& Blocks) {
  for (std::size_t i = 0; i < Blocks.size(); ++i) std::memset(Blocks[i].P, static_cast<int>(i & 0xFF), Blocks[i].Size);
  for (std::size_t i = 0; i < Blocks.size(); ++i) {
    const auto* b = static_cast<const unsigned char*>(Blocks[i].P);
    ASSERT_TRUE(std::all_of(b, b + Blocks[i].Size, [&](unsigned char c) { return c == (i & 0xFF); })) << i;
  }
}

TEST(SmallBlocks, EverySizeGetsDistinctAlignedBlocksAndTheSlabsGoBack) {
  const std::size_t slabs = ZKSmallBlockSlabs();
  std::vector<TBlock> blocks;
  // Enough of each size to fill several slabs.
  for (std::size_t size : {1, 7, 8, 9, 24, 48, 56, 63, 64, 100, 127, 128, 129, 300})
    for (int i = 0; i < 3000; ++i) blocks.push_back({ZKAllocSmall(size), size});
  std::set<void*> distinct;
  for (const TBlock& b : blocks) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.P) % 8, 0u);
    distinct.insert(b.P);
  }
  EXPECT_EQ(distinct.size(), blocks.size());
  FillAndCheck(blocks);

  // Every other block freed and taken again: the space is reused.
  for (std::size_t i = 0; i < blocks.size(); i += 2) ZKFreeSmall(blocks[i].P, blocks[i].Size);
  for (std::size_t i = 0; i < blocks.size(); i += 2) blocks[i].P = ZKAllocSmall(blocks[i].Size);
  FillAndCheck(blocks);

  for (const TBlock& b : blocks) ZKFreeSmall(b.P, b.Size);
  ZKFreeSmall(nullptr, 56);
  // At most the spare slab of each size stays, and the slabs of the few
  // blocks the thread keeps at hand.
  EXPECT_LE(ZKSmallBlockSlabs(), slabs + 2 * kZKSmallBlockMax / 8);
}

TEST(SmallBlocks, BlocksFreedOnAnotherThreadGoBack) {
  const std::size_t slabs = ZKSmallBlockSlabs();
  std::vector<TBlock> blocks;
  std::thread maker([&] {
    for (int i = 0; i < 20000; ++i) blocks.push_back({ZKAllocSmall(40), 40});
  });
  maker.join();
  FillAndCheck(blocks);
  // Two threads free and take blocks of one size at the same time.
  auto churn = [](std::vector<TBlock> Mine) {
    for (int round = 0; round < 3; ++round) {
      for (TBlock& b : Mine) ZKFreeSmall(b.P, b.Size);
      for (TBlock& b : Mine) b.P = ZKAllocSmall(b.Size);
    }
    for (TBlock& b : Mine) ZKFreeSmall(b.P, b.Size);
  };
  std::thread a(churn, std::vector<TBlock>(blocks.begin(), blocks.begin() + 10000));
  std::thread b(churn, std::vector<TBlock>(blocks.begin() + 10000, blocks.end()));
  a.join();
  b.join();
  // The threads' blocks went back when they ended: the spare slab stays.
  EXPECT_LE(ZKSmallBlockSlabs(), slabs + 1);
}

TEST(SmallBlocks, DocumentDataAndItemsLiveInThemAndGoBack) {
  const std::size_t slabs = ZKSmallBlockSlabs();
  {
    std::vector<std::unique_ptr<TCustomZKData>> data;
    for (int i = 0; i < 5000; ++i) {
      data.push_back(std::make_unique<TCustomZKData>());
      data.back()->AddNLW(u"a text that does not fit in place", 0, 0);
    }
    for (const auto& d : data) EXPECT_EQ(d->GetItemTextW(0), u"a text that does not fit in place");
    if (ZKSmallBlocksInSlabs()) EXPECT_GT(ZKSmallBlockSlabs(), slabs);
  }
  EXPECT_LE(ZKSmallBlockSlabs(), slabs + 2 * kZKSmallBlockMax / 8);
}

// The classes that take small blocks can still be made in storage of the
// caller's own.
TEST(SmallBlocks, PlacementNewStillWorks) {
  alignas(TZKTextItemInfo) unsigned char room[sizeof(TZKTextItemInfo)];
  auto* item = new (room) TZKTextItemInfo(nullptr);
  item->SetItemText(UnicodeString(u"in the caller's storage"));
  EXPECT_EQ(item->GetItemText(), u"in the caller's storage");
  item->~TZKTextItemInfo();
}

}  // namespace
}  // namespace zk
