// TZKOwnedVector: owned objects in order, such as the items of a document
// data.
//
// A vector of unique pointers that keeps one item in place, without a heap
// block: most table cells hold a single text item, and a generated table has
// many cells. From the second item on, the items live in a heap block that
// grows by doubling. The object is 16 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace zk {

template <class T>
class TZKOwnedVector {
 public:
  using value_type = std::unique_ptr<T>;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  TZKOwnedVector() noexcept {}
  TZKOwnedVector(const TZKOwnedVector&) = delete;
  TZKOwnedVector& operator=(const TZKOwnedVector&) = delete;
  TZKOwnedVector(TZKOwnedVector&& O) noexcept { Take(O); }
  TZKOwnedVector& operator=(TZKOwnedVector&& O) noexcept {
    if (this != &O) {
      Release();
      Take(O);
    }
    return *this;
  }
  ~TZKOwnedVector() { Release(); }

  size_t size() const noexcept { return FSize; }
  bool empty() const noexcept { return FSize == 0; }
  value_type* data() noexcept { return FCap > 1 ? FHeap : InPlace(); }
  const value_type* data() const noexcept { return FCap > 1 ? FHeap : InPlace(); }
  iterator begin() noexcept { return data(); }
  iterator end() noexcept { return data() + FSize; }
  const_iterator begin() const noexcept { return data(); }
  const_iterator end() const noexcept { return data() + FSize; }
  value_type& operator[](size_t I) noexcept { return data()[I]; }
  const value_type& operator[](size_t I) const noexcept { return data()[I]; }
  value_type& front() noexcept { return data()[0]; }
  const value_type& front() const noexcept { return data()[0]; }
  value_type& back() noexcept { return data()[FSize - 1]; }
  const value_type& back() const noexcept { return data()[FSize - 1]; }

  void push_back(value_type&& V) {
    if (FSize == FCap) Grow(FSize + 1);
    new (data() + FSize) value_type(std::move(V));
    ++FSize;
  }
  // Inserts V before Pos (begin() .. end()); answers the new element.
  iterator insert(const_iterator Pos, value_type&& V) {
    const size_t at = static_cast<size_t>(Pos - data());
    if (FSize == FCap) Grow(FSize + 1);
    value_type* d = data();
    if (at == FSize) {
      new (d + FSize) value_type(std::move(V));
    } else {
      new (d + FSize) value_type(std::move(d[FSize - 1]));
      for (size_t i = FSize - 1; i > at; --i) d[i] = std::move(d[i - 1]);
      d[at] = std::move(V);
    }
    ++FSize;
    return d + at;
  }
  void pop_back() noexcept {
    --FSize;
    data()[FSize].~value_type();
  }
  // Removes [First, Last); the removed items are freed.
  void erase(const_iterator First, const_iterator Last) noexcept {
    value_type* d = data();
    const size_t from = static_cast<size_t>(First - d), to = static_cast<size_t>(Last - d);
    if (from >= to) return;
    for (size_t i = to; i < FSize; ++i) d[from + i - to] = std::move(d[i]);
    const size_t newSize = FSize - (to - from);
    while (FSize > newSize) pop_back();
  }
  void erase(const_iterator Pos) noexcept { erase(Pos, Pos + 1); }
  // Frees every item; the heap block is kept.
  void clear() noexcept {
    while (FSize > 0) pop_back();
  }
  void reserve(size_t N) {
    if (N > FCap) Grow(N);
  }

 private:
  value_type* InPlace() noexcept { return std::launder(reinterpret_cast<value_type*>(FOne)); }
  const value_type* InPlace() const noexcept { return std::launder(reinterpret_cast<const value_type*>(FOne)); }
  void Grow(size_t Need) {
    size_t cap = FCap < 2 ? 2 : size_t(FCap) * 2;
    if (cap < Need) cap = Need;
    auto* block = static_cast<value_type*>(::operator new(cap * sizeof(value_type)));
    value_type* d = data();
    for (size_t i = 0; i < FSize; ++i) {
      new (block + i) value_type(std::move(d[i]));
      d[i].~value_type();
    }
    if (FCap > 1) ::operator delete(FHeap);
    FHeap = block;
    FCap = static_cast<uint32_t>(cap);
  }
  void Release() noexcept {
    clear();
    if (FCap > 1) ::operator delete(FHeap);
    FCap = 1;
  }
  // Takes O's items; O is left empty (this is empty on entry).
  void Take(TZKOwnedVector& O) noexcept {
    if (O.FCap > 1) {
      FHeap = O.FHeap;
      FCap = O.FCap;
      FSize = O.FSize;
      O.FCap = 1;
      O.FSize = 0;
    } else {
      FCap = 1;
      FSize = O.FSize;
      if (O.FSize == 1) {
        new (InPlace()) value_type(std::move(*O.InPlace()));
        O.pop_back();
      }
    }
  }

  // One item in place while the capacity is 1, else the heap block.
  union {
    value_type* FHeap;
    alignas(value_type) unsigned char FOne[sizeof(value_type)];
  };
  uint32_t FSize = 0;
  uint32_t FCap = 1;
};

}  // namespace zk
