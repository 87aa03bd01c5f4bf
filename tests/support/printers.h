// Lets GoogleTest show the project's strings when an expectation fails.

#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

template <typename Char, std::size_t kCapacity>
void PrintTo(const BasicStr<Char, kCapacity>& text, std::ostream* out) {
  *out << testing::PrintToString(std::basic_string<Char>(text.view()));
}

inline void PrintTo(const ByteView& bytes, std::ostream* out) {
  *out << testing::PrintToString(std::string(bytes.text()));
}

}  // namespace corvane
