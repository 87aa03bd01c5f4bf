#pragma once

#include "core/bytes.h"
#include "core/file_wrapper.h"
#include "core/str.h"

namespace corvane {

enum class TrafficDirection { kSent, kReceived };

// A connection as a send/expect script that would play the peer's side, in a file, in memory or
// both. A file that cannot be written costs only its own copy.
class TrafficRecording {
 public:
  SmallStr& file_path() { return file_path_; }
  void set_keeps_text(bool on) { keeps_text_ = on; }
  const Str& text() const { return text_; }

  // Starts afresh, for a new connection.
  void RecordOpen();
  void RecordData(TrafficDirection direction, ByteView bytes);
  // The text stays until the next connection.
  void RecordClose() noexcept { file_.Close(); }

 private:
  SmallStr file_path_;
  FileWrapper file_;
  bool keeps_text_ = false;
  Str text_;
};

}  // namespace corvane
