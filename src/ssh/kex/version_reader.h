#pragma once

#include <cstddef>
#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "core/text.h"

namespace corvane {

// Finds the server's identification line among the lines that it begins with (RFC 4253
// section 4.2).
class VersionReader {
 public:
  // Takes bytes from the front of `input`, up to the end of the identification line. Fails with
  // kBadServerVersion when more than 1 MiB has come without one.
  [[nodiscard]] int Read(MutableBytes& input, ErrorText& error);

  bool done() const { return done_; }
  // Once it is done: the line, without its end.
  std::string_view version() const { return StrTrimTrailingCrlf(line_); }

 private:
  Str line_;
  std::size_t total_size_ = 0;
  bool done_ = false;
};

// Our own greeting from its identification line on; all of it if no line begins like one.
std::string_view SshFindVersionStart(std::string_view greeting);

// Fails with kBadServerVersion unless the line is that of a server which speaks SSH-2.
[[nodiscard]] int SshCheckVersionLine(std::string_view line, ErrorText& error);

}  // namespace corvane
