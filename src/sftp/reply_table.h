#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/byte_buf.h"
#include "core/bytes.h"
#include "core/str_list.h"
#include "core/wire_buffer.h"
#include "sftp/protocol.h"
#include "sftp/recycling_list.h"

namespace corvane {

// What a request may be answered with, besides an SSH_FXP_STATUS.
struct AwaitedReply {
  std::optional<SftpMessage> type;  // Nothing where a reply of any type is taken.
  std::uint32_t data_asked = 0;     // The most that an SSH_FXP_DATA may carry.
};

// Reassembles replies from channel data, and files each under the request that it answers, in
// whatever order they come. A reply is copied once, into a buffer that is used again unless it has
// grown beyond what blocks of data need; one that nobody wants is dropped, so the table never holds
// more replies than there are tickets.
//
// A reply that waits for its turn holds no more than its type needs, so that a server which keeps
// back one reply cannot make the client hold megabytes for each of the others.
class ReplyTable {
 private:
  using Buffer = RecyclingList<WireBuffer>::Iterator;

  struct Exchange {
    std::uint32_t id = 0;
    AwaitedReply awaited;
    bool wanted = false;  // Its ticket exists.
    bool due = false;     // The server still owes the reply.
    std::optional<Buffer> reply;
    bool overlong = false;  // The reply was longer than its type may be.
  };
  using Entry = RecyclingList<Exchange>::Iterator;

 public:
  // Far above any block of data, and enough for a list of ten thousand names.
  static constexpr std::size_t kLongestReply = 4 << 20;
  // Far above what honest servers send: a status has a message of a line or two, a handle is at
  // most 256 bytes (draft-ietf-secsh-filexfer), and attributes with an ACL and extended pairs stay
  // within a few KiB. Names, and the extensions of SSH_FXP_VERSION, may take up to kLongestReply,
  // and a block of data as much as its read asks for.
  static constexpr std::size_t kLongestStatus = 16 << 10;
  static constexpr std::size_t kLongestHandle = 4 << 10;
  static constexpr std::size_t kLongestAttributes = 256 << 10;

  // The claim to one reply. Destroying or replacing it abandons the request, whose reply then
  // reaches nobody. It must not outlive its table.
  class Ticket {
   public:
    Ticket() = default;
    Ticket(Ticket&& other) noexcept { *this = std::move(other); }
    Ticket& operator=(Ticket&& other) noexcept;
    ~Ticket() { Release(); }

    explicit operator bool() const { return table_ != nullptr; }
    bool answered() const { return table_ != nullptr && entry_->reply; }
    std::uint32_t id() const { return entry_->id; }
    // Of an answered request: from the type byte on, and valid as long as the ticket.
    ByteView reply() const { return **entry_->reply; }
    // Whether the reply is longer than its type may be: an SSH_FXP_DATA with more than was asked
    // for, one of a type that does not answer the request, or any other beyond its longest. It
    // then holds only its type and its id.
    bool overlong() const { return entry_->overlong; }

    void Release() noexcept;

   private:
    friend class ReplyTable;
    Ticket(ReplyTable& table, Entry entry) : table_(&table), entry_(entry) {}

    ReplyTable* table_ = nullptr;
    Entry entry_;
  };

  Ticket Expect(std::uint32_t id, const AwaitedReply& awaited);

  // Takes any piece of the stream. A reply with an id that is not due goes to the oldest request
  // that waits, for that one to fail on it. Fails with kSftpInvalidReply at a length above
  // kLongestReply, after which the stream is lost.
  //
  // Of a reply that is longer than its type may be, only the type and the id are kept, and the
  // rest is passed over as it comes.
  [[nodiscard]] int Receive(ByteView data);

  // Whether any ticket is without its reply.
  bool waiting() const;

  // The handles that arrived for abandoned requests. They are still open on the server.
  StrList TakeOrphanedHandles() { return std::exchange(orphaned_handles_, {}); }

  // The stream has ended. Tickets keep the replies that they have, and get no others.
  void Clear() noexcept;

 private:
  static bool Waits(const Exchange& exchange) { return exchange.wanted && !exchange.reply; }

  // The exchange that still owes a reply with this id, if any.
  Entry DueExchange(std::optional<std::uint32_t> id);
  // How long a reply that begins so may be.
  std::size_t LongestReplyAfter(ByteView head);
  // Of the incoming reply, the head and then what it may keep. True once it is whole.
  bool TakeBody(ByteReader& stream, std::size_t length);
  void TakeUpTo(ByteReader& stream, std::size_t end);
  void FileReply();
  void Recycle(Buffer buffer) noexcept;
  void EraseIfSettled(Entry entry) noexcept;

  RecyclingList<Exchange> exchanges_;  // The oldest first.
  RecyclingList<WireBuffer> buffers_;
  StrList orphaned_handles_;

  SmallStr length_bytes_;
  std::optional<Buffer> incoming_;  // Once its length is known.
  std::size_t received_ = 0;        // Of it, kept or passed over.
  bool overlong_ = false;
};

using ReplyTicket = ReplyTable::Ticket;

}  // namespace corvane
