// The 64-bit slots in which numbers and pointers cross the C interface.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text.h"

namespace corvane {

enum class ValueType { kInt, kInt64, kText, kBytes };

inline std::int64_t ToSlot(const void* pointer) { return reinterpret_cast<std::intptr_t>(pointer); }

template <typename T>
const T* PointerIn(std::int64_t slot) {
  return reinterpret_cast<const T*>(static_cast<std::intptr_t>(slot));
}

// Up to the NUL; a null pointer is the empty text.
template <typename Char = char>
std::basic_string_view<Char> TextIn(std::int64_t slot) {
  return TextOrEmpty(PointerIn<Char>(slot));
}

// A null pointer or a negative length gives nothing.
template <typename Char = char>
std::basic_string_view<Char> UnitsIn(std::int64_t slot, std::int32_t length) {
  if (slot == 0 || length < 0) return {};
  return {PointerIn<Char>(slot), static_cast<std::size_t>(length)};
}

}  // namespace corvane
