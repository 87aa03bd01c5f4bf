#pragma once

#include <cstddef>
#include <string_view>

#include "core/str.h"
#include "core/str_cat.h"

namespace corvane {

// Bytes for a proxy, and beside them what a log may show: the same with a star for each secret
// byte. The two are equally long, so any part of the one has its counterpart in the other.
class MaskedText {
 public:
  const Str& text() const { return text_; }
  const Str& masked() const { return masked_; }

  // The pieces are those of StrCat.
  template <typename... Pieces>
  void Append(const Pieces&... pieces) {
    StrAppend(text_, pieces...);
    StrAppend(masked_, pieces...);
  }

  void Append(const MaskedText& other) {
    text_.Append(other.text_);
    masked_.Append(other.masked_);
  }

  // For a password, and for whatever guesses at one could be tested against.
  void AppendSecret(std::string_view secret) {
    text_.Append(secret);
    masked_.Append(secret.size(), '*');
  }

  void RemovePrefix(std::size_t count) {
    text_.RemovePrefix(count);
    masked_.RemovePrefix(count);
  }

 private:
  Str text_;
  Str masked_;
};

}  // namespace corvane
