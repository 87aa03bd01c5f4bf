#pragma once

#include <cstdint>

#include "core/str.h"
#include "core/str_cat.h"
#include "platform/system.h"

namespace corvane {

// Where a failure leaves its words while its code is passed up. A helper that has something to
// say takes one by reference.
class ErrorText {
 public:
  const Str& text() const { return text_; }
  bool empty() const { return text_.empty(); }
  void Clear() { text_.Clear(); }

  // The pieces are those of StrCat, and may include the present text.
  template <typename... Pieces>
  void Set(const Pieces&... pieces) {
    text_ = StrCat(pieces...);
  }

  // Sets the text and returns the code.
  template <typename... Pieces>
  [[nodiscard]] int Fail(int code, const Pieces&... pieces) {
    Set(pieces...);
    return code;
  }

 private:
  Str text_;
};

// Pieces for an error text: "0x5", " (error 0x5)." and ": 0x5". Take them right after the call
// that failed.
Str ErrorCodeHex(std::uint32_t code);
Str LastErrorParen(std::uint32_t code = platform::LastSystemError());
Str LastErrorColon(std::uint32_t code = platform::LastSystemError());

// "[10061] Connection refused"; for any other than a socket or resolver code, "[432] (no
// description available)".
Str SocketErrorText(int code);

}  // namespace corvane
