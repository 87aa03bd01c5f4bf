// One zlib stream over all the messages of a direction (RFC 4253 section 6.2). A stream begins with
// its first message, and ends when the object is replaced or restarted.

#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"

struct z_stream_s;  // NOLINT(readability-identifier-naming): it is zlib's.

namespace corvane {

// A message in pieces, so that nobody has to join a header and its data beforehand.
using MessagePieces = std::initializer_list<ByteView>;

// Appends the pieces to `out`, one after the other.
inline void AppendPieces(Str& out, MessagePieces message) {
  for (const ByteView piece : message) out.AppendBytes(piece);
}

class Deflater {
 public:
  // Appends the compressed message to `out`.
  [[nodiscard]] int Compress(MessagePieces message, Str& out, ErrorText& error);

 private:
  struct End {
    void operator()(z_stream_s* stream) const noexcept;
  };

  std::unique_ptr<z_stream_s, End> stream_;
};

class Inflater {
 public:
  // `message` lasts until the next call. One of more than `max_size` bytes fails. The zlib header
  // of the first stream is checked here, to say what is wrong with a server that does not speak
  // zlib at all; zlib checks the header of every stream anyway.
  [[nodiscard]] int Decompress(ByteView payload, std::size_t max_size, ByteView& message,
                               ErrorText& error);

  // Ends the stream. The next message begins another.
  void Restart() { stream_.reset(); }
  // Makes the first stream that of all the inflaters which share `checked`. It must outlive this.
  void ShareHeaderCheck(bool& checked) { shared_header_checked_ = &checked; }

 private:
  bool& header_checked() {
    return shared_header_checked_ != nullptr ? *shared_header_checked_ : header_checked_;
  }

  struct End {
    void operator()(z_stream_s* stream) const noexcept;
  };

  std::unique_ptr<z_stream_s, End> stream_;
  bool header_checked_ = false;
  bool* shared_header_checked_ = nullptr;
  Str buffer_;
};

}  // namespace corvane
