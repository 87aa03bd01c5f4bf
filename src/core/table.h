// Looking up a row in a constant table. Both give the first that fits, or null.

#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>

namespace corvane {

template <typename Row, std::size_t kSize, typename Predicate>
constexpr const Row* FindRowIf(const Row (&table)[kSize], Predicate matches) {
  const Row* const row = std::ranges::find_if(table, matches);
  return row != table + kSize ? row : nullptr;
}

template <typename Row, std::size_t kSize, typename Column, typename Key>
constexpr const Row* FindRow(const Row (&table)[kSize], Column column, const Key& key) {
  return FindRowIf(table, [&](const Row& row) { return std::invoke(column, row) == key; });
}

}  // namespace corvane
