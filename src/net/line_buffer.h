#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

// Received bytes on their way up: as lines while a terminator is set, else as they came. What it
// hands out lies inside it, may be changed in place, and is valid until the next write.
class LineBuffer {
 public:
  static constexpr std::size_t kDefaultLineLength = 2048;
  static constexpr std::size_t kLongestLine = 65536;

  struct Piece {
    MutableBytes bytes;  // Without the terminator.
    bool line_complete;  // False for a part of a line that is too long.
  };

  std::size_t max_line_length() const { return max_line_length_; }
  void SetMaxLineLength(std::size_t length);

  // The empty terminator is none.
  const SmallStr& eol() const { return eol_; }
  void SetEol(std::string_view eol) { eol_ = eol; }

  // While on, a line ends at CR, at LF, or at the two in either order.
  bool split_crlf() const { return split_crlf_; }
  void SetSplitCrLf(bool on);

  bool empty() const { return start_ == end_; }
  void Clear() noexcept;

  // Room to receive into, of which Commit then takes the first `count` bytes. It is large whatever
  // the line length, because every call to the socket is costly.
  MutableBytes GetWriteSpace();
  void Commit(std::size_t count) { end_ += count; }
  // Appends bytes from elsewhere, however many.
  void Put(ByteView bytes);

  // The next line, or the front of one that is too long; without a terminator, everything.
  std::optional<Piece> TakeLine();
  // Everything, complete or not.
  MutableBytes TakeChunk() { return Take(end_ - start_); }

  // For a reader that finds its own end: it looks at everything, and takes what is its own.
  std::string_view Buffered() const { return storage_.view().substr(start_, end_ - start_); }
  MutableBytes Take(std::size_t count);

 private:
  std::optional<MutableBytes> TakeTerminatedLine();
  std::optional<MutableBytes> TakeLineSplitCrLf();
  void Compact();

  Str storage_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  std::size_t max_line_length_ = kDefaultLineLength;
  SmallStr eol_;
  bool split_crlf_ = false;
  std::optional<char> pending_partner_;  // The other half of a line end that may still come.
};

}  // namespace corvane
