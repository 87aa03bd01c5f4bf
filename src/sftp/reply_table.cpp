#include "sftp/reply_table.h"

#include <algorithm>
#include <iterator>

#include "core/byte_buf.h"
#include "core/errors.h"
#include "sftp/protocol.h"
#include "sftp/sftp_settings.h"

namespace corvane {
namespace {

// The type and the id, which tell how long the rest may be.
constexpr std::size_t kReplyHead = 1 + sizeof(std::uint32_t);
// What an SSH_FXP_DATA holds besides its data: the type, the id, the length of the data and, from
// version 6, a flag for the end of the file (draft-ietf-secsh-filexfer-13).
constexpr std::size_t kDataReplyFrame = kReplyHead + sizeof(std::uint32_t) + 1;

// What a buffer keeps for the next reply: enough for the longest block of data, as the buffer grows
// by half again. Any more is given back, so that a long reply costs its memory only while it lasts.
constexpr std::size_t kMostRoomKept = 2 * (SftpSettings::kLargestFileData + kDataReplyFrame);

struct LongestOfType {
  SftpMessage type;
  std::size_t longest;
};

constexpr LongestOfType kLongestOfType[] = {
    {SSH_FXP_VERSION, ReplyTable::kLongestReply},
    {SSH_FXP_HANDLE, ReplyTable::kLongestHandle},
    {SSH_FXP_NAME, ReplyTable::kLongestReply},
    {SSH_FXP_ATTRS, ReplyTable::kLongestAttributes},
};

// How long a reply of the type may be that comes for a request which awaits this.
std::size_t LongestAnswer(const AwaitedReply& awaited, std::uint8_t type) {
  if (!awaited.type) return ReplyTable::kLongestReply;
  if (type == SSH_FXP_STATUS) return ReplyTable::kLongestStatus;
  // A reply of another type fails its request, and its head is enough to tell.
  if (type != *awaited.type) return kReplyHead;
  if (type == SSH_FXP_DATA) return kDataReplyFrame + awaited.data_asked;
  const auto* const row = std::ranges::find(kLongestOfType, type, &LongestOfType::type);
  return row != std::end(kLongestOfType) ? row->longest : ReplyTable::kLongestReply;
}

}  // namespace

ReplyTicket& ReplyTicket::operator=(Ticket&& other) noexcept {
  if (this == &other) return *this;
  Release();
  table_ = std::exchange(other.table_, nullptr);
  entry_ = other.entry_;
  return *this;
}

void ReplyTicket::Release() noexcept {
  ReplyTable* const table = std::exchange(table_, nullptr);
  if (table == nullptr) return;
  if (entry_->reply) table->Recycle(*entry_->reply);
  entry_->reply.reset();
  entry_->wanted = false;
  table->EraseIfSettled(entry_);
}

ReplyTicket ReplyTable::Expect(std::uint32_t id, const AwaitedReply& awaited) {
  const auto entry = exchanges_.Append();
  *entry = {.id = id, .awaited = awaited, .wanted = true, .due = true};
  return {*this, entry};
}

int ReplyTable::Receive(ByteView data) {
  ByteReader stream(data);
  while (!stream.rest().empty()) {
    length_bytes_.AppendBytes(stream.Take(kSftpLengthSize - length_bytes_.size()));
    if (length_bytes_.size() < kSftpLengthSize) break;
    const auto length = LoadBigEndian<std::uint32_t>(length_bytes_.bytes().data());
    if (length > kLongestReply) return kSftpInvalidReply;

    if (!incoming_) incoming_.emplace(buffers_.Append())->Clear();
    if (TakeBody(stream, length)) FileReply();
  }
  return kOk;
}

bool ReplyTable::TakeBody(ByteReader& stream, std::size_t length) {
  const std::size_t head = std::min(length, kReplyHead);
  if (received_ < head) {
    TakeUpTo(stream, head);
    if (received_ < head) return false;
    overlong_ = length > LongestReplyAfter(**incoming_);
  }
  TakeUpTo(stream, length);
  return received_ == length;
}

void ReplyTable::TakeUpTo(ByteReader& stream, std::size_t end) {
  const ByteView piece = stream.Take(end - received_);
  if (!overlong_) (*incoming_)->AppendBytes(piece);
  received_ += piece.size();
}

bool ReplyTable::waiting() const { return std::ranges::any_of(exchanges_, Waits); }

void ReplyTable::Clear() noexcept {
  for (auto entry = exchanges_.begin(); entry != exchanges_.end();) {
    entry->due = false;
    EraseIfSettled(entry++);
  }
  if (incoming_) buffers_.Erase(*incoming_);
  incoming_.reset();
  length_bytes_.Clear();
  received_ = 0;
  overlong_ = false;
  orphaned_handles_.clear();
  exchanges_.FreeSpares();
  buffers_.FreeSpares();
}

ReplyTable::Entry ReplyTable::DueExchange(std::optional<std::uint32_t> id) {
  return std::ranges::find_if(
      exchanges_, [&](const Exchange& exchange) { return exchange.due && exchange.id == id; });
}

std::size_t ReplyTable::LongestReplyAfter(ByteView head) {
  WireReader fields(head);
  std::uint8_t type = 0;
  std::uint32_t id = 0;
  // Shorter than a head, the reply is already whole.
  if (WireBufReadByte(fields, type) != kOk ||
      (type != SSH_FXP_VERSION && WireBufReadUint32(fields, id) != kOk)) {
    return kLongestReply;
  }
  Entry entry = DueExchange(id);
  if (entry == exchanges_.end()) entry = std::ranges::find_if(exchanges_, Waits);
  return entry != exchanges_.end() ? LongestAnswer(entry->awaited, type) : kReplyHead;
}

void ReplyTable::FileReply() {
  WireReader fields(**incoming_);
  std::uint8_t type = 0;
  std::uint32_t id = 0;
  const bool has_id = WireBufReadByte(fields, type) == kOk &&
                      (type == SSH_FXP_VERSION || WireBufReadUint32(fields, id) == kOk);

  Entry entry = DueExchange(has_id ? std::optional(id) : std::nullopt);
  if (entry == exchanges_.end()) {
    entry = std::ranges::find_if(exchanges_, Waits);
  } else {
    if (!Waits(*entry) && type == SSH_FXP_HANDLE && !overlong_) {
      orphaned_handles_.emplace_back(WireBufReadStringRef(fields));
    }
    entry->due = false;
  }

  if (entry != exchanges_.end() && Waits(*entry)) {
    entry->reply = incoming_;
    entry->overlong = overlong_;
  } else {
    Recycle(*incoming_);
  }
  if (entry != exchanges_.end()) EraseIfSettled(entry);
  incoming_.reset();
  length_bytes_.Clear();
  received_ = 0;
  overlong_ = false;
}

void ReplyTable::Recycle(Buffer buffer) noexcept {
  if (buffer->capacity() > kMostRoomKept) *buffer = WireBuffer();
  buffers_.Erase(buffer);
}

void ReplyTable::EraseIfSettled(Entry entry) noexcept {
  if (!entry->wanted && !entry->due) exchanges_.Erase(entry);
}

}  // namespace corvane
