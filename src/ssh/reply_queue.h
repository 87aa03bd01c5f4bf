#pragma once

#include <cstddef>
#include <span>

#include "core/bytes.h"
#include "core/wire_buffer.h"
#include "ssh/messages.h"

namespace corvane {

// The messages that no handler took, for whoever waits for a reply. When it is full it forgets the
// oldest, and first those that answer no request.
class ReplyQueue {
 public:
  static constexpr std::size_t kCapacity = 32;

  void Push(ByteView message);

  // Takes the first message that has one of these numbers, or with none given any, and drops those
  // before it. Returns false, and is empty, if there is none.
  bool Take(std::span<const SshMessageNumber> accepted, WireBuffer& message);

  void Clear() { messages_.clear(); }

 private:
  WireBufferQueue messages_;
};

}  // namespace corvane
