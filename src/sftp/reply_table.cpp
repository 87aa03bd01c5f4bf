#include "sftp/reply_table.h"

#include <algorithm>

#include "core/byte_buf.h"
#include "core/errors.h"
#include "sftp/protocol.h"

namespace corvane {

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
  if (entry_->reply) table->buffers_.Erase(*entry_->reply);
  entry_->reply.reset();
  entry_->wanted = false;
  table->EraseIfSettled(entry_);
}

ReplyTicket ReplyTable::Expect(std::uint32_t id) {
  const auto entry = exchanges_.Append();
  *entry = {.id = id, .wanted = true, .due = true};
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
    WireBuffer& reply = **incoming_;
    reply.AppendBytes(stream.Take(length - reply.size()));
    if (reply.size() == length) FileReply();
  }
  return kOk;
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
  orphaned_handles_.clear();
  exchanges_.FreeSpares();
  buffers_.FreeSpares();
}

void ReplyTable::FileReply() {
  WireReader fields(**incoming_);
  std::uint8_t type = 0;
  std::uint32_t id = 0;
  const bool has_id = WireBufReadByte(fields, type) == kOk &&
                      (type == SSH_FXP_VERSION || WireBufReadUint32(fields, id) == kOk);

  auto entry = std::ranges::find_if(exchanges_, [&](const Exchange& exchange) {
    return has_id && exchange.due && exchange.id == id;
  });
  if (entry == exchanges_.end()) {
    entry = std::ranges::find_if(exchanges_, Waits);
  } else {
    if (!Waits(*entry) && type == SSH_FXP_HANDLE) {
      orphaned_handles_.emplace_back(WireBufReadStringRef(fields));
    }
    entry->due = false;
  }

  if (entry != exchanges_.end() && Waits(*entry)) {
    entry->reply = incoming_;
  } else {
    buffers_.Erase(*incoming_);
  }
  if (entry != exchanges_.end()) EraseIfSettled(entry);
  incoming_.reset();
  length_bytes_.Clear();
}

void ReplyTable::EraseIfSettled(Entry entry) noexcept {
  if (!entry->wanted && !entry->due) exchanges_.Erase(entry);
}

}  // namespace corvane
