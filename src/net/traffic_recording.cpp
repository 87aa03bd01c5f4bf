#include "net/traffic_recording.h"

#include "core/debug_log.h"
#include "core/errors.h"

namespace corvane {

void TrafficRecording::RecordOpen() {
  text_.Clear();
  RecordClose();
  if (!file_path_.empty()) IgnoreError(FileOpenWriteA(file_, file_path_));
}

void TrafficRecording::RecordData(TrafficDirection direction, ByteView bytes) {
  if (!file_.is_open() && !keeps_text_) return;

  Str command =
      direction == TrafficDirection::kReceived ? "\r\nsend -nonewline \"" : "\r\nexpect -exact \"";
  RecordWriteEscaped(command, bytes);
  command.Append("\"\r\n");

  IgnoreError(FileWrite(file_, command));
  if (keeps_text_) text_.Append(command);
}

}  // namespace corvane
