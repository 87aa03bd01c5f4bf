#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/str.h"

namespace corvane {

// A property's value or a method's argument, between the C interface and the class chain: a number,
// or a text or bytes of its own, which no event can take from under a running call.
class Value {
 public:
  Value() = default;
  Value(std::integral auto number) : number_(static_cast<std::int64_t>(number)) {}
  Value(std::string_view content) : content_(content) {}
  template <std::size_t kCapacity>
  Value(const BasicStr<char, kCapacity>& content) : content_(content.view()) {}

  // As whatever the parameter that it is passed to asks for.
  template <std::integral T>
  operator T() const {
    return static_cast<T>(number_);
  }
  operator std::string_view() const { return content_; }

 private:
  std::int64_t number_ = 0;
  Str content_;
};

}  // namespace corvane
