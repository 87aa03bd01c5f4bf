#pragma once

#include <deque>
#include <utility>

#include "core/str.h"
#include "core/str_cat.h"

namespace corvane {

// The texts that are on their way to OnStatusText. The host may call anything from that event, so
// the protocol code only notes them here, and the transport raises them when all is in order again.
class StatusQueue {
 public:
  struct Line {
    Str text;
    bool for_debug_log = false;
  };

  template <typename... Pieces>
  void Add(const Pieces&... pieces) {
    lines_.push_back({.text = StrCat(pieces...)});
  }
  void AddPacketLog(Str text) {
    lines_.push_back({.text = std::move(text), .for_debug_log = true});
  }

  bool empty() const { return lines_.empty(); }

  Line Take() {
    Line line = std::move(lines_.front());
    lines_.pop_front();
    return line;
  }

 private:
  std::deque<Line> lines_;
};

}  // namespace corvane
