#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/str.h"

namespace corvane {

using StrList = std::vector<SmallStr>;

// Appends an item. One of 16 MiB or more counts as running out of memory.
void StrListAdd(StrList& list, std::string_view item);

// Item `index`, or the empty text when there is none.
std::string_view StrListGet(const StrList& list, std::int64_t index);

// Whether an item equals the text, both read as C texts, up to their first NUL.
bool StrListContains(const StrList& list, std::string_view item);

Str StrListJoinComma(const StrList& list);

// The pieces between separators. An empty first or last piece is dropped; inner ones are kept.
// The last piece is read as a C text, up to its first NUL.
StrList StrListSplit(std::string_view text, char separator);
inline StrList StrListSplitComma(std::string_view text) { return StrListSplit(text, ','); }

// The pieces between commas that are not empty, and one empty item after a text that ends in
// several commas.
StrList StrListTokenize(std::string_view text);

// Cuts a text, which must outlive it, at any of a set of delimiters.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text, std::string_view delimiters = " \r\n\t")
      : rest_(text), delimiters_(delimiters) {}

  bool at_end() const { return rest_.empty(); }

  // The next token that is not empty, or the empty text when there is no more.
  std::string_view Next();

 private:
  std::string_view rest_;
  std::string_view delimiters_;
};

}  // namespace corvane
