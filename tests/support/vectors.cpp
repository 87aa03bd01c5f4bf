/*
 * Reads test vectors from a fixture of KEY = VALUE lines, and converts a value only when a test
 * asks for it. ReadVectors groups neighbouring values into a vector and AddValue stores them as
 * text, which Text, Bytes and Number then look up. Faults in a vector go through Reject, whose
 * message names the file and the line where that vector starts.
 */
#include "support/vectors.h"

#include <algorithm>
#include <charconv>
#include <sstream>
#include <stdexcept>

#include "core/hex.h"
#include "core/text.h"
#include "support/files.h"

namespace corvane::test {
namespace {

[[noreturn]] void Reject(const TestVector& vector, std::string_view key, const char* fault) {
  throw std::runtime_error(vector.where + ": " + std::string(key) + " " + fault);
}

void AddValue(TestVector& vector, std::string_view line) {
  const std::size_t equals = line.find('=');
  const std::string_view key = StrTrim(line.substr(0, equals));
  // A line without an equals sign is a key with an empty value.
  const std::string_view value = equals == line.npos ? "" : StrTrim(line.substr(equals + 1));
  if (!vector.values.emplace(key, value).second) Reject(vector, key, "is given twice");
}

}  // namespace

const std::string& TestVector::Text(std::string_view key) const {
  const auto found = values.find(key);
  if (found == values.end()) Reject(*this, key, "is missing");
  return found->second;
}

Str TestVector::Bytes(std::string_view key) const {
  const std::string_view text = Text(key);
  // The length check keeps a lone quotation mark from counting as both the opening and the closing
  // one. What stands between the quotes is taken as it is, without escapes.
  if (text.size() >= 2 && text.starts_with('"') && text.ends_with('"')) {
    return Str(text.substr(1, text.size() - 2));
  }
  if (text.size() % 2 != 0 || !std::ranges::all_of(text, IsHexDigit)) {
    Reject(*this, key, "is not hexadecimal");
  }
  return FromHex(text);
}

std::int64_t TestVector::Number(std::string_view key) const {
  const std::string& text = Text(key);
  const char* const end = text.data() + text.size();
  std::int64_t number = 0;
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  // The whole text must be used up: "12x" stops at the x and is refused, as is "0x10", which stops
  // after the 0.
  if (error != std::errc() || stop != end) Reject(*this, key, "is not a number");
  return number;
}

std::vector<TestVector> ReadVectors(std::string_view fixture) {
  const std::string name(fixture);
  std::istringstream file(ReadFile(FixturePath(name)));
  std::vector<TestVector> vectors;
  std::string section;
  bool in_vector = false;
  int line_number = 0;
  for (std::string raw; std::getline(file, raw);) {
    ++line_number;
    const std::string_view line = StrTrim(raw);
    // Leaves in_vector as it is, so a comment between two values does not split their vector.
    if (line.starts_with('#')) continue;
    // Drops the brackets, "[AES]" to "AES". The name holds for the vectors that follow until the
    // next heading.
    if (line.starts_with('[')) section = line.substr(1, line.size() - 2);

    const bool is_value = !line.empty() && !line.starts_with('[');
    // The first value after a blank line, a heading or the start of the file opens a new vector.
    if (is_value && !in_vector)
      vectors.push_back({name + ":" + std::to_string(line_number), section});
    if (is_value) AddValue(vectors.back(), line);
    in_vector = is_value;
  }
  if (vectors.empty()) throw std::runtime_error(name + " holds no vectors");
  return vectors;
}

}  // namespace corvane::test
