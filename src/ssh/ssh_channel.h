// The books that are kept on channels (RFC 4254 section 5). SshTransport sends and receives for
// them.

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/bytes.h"
#include "core/str.h"
#include "core/wire_buffer.h"
#include "ssh/messages.h"

namespace corvane {

// One side of a channel, as that side announces itself when the channel is opened.
struct ChannelEnd {
  std::uint32_t id = 0;
  std::int64_t window = 0;  // How many bytes of data may still be sent to this side.
  std::uint32_t max_packet = 0;
};

void WriteChannelEnd(WireBuffer& message, const ChannelEnd& end);
[[nodiscard]] int ReadChannelEnd(WireReader& fields, ChannelEnd& end);

// Cuts a channel's incoming data into records of the RecordLength setting.
class RecordCutter {
 public:
  // 0 or less makes whatever has arrived a record.
  std::int32_t length() const { return length_; }
  void set_length(std::int32_t length) { length_ = length; }

  void Append(ByteView data);
  // Returns false when no whole record is left.
  bool Take(Str& record);

 private:
  std::int32_t length_ = 0;
  Str buffer_;
  std::size_t taken_ = 0;
};

struct SshChannel {
  enum class State {
    kOpening,
    kOpenFailed,
    kOpen,
    kClosed,  // Our SSH_MSG_CHANNEL_CLOSE is on its way, or the connection has ended.
  };

  bool is_open() const { return state == State::kOpen; }

  // The local id in decimal: the channel's name in texts and settings.
  Str id_text() const;

  SmallStr type;
  ChannelEnd local;
  ChannelEnd remote;
  State state = State::kOpening;
  bool close_pending = false;  // It is to be closed as soon as it is open.
  RecordCutter records;
  bool delivering_records = false;
};

// Whoever uses a channel across a wait or an event holds one of these. A channel that has been
// closed, or whose connection has ended, stays valid and refuses to send.
using SshChannelPtr = std::shared_ptr<SshChannel>;

// A message for the other side of the channel, with the recipient written.
WireBuffer ChannelMessageBegin(SshMessageNumber number, const SshChannel& channel);

// How many of `wanted` bytes the next data message may carry. It is 0 when the window is used up,
// or when neither side's maximum packet leaves room for data.
std::size_t SshChannelSendSize(const SshChannel& channel, std::size_t wanted,
                               std::int32_t own_max_packet);

// The channels of one connection, the newest first.
class SshChannelList {
 public:
  // Ids are never used twice in a connection.
  std::uint32_t NextId() { return next_id_++; }

  SshChannelPtr Add(std::string_view type, const ChannelEnd& local);
  void Remove(const SshChannel& channel);
  // Leaves them all closed.
  void Clear() noexcept;

  // Null when there is no such channel.
  SshChannelPtr Find(std::uint32_t local_id) const;
  SshChannelPtr Find(std::string_view id_text) const;

  // A copy, which a loop can go through while its body opens and closes channels.
  std::vector<SshChannelPtr> Snapshot() const { return channels_; }

 private:
  std::vector<SshChannelPtr> channels_;
  std::uint32_t next_id_ = 0;
};

}  // namespace corvane
