#pragma once

#include <cstddef>
#include <list>

namespace corvane {

// A list that keeps what is erased from it and hands it out again, the latest first. Once it has
// been at its longest it allocates nothing, and neither do the buffers inside its elements.
// Elements never move.
template <typename T>
class RecyclingList {
 public:
  using Iterator = typename std::list<T>::iterator;

  bool empty() const { return used_.empty(); }
  std::size_t size() const { return used_.size(); }
  Iterator begin() { return used_.begin(); }
  Iterator end() { return used_.end(); }
  auto begin() const { return used_.begin(); }
  auto end() const { return used_.end(); }
  const T& front() const { return used_.front(); }
  const T& back() const { return used_.back(); }

  // The new element is as its last user left it.
  Iterator Insert(Iterator before) {
    if (spare_.empty()) spare_.emplace_front();
    const auto element = spare_.begin();
    used_.splice(before, spare_, element);
    return element;
  }
  Iterator Append() { return Insert(end()); }

  void Erase(Iterator element) noexcept { spare_.splice(spare_.begin(), used_, element); }

  void FreeSpares() noexcept { spare_.clear(); }

 private:
  std::list<T> used_;
  std::list<T> spare_;
};

}  // namespace corvane
