// Files of test vectors, in the form that NIST publishes them in:
//
//   # A comment.
//   [ENCRYPT]
//
//   Key = 000102
//   Text = "abc"
//   FAIL
//
// An empty line ends a vector. A heading in brackets holds for all vectors up to the next one.

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/str.h"

namespace corvane::test {

struct TestVector {
  // A key may stand alone, as FAIL does above.
  bool Has(std::string_view key) const { return values.contains(key); }

  // These throw std::runtime_error when the key is missing or its value has another form.
  const std::string& Text(std::string_view key) const;
  // From pairs of hexadecimal digits, or from a text in double quotes.
  Str Bytes(std::string_view key) const;
  // From decimal digits.
  std::int64_t Number(std::string_view key) const;

  std::string where;    // File and line, for SCOPED_TRACE.
  std::string section;  // The last heading, without its brackets.
  std::map<std::string, std::string, std::less<>> values;
};

// Reads a file that is given relative to tests/. Throws std::runtime_error when it holds no
// vector, or a key twice in one vector, so that no test passes by checking less than it seems to.
std::vector<TestVector> ReadVectors(std::string_view fixture);

}  // namespace corvane::test
