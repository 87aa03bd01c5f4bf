#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"
#include "core/str_list.h"

namespace corvane {

// Finds the status, the challenges and the end of one reply to CONNECT (RFC 9112). Lines end at LF,
// with or without CR. A success has no body, whatever its headers say; any other body is counted
// and dropped.
class HttpReplyParser {
 public:
  // For all of the reply but the content of its body.
  static constexpr std::size_t kMaxSize = 65536;

  enum class Progress { kGoingOn, kStatusRead, kComplete, kTooLong };

  // Takes one line or one run of the body off the front of `bytes`, or as much of it as is there.
  // After kComplete or kTooLong it must not be called again.
  Progress Read(ByteView& bytes);

  // As "HTTP/1.0 407 Who is there", and its three parts.
  const Str& status_line() const { return status_line_; }
  const Str& protocol() const { return protocol_; }
  const Str& code() const { return code_; }
  const Str& reason() const { return reason_; }
  bool is_success() const { return code_.view().starts_with('2'); }

  // The values of the Proxy-Authenticate headers.
  const StrList& challenges() const { return challenges_; }

 private:
  enum class Part { kStatusLine, kHeaders, kBody, kChunkSize, kTrailers };

  Progress SkipBody(ByteView& bytes);
  Progress OnLine(std::string_view line);
  void OnStatusLine(std::string_view line);
  void OnHeader(std::string_view line);
  Progress OnEndOfHeaders();
  void OnChunkSize(std::string_view line);

  Part part_ = Part::kStatusLine;
  std::size_t size_ = 0;
  Str line_;
  bool chunked_ = false;
  std::int64_t body_left_ = 0;  // Of the whole body, or of this chunk.

  Str status_line_;
  Str protocol_;
  Str code_;
  Str reason_;
  StrList challenges_;
};

// Takes the text before the next blank off `text`, and the blanks behind it.
std::string_view TakeWord(std::string_view& text);

}  // namespace corvane
