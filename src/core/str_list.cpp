#include "core/str_list.h"

#include <algorithm>
#include <new>

namespace corvane {
namespace {

constexpr std::size_t kMaxItemLength = 0xFFFFFF;

// Removes the first `length` bytes and the one after them, and returns the former.
std::string_view CutPiece(std::string_view& text, std::size_t length) {
  const std::string_view piece = text.substr(0, length);
  text.remove_prefix(std::min(piece.size() + 1, text.size()));
  return piece;
}

}  // namespace

void StrListAdd(StrList& list, std::string_view item) {
  if (item.size() > kMaxItemLength) throw std::bad_alloc();
  list.emplace_back(item);
}

std::string_view StrListGet(const StrList& list, std::int64_t index) {
  if (index < 0 || index >= std::ssize(list)) return "";
  return list[index];
}

bool StrListContains(const StrList& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

Str StrListJoinComma(const StrList& list) {
  Str joined;
  for (const SmallStr& item : list) {
    if (&item != &list.front()) joined.Append(",");
    joined.Append(item);
  }
  return joined;
}

StrList StrListSplit(std::string_view text, char separator) {
  StrList list;
  if (text.starts_with(separator)) text.remove_prefix(1);
  while (!text.empty()) StrListAdd(list, CutPiece(text, text.find(separator)));
  return list;
}

StrList StrListTokenize(std::string_view text) {
  StrList list;
  for (Tokenizer tokens(text, ","); !tokens.at_end();) StrListAdd(list, tokens.Next());
  return list;
}

std::string_view Tokenizer::Next() {
  rest_.remove_prefix(std::min(rest_.find_first_not_of(delimiters_), rest_.size()));
  return CutPiece(rest_, rest_.find_first_of(delimiters_));
}

}  // namespace corvane
