#include "ssh/ssh_channel.h"

#include <algorithm>
#include <utility>

#include "core/errors.h"
#include "core/str_cat.h"

namespace corvane {
namespace {

// Some servers count a packet's own fields toward the maximum that they announce.
constexpr std::int64_t kPacketAllowance = 48;

// Servers need not take packets of any size, whatever they announce, and none takes larger ones.
constexpr std::int64_t kLargestChunk = 255 * 1024;

}  // namespace

void WriteChannelEnd(WireBuffer& message, const ChannelEnd& end) {
  WireBufWriteUint32(message, end.id);
  WireBufWriteUint32(message, static_cast<std::uint32_t>(end.window));
  WireBufWriteUint32(message, end.max_packet);
}

int ReadChannelEnd(WireReader& fields, ChannelEnd& end) {
  std::uint32_t window = 0;
  RETURN_IF_ERROR(WireBufReadUint32(fields, end.id));
  RETURN_IF_ERROR(WireBufReadUint32(fields, window));
  end.window = window;
  return WireBufReadUint32(fields, end.max_packet);
}

void RecordCutter::Append(ByteView data) {
  if (taken_ > 0) buffer_.RemovePrefix(std::exchange(taken_, 0));
  buffer_.AppendBytes(data);
}

bool RecordCutter::Take(Str& record) {
  const std::string_view rest = buffer_.view().substr(taken_);
  const std::size_t size = length_ > 0 ? static_cast<std::size_t>(length_) : rest.size();
  if (rest.empty() || rest.size() < size) return false;
  record = rest.substr(0, size);
  taken_ += size;
  return true;
}

Str SshChannel::id_text() const { return StrCat(local.id); }

WireBuffer ChannelMessageBegin(SshMessageNumber number, const SshChannel& channel) {
  WireBuffer message = SshPacketBegin(number);
  WireBufWriteUint32(message, channel.remote.id);
  return message;
}

std::size_t SshChannelSendSize(const SshChannel& channel, std::size_t wanted,
                               std::int32_t own_max_packet) {
  std::int64_t max_packet = channel.remote.max_packet;
  if (max_packet <= kPacketAllowance) max_packet = own_max_packet;
  const std::int64_t limit = std::min(max_packet - kPacketAllowance, channel.remote.window);
  return std::min<std::size_t>(wanted, std::clamp<std::int64_t>(limit, 0, kLargestChunk));
}

SshChannelPtr SshChannelList::Add(std::string_view type, const ChannelEnd& local) {
  auto channel = std::make_shared<SshChannel>();
  channel->type = type;
  channel->local = local;
  channels_.insert(channels_.begin(), channel);
  return channel;
}

void SshChannelList::Remove(const SshChannel& channel) {
  std::erase_if(channels_, [&](const SshChannelPtr& listed) { return listed.get() == &channel; });
}

void SshChannelList::Clear() noexcept {
  for (const SshChannelPtr& channel : channels_) channel->state = SshChannel::State::kClosed;
  channels_.clear();
}

SshChannelPtr SshChannelList::Find(std::uint32_t local_id) const {
  const auto found = std::ranges::find_if(
      channels_, [&](const SshChannelPtr& channel) { return channel->local.id == local_id; });
  return found != channels_.end() ? *found : nullptr;
}

SshChannelPtr SshChannelList::Find(std::string_view id_text) const {
  SshChannelPtr channel = Find(static_cast<std::uint32_t>(ParseInt(id_text)));
  return channel && channel->id_text() == id_text ? channel : nullptr;
}

}  // namespace corvane
