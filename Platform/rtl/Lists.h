// Generic lists: TList<T> holds values, TObjectList<T> holds objects and
// (by default) owns them. Every index is checked: a bad one raises EListError
// "List index out of bounds (%d)".
//
// Sorting is a stable merge sort that stays within the list whatever the
// comparer answers, so an inconsistent comparer gives some order but never
// undefined behaviour.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "rtl/Exceptions.h"

namespace zk {

// Raises EListError "List index out of bounds (<Index>)".
[[noreturn]] void RaiseListIndexError(int Index);

// Stable bottom-up merge sort of Items. Less(a, b) is true when a must come
// before b. Only indices inside Items are ever touched.
template <class T, class LessFn>
void StableMergeSort(std::vector<T>& Items, LessFn Less) {
  const size_t n = Items.size();
  if (n < 2) return;
  std::vector<T> buffer(n);
  std::vector<T>* from = &Items;
  std::vector<T>* to = &buffer;
  for (size_t width = 1; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        // Take from the right run only when it is strictly smaller: stable.
        if (Less((*from)[j], (*from)[i])) (*to)[k++] = std::move((*from)[j++]);
        else (*to)[k++] = std::move((*from)[i++]);
      }
      while (i < mid) (*to)[k++] = std::move((*from)[i++]);
      while (j < hi) (*to)[k++] = std::move((*from)[j++]);
    }
    std::swap(from, to);
  }
  if (from != &Items) Items = std::move(*from);
}

// A list of values.
template <class T>
class TList {
 public:
  // Comparer of Sort: negative when A comes before B, 0 when equal, positive after.
  using TComparison = std::function<int(const T& A, const T& B)>;

  TList() = default;
  TList(std::initializer_list<T> Init) : FItems(Init) {}

  int GetCount() const { return static_cast<int>(FItems.size()); }
  int Count() const { return GetCount(); }
  bool IsEmpty() const { return FItems.empty(); }

  const T& GetItem(int Index) const { Check(Index); return FItems[static_cast<size_t>(Index)]; }
  void SetItem(int Index, T Value) { Check(Index); FItems[static_cast<size_t>(Index)] = std::move(Value); }
  const T& operator[](int Index) const { return GetItem(Index); }
  T& operator[](int Index) { Check(Index); return FItems[static_cast<size_t>(Index)]; }
  const T& First() const { return GetItem(0); }
  const T& Last() const { return GetItem(GetCount() - 1); }

  // Appends Value; returns its index.
  int Add(T Value) { FItems.push_back(std::move(Value)); return GetCount() - 1; }
  // Inserts before Index; Index may equal Count (append).
  void Insert(int Index, T Value) {
    if (Index < 0 || Index > GetCount()) RaiseListIndexError(Index);
    FItems.insert(FItems.begin() + Index, std::move(Value));
  }
  void Delete(int Index) { Check(Index); FItems.erase(FItems.begin() + Index); }
  // Removes the first item equal to Value; returns its former index or -1.
  int Remove(const T& Value) {
    int i = IndexOf(Value);
    if (i >= 0) Delete(i);
    return i;
  }
  // Removes the first item equal to Value and returns it; a default value when absent.
  T Extract(const T& Value) {
    int i = IndexOf(Value);
    if (i < 0) return T();
    T v = std::move(FItems[static_cast<size_t>(i)]);
    FItems.erase(FItems.begin() + i);
    return v;
  }
  int IndexOf(const T& Value) const {
    auto it = std::find(FItems.begin(), FItems.end(), Value);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
  }
  bool Contains(const T& Value) const { return IndexOf(Value) >= 0; }
  void Clear() { FItems.clear(); }
  void Exchange(int Index1, int Index2) {
    Check(Index1);
    Check(Index2);
    std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
  }
  // Moves the item at CurIndex so that it ends up at NewIndex.
  void Move(int CurIndex, int NewIndex) {
    Check(CurIndex);
    Check(NewIndex);
    if (CurIndex == NewIndex) return;
    T v = std::move(FItems[static_cast<size_t>(CurIndex)]);
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, std::move(v));
  }
  // Sorts by operator<, or by a comparer; stable.
  void Sort() { StableMergeSort(FItems, [](const T& a, const T& b) { return a < b; }); }
  void Sort(const TComparison& Compare) {
    StableMergeSort(FItems, [&Compare](const T& a, const T& b) { return Compare(a, b) < 0; });
  }

  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }
  auto begin() { return FItems.begin(); }
  auto end() { return FItems.end(); }

 private:
  void Check(int Index) const {
    if (Index < 0 || Index >= GetCount()) RaiseListIndexError(Index);
  }
  std::vector<T> FItems;
};

// A list of objects. When OwnsObjects is true (the default) the list frees an
// object when it is deleted, removed or replaced, when the list is cleared and
// when the list is destroyed; otherwise it only refers to them. The flag is
// read at the moment an item leaves the list. An owning list must hold each
// object once.
template <class T>
class TObjectList {
 public:
  using TComparison = std::function<int(const T* A, const T* B)>;

  explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
  TObjectList(const TObjectList&) = delete;
  TObjectList& operator=(const TObjectList&) = delete;
  ~TObjectList() { Clear(); }

  bool GetOwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

  int GetCount() const { return static_cast<int>(FItems.size()); }
  int Count() const { return GetCount(); }
  bool IsEmpty() const { return FItems.empty(); }

  T* GetItem(int Index) const { Check(Index); return FItems[static_cast<size_t>(Index)].get(); }
  // Replaces the object at Index; the old one is freed when the list owns it.
  void SetItem(int Index, std::unique_ptr<T> Item) {
    Check(Index);
    auto& slot = FItems[static_cast<size_t>(Index)];
    if (slot.get() == Item.get()) { Item.release(); return; }
    std::unique_ptr<T> old = std::move(slot);
    slot = std::move(Item);
    Drop(std::move(old));
  }
  T* operator[](int Index) const { return GetItem(Index); }
  T* First() const { return GetItem(0); }
  T* Last() const { return GetItem(GetCount() - 1); }

  // Appends an object; returns its index. A raw pointer is taken over when the
  // list owns its objects and only referred to otherwise.
  int Add(std::unique_ptr<T> Item) { FItems.push_back(std::move(Item)); return GetCount() - 1; }
  int Add(T* Item) {
    FItems.reserve(FItems.size() + 1);  // the only step that can fail comes first
    return Add(std::unique_ptr<T>(Item));
  }
  void Insert(int Index, std::unique_ptr<T> Item) {
    if (Index < 0 || Index > GetCount()) RaiseListIndexError(Index);
    FItems.insert(FItems.begin() + Index, std::move(Item));
  }
  void Insert(int Index, T* Item) {
    if (Index < 0 || Index > GetCount()) RaiseListIndexError(Index);
    FItems.reserve(FItems.size() + 1);
    Insert(Index, std::unique_ptr<T>(Item));
  }
  void Delete(int Index) {
    Check(Index);
    std::unique_ptr<T> item = std::move(FItems[static_cast<size_t>(Index)]);
    FItems.erase(FItems.begin() + Index);
    Drop(std::move(item));
  }
  // Removes the first occurrence of Item (freeing it when owned); returns its
  // former index or -1.
  int Remove(const T* Item) {
    int i = IndexOf(Item);
    if (i >= 0) Delete(i);
    return i;
  }
  // Takes Item out of the list without freeing it. From an owning list the
  // result owns the object; from a non-owning list the result is empty (the
  // list never owned it). Absent items give an empty result.
  std::unique_ptr<T> Extract(const T* Item) {
    int i = IndexOf(Item);
    if (i < 0) return nullptr;
    std::unique_ptr<T> item = std::move(FItems[static_cast<size_t>(i)]);
    FItems.erase(FItems.begin() + i);
    if (!FOwnsObjects) { item.release(); return nullptr; }
    return item;
  }
  int IndexOf(const T* Item) const {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i].get() == Item) return static_cast<int>(i);
    return -1;
  }
  bool Contains(const T* Item) const { return IndexOf(Item) >= 0; }
  void Clear() {
    // Free last first, each after it has left the list, so that a destructor
    // that looks at the list sees only live objects.
    while (!FItems.empty()) {
      std::unique_ptr<T> item = std::move(FItems.back());
      FItems.pop_back();
      Drop(std::move(item));
    }
  }
  void Exchange(int Index1, int Index2) {
    Check(Index1);
    Check(Index2);
    std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
  }
  void Move(int CurIndex, int NewIndex) {
    Check(CurIndex);
    Check(NewIndex);
    if (CurIndex == NewIndex) return;
    std::unique_ptr<T> v = std::move(FItems[static_cast<size_t>(CurIndex)]);
    FItems.erase(FItems.begin() + CurIndex);
    FItems.insert(FItems.begin() + NewIndex, std::move(v));
  }
  void Sort(const TComparison& Compare) {
    StableMergeSort(FItems, [&Compare](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
      return Compare(a.get(), b.get()) < 0;
    });
  }

  // Iteration yields T*.
  class const_iterator {
   public:
    explicit const_iterator(typename std::vector<std::unique_ptr<T>>::const_iterator It) : FIt(It) {}
    T* operator*() const { return FIt->get(); }
    const_iterator& operator++() { ++FIt; return *this; }
    bool operator==(const const_iterator& O) const { return FIt == O.FIt; }
    bool operator!=(const const_iterator& O) const { return FIt != O.FIt; }

   private:
    typename std::vector<std::unique_ptr<T>>::const_iterator FIt;
  };
  const_iterator begin() const { return const_iterator(FItems.begin()); }
  const_iterator end() const { return const_iterator(FItems.end()); }

 private:
  void Check(int Index) const {
    if (Index < 0 || Index >= GetCount()) RaiseListIndexError(Index);
  }
  // Frees an object that left the list, or lets go of it when not owned.
  void Drop(std::unique_ptr<T> Item) {
    if (!FOwnsObjects) Item.release();
  }

  std::vector<std::unique_ptr<T>> FItems;
  bool FOwnsObjects;
};

}  // namespace zk
