#pragma once

#include <cstddef>
#include <optional>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/errors.h"
#include "core/str.h"
#include "ssh/packet/compression.h"
#include "ssh/packet/packet_protection.h"

namespace corvane {

// Turns a stream of bytes, cut anywhere, back into messages. After a failure it cannot go on.
class PacketOpener {
 public:
  // These take effect with the next packet. SetKeys ends the view of the last message.
  [[nodiscard]] int SetKeys(const PacketKeys& keys, ErrorText& error);
  void NoteAuthenticated() { protection_.NoteAuthenticated(); }
  // As Inflater::ShareHeaderCheck.
  void ShareZlibHeaderCheck(bool& checked) { inflater_.ShareHeaderCheck(checked); }

  // Makes room for the data messages of a channel that has announced this maximum packet.
  void AllowChannelPackets(std::size_t max_packet);

  // Takes the bytes of at most one packet from the front of `input`. If that completes the packet,
  // `message` is its payload until the next call; else it is empty, and `input` is used up. What is
  // left in `input` has to be passed, as it is, to the next call.
  //
  // A packet that lies whole in `input` is decrypted there. Only one that is cut is copied. Behind
  // a data message, which changes nothing for the packets after it, the next packet may be opened
  // as well when it lies whole in `input`, so that the two MACs are worked out side by side; it is
  // checked and handed out by the next call. So is a failure to read it, such as a length that
  // cannot be right: this one is handed out first.
  [[nodiscard]] int Open(MutableBytes& input, ByteView& message, ErrorText& error);

  const PacketProtection& protection() const { return protection_; }

 private:
  static constexpr std::size_t kLeastMaxMessageSize = 65536;

  // A packet that has been decrypted and whose MAC has been worked out, but not yet checked.
  struct OpenedAhead {
    std::size_t size = 0;  // Without the trailer.
    Str mac;
  };

  std::size_t HeadSize();
  MutableBytes Gather(MutableBytes& input, std::size_t size);
  [[nodiscard]] int ReadLength(MutableBytes head, ErrorText& error);
  [[nodiscard]] int Decrypt(MutableBytes packet, ByteView trailer, ErrorText& error);
  [[nodiscard]] int OpenBehind(ByteView packet, MutableBytes input, Str& mac, ErrorText& error);
  bool MayOpenBehind(ByteView packet) const;
  [[nodiscard]] int Finish(MutableBytes& input, std::size_t size, const Str& mac, ByteView& message,
                           ErrorText& error);
  [[nodiscard]] int ReadMessage(ByteView packet, ByteView& message, ErrorText& error);

  PacketProtection protection_{CipherDirection::kDecrypt};
  Inflater inflater_;
  std::size_t max_message_size_ = kLeastMaxMessageSize;
  std::size_t packet_size_ = 0;  // Without the trailer; 0 until the length has been read.
  Str cut_;                      // What has come of a packet that did not come whole.
  bool cut_is_spent_ = false;
  std::optional<OpenedAhead> ahead_;
  int failure_behind_ = kOk;  // Of the packet behind, for the next call.
  ErrorText failure_behind_text_;
};

}  // namespace corvane
