#pragma once

#include "core/error_text.h"
#include "core/errors.h"
#include "core/str.h"

namespace corvane {

// The first of a series of failures, kept with its text while clean-ups and events run.
class FirstFailure {
 public:
  explicit operator bool() const { return code_ != kOk; }
  int code() const { return code_; }
  const Str& text() const { return text_; }

  // Does nothing for kOk, or when there has been a failure before.
  void Note(int code, const Str& text) {
    if (code == kOk || code_ != kOk) return;
    text_ = text;
    code_ = code;
  }

  // Returns the code, and puts the text back if there has been a failure.
  [[nodiscard]] int Restore(ErrorText& error) const {
    return code_ == kOk ? kOk : error.Fail(code_, text_);
  }

 private:
  int code_ = kOk;
  Str text_;
};

}  // namespace corvane
