/*
 * Covers TList with plain values and TObjectList with heap objects, owning and non-owning.
 * Contents are compared as whole vectors through Items, so order and count are checked together.
 * Ownership is followed with TTracked, whose constructor and destructor move a counter in the
 * test: after each step the counter tells whether an object was freed, kept or handed over.
 * ExpectIndexError serves both kinds of list and checks the index named in the message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/Lists.h"

using namespace zk;

namespace {

// The index is part of the expected text, so a call that reports another argument's index fails
// too. FAIL leaves this helper, not the test that called it.
template <class F>
void ExpectIndexError(F&& Call, int Index) {
  try {
    Call();
    FAIL() << "no error for index " << Index;
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"List index out of bounds (" + UTF8ToString(std::to_string(Index)) + u")");
  }
}

std::vector<int> Items(const TList<int>& L) { return std::vector<int>(L.begin(), L.end()); }

// Counts how many of its instances are alive.
struct TTracked {
  // The counter must outlive the object, since the destructor writes through the pointer. A copy
  // would lower the count without having raised it, so objects are created through this
  // constructor and passed by pointer.
  explicit TTracked(int V, int* Alive) : Value(V), FAlive(Alive) { ++*FAlive; }
  ~TTracked() { --*FAlive; }
  int Value;
  int* FAlive;
};

}  // namespace

TEST(List, AddsInsertsAndDeletes) {
  TList<int> list;
  EXPECT_EQ(list.Add(10), 0);
  EXPECT_EQ(list.Add(30), 1);
  list.Insert(1, 20);
  list.Insert(3, 40);  // at Count: appends
  EXPECT_EQ(Items(list), (std::vector<int>{10, 20, 30, 40}));
  list.Delete(0);
  // Remove returns the index the value had, here 1 in 20, 30, 40, and -1 when it is absent.
  EXPECT_EQ(list.Remove(30), 1);
  EXPECT_EQ(list.Remove(99), -1);
  EXPECT_EQ(Items(list), (std::vector<int>{20, 40}));
  EXPECT_EQ(list.IndexOf(40), 1);
  EXPECT_EQ(list.IndexOf(10), -1);
  list.SetItem(0, 5);
  EXPECT_EQ(list[0], 5);
  EXPECT_EQ(list.Extract(40), 40);
  EXPECT_EQ(list.Extract(40), 0);  // absent: a default value
  EXPECT_EQ(list.GetCount(), 1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(List, ExchangesAndMoves) {
  TList<int> list{1, 2, 3, 4, 5};
  list.Exchange(0, 4);
  EXPECT_EQ(Items(list), (std::vector<int>{5, 2, 3, 4, 1}));
  // The target is the index in the finished list: taking 2 out of 5, 2, 3, 4, 1 leaves 5, 3, 4, 1,
  // and putting it at 3 gives 5, 3, 4, 2, 1.
  list.Move(1, 3);
  EXPECT_EQ(Items(list), (std::vector<int>{5, 3, 4, 2, 1}));
  list.Move(4, 0);
  EXPECT_EQ(Items(list), (std::vector<int>{1, 5, 3, 4, 2}));
}

// Insert accepts an index equal to Count, so 3 is the first one refused for two items. Last on an
// empty list reports -1, which is Count - 1. The closing comparison shows that refused calls
// changed nothing.
TEST(List, ChecksEveryIndex) {
  TList<int> list{7, 8};
  ExpectIndexError([&] { list.GetItem(2); }, 2);
  ExpectIndexError([&] { list[-1]; }, -1);
  ExpectIndexError([&] { list.SetItem(5, 1); }, 5);
  ExpectIndexError([&] { list.Insert(3, 1); }, 3);
  ExpectIndexError([&] { list.Insert(-1, 1); }, -1);
  ExpectIndexError([&] { list.Delete(2); }, 2);
  ExpectIndexError([&] { list.Exchange(0, 2); }, 2);
  ExpectIndexError([&] { list.Move(-3, 0); }, -3);
  TList<int> empty;
  ExpectIndexError([&] { empty.First(); }, 0);
  ExpectIndexError([&] { empty.Last(); }, -1);
  EXPECT_EQ(Items(list), (std::vector<int>{7, 8}));
}

TEST(List, SortsStablyByComparer) {
  TList<std::string> list{"pear", "fig", "apple", "kiwi", "plum", "date"};
  // The four-letter words compare equal, so they must stay in the order they were added: pear,
  // kiwi, plum, date.
  list.Sort([](const std::string& a, const std::string& b) {
    return static_cast<int>(a.size()) - static_cast<int>(b.size());
  });
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()),
            (std::vector<std::string>{"fig", "pear", "kiwi", "plum", "date", "apple"}));
  list.Sort();
  EXPECT_EQ(list.First(), "apple");
  EXPECT_EQ(list.Last(), "plum");
}

TEST(List, InconsistentComparerGivesAPermutation) {
  TList<int> list;
  for (int i = 0; i < 1000; ++i) list.Add(i);
  std::mt19937 rng(7);
  // Answers of -1, 0 or 1 at random break the strict weak ordering that std::sort requires, where
  // the behaviour would be undefined. No order is expected here, just that each of the 1000 values
  // is still present once.
  list.Sort([&rng](const int&, const int&) { return static_cast<int>(rng() % 3) - 1; });
  std::vector<int> sorted = Items(list);
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(sorted[static_cast<size_t>(i)], i);
}

TEST(ObjectList, OwningListFreesWhatLeavesIt) {
  int alive = 0;
  {
    TObjectList<TTracked> list;
    for (int i = 0; i < 5; ++i) list.Add(std::make_unique<TTracked>(i, &alive));
    EXPECT_EQ(alive, 5);
    list.Delete(0);
    EXPECT_EQ(alive, 4);
    // Remove frees the object holding 1, leaving 2, 3 and 4. SetItem then frees 2 in exchange for
    // 9, so the count stays at 3.
    EXPECT_EQ(list.Remove(list[0]), 0);
    EXPECT_EQ(alive, 3);
    list.SetItem(0, std::make_unique<TTracked>(9, &alive));
    EXPECT_EQ(alive, 3);
    EXPECT_EQ(list[0]->Value, 9);
    std::unique_ptr<TTracked> taken = list.Extract(list[1]);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->Value, 3);
    EXPECT_EQ(list.GetCount(), 2);
    // The list holds two objects and taken the third. Extract passes ownership on, so the object
    // is freed by reset and not by the list.
    EXPECT_EQ(alive, 3);
    taken.reset();
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
}

TEST(ObjectList, NonOwningListOnlyRefers) {
  int alive = 0;
  std::vector<std::unique_ptr<TTracked>> store;
  for (int i = 0; i < 3; ++i) store.push_back(std::make_unique<TTracked>(i, &alive));
  {
    TObjectList<TTracked> list(false);
    for (auto& p : store) list.Add(p.get());
    list.Delete(0);
    list.Remove(store[1].get());
    // A non-owning list has no ownership to pass on, so Extract removes the entry and returns
    // null.
    EXPECT_EQ(list.Extract(store[2].get()), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    list.Add(store[0].get());
    list.Clear();
    // One pointer is left in the list on purpose, so its destructor is tested as well as Clear.
    list.Add(store[1].get());
  }
  EXPECT_EQ(alive, 3);
}

TEST(ObjectList, ChecksIndicesAndSorts) {
  int alive = 0;
  TObjectList<TTracked> list;
  for (int v : {3, 1, 2}) list.Add(std::make_unique<TTracked>(v, &alive));
  ExpectIndexError([&] { list.GetItem(3); }, 3);
  ExpectIndexError([&] { list.Delete(-1); }, -1);
  ExpectIndexError([&] { list.Insert(4, std::make_unique<TTracked>(0, &alive)); }, 4);
  EXPECT_EQ(alive, 3);  // the refused object was freed with its unique_ptr
  list.Sort([](const TTracked* a, const TTracked* b) { return a->Value - b->Value; });
  std::vector<int> values;
  for (TTracked* t : list) values.push_back(t->Value);
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));
  list.Exchange(0, 2);
  list.Move(0, 1);  // 3 2 1 -> 2 3 1
  EXPECT_EQ(list[0]->Value, 2);
  EXPECT_EQ(list[1]->Value, 3);
  EXPECT_EQ(list.IndexOf(list[2]), 2);
  EXPECT_EQ(list.IndexOf(nullptr), -1);
}
