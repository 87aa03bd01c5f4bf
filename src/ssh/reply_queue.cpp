/*
 * Stores unhandled messages in order of arrival until someone waiting for a reply takes one.
 */
#include "ssh/reply_queue.h"

#include <algorithm>
#include <utility>

namespace corvane {
namespace {

bool IsReply(const WireBuffer& message) {
  const int number = WireBufPeekFirstByte(message);
  return number == SSH_MSG_SERVICE_ACCEPT || number == SSH_MSG_CHANNEL_SUCCESS ||
         number == SSH_MSG_CHANNEL_FAILURE ||
         (number >= SSH_MSG_USERAUTH_REQUEST && number < SSH_MSG_GLOBAL_REQUEST);
}

}  // namespace

void ReplyQueue::Push(ByteView message) {
  messages_.emplace_back(message.text());
  if (messages_.size() <= kCapacity) return;
  // The new message is already in the queue, so it is the one dropped when it is no reply and all
  // the others are.
  const auto unasked = std::ranges::find_if_not(messages_, IsReply);
  messages_.erase(unasked != messages_.end() ? unasked : messages_.begin());
}

bool ReplyQueue::Take(std::span<const SshMessageNumber> accepted, WireBuffer& message) {
  for (; !messages_.empty(); messages_.pop_front()) {
    const int number = WireBufPeekFirstByte(messages_.front());
    if (accepted.empty() || std::ranges::count(accepted, number) > 0) {
      // Later messages stay queued, while those passed over on the way here are gone.
      message = std::move(messages_.front());
      messages_.pop_front();
      return true;
    }
  }
  return false;
}

}  // namespace corvane
