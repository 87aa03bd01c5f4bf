#include "core/str_list.h"

#include <algorithm>
#include <new>

#include "core/text.h"

namespace corvane {
namespace {

constexpr std::size_t kMaxItemLength = 0xFFFFFF;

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
  return std::ranges::any_of(
      list, [&](std::string_view entry) { return UpToNul(entry) == UpToNul(item); });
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
  while (!text.empty()) {
    const bool is_last = text.find(separator) == std::string_view::npos;
    const std::string_view piece = TakeUntil(text, {&separator, 1});
    StrListAdd(list, is_last ? UpToNul(piece) : piece);
  }
  return list;
}

StrList StrListTokenize(std::string_view text) {
  StrList list;
  for (Tokenizer tokens(text, ","); !tokens.at_end();) StrListAdd(list, tokens.Next());
  return list;
}

std::string_view Tokenizer::Next() {
  rest_.remove_prefix(std::min(rest_.find_first_not_of(delimiters_), rest_.size()));
  return TakeUntil(rest_, delimiters_);
}

}  // namespace corvane
