#include "net/line_buffer.h"

#include <algorithm>
#include <utility>

namespace corvane {
namespace {

constexpr std::size_t kReadSize = 320 * 1024;

}  // namespace

void LineBuffer::SetMaxLineLength(std::size_t length) {
  max_line_length_ = std::min(length, kLongestLine);
}

void LineBuffer::SetSplitCrLf(bool on) {
  split_crlf_ = on;
  SetEol(on ? "\r\n" : "");
}

void LineBuffer::Clear() noexcept {
  start_ = end_ = 0;
  pending_partner_.reset();
}

MutableBytes LineBuffer::GetWriteSpace() {
  Compact();
  if (storage_.size() < end_ + kReadSize) storage_.Resize(end_ + kReadSize);
  return storage_.mutable_bytes().subspan(end_);
}

void LineBuffer::Put(ByteView bytes) {
  Compact();
  if (storage_.size() < end_ + bytes.size()) storage_.Resize(end_ + bytes.size());
  std::ranges::copy(bytes, storage_.mutable_bytes().subspan(end_).begin());
  Commit(bytes.size());
}

void LineBuffer::Compact() {
  if (start_ == 0) return;
  std::ranges::copy(Buffered(), storage_.data());
  end_ -= std::exchange(start_, 0);
}

MutableBytes LineBuffer::Take(std::size_t count) {
  return storage_.mutable_bytes().subspan(std::exchange(start_, start_ + count), count);
}

std::optional<LineBuffer::Piece> LineBuffer::TakeLine() {
  if (empty()) return std::nullopt;
  if (eol_.empty()) return Piece{TakeChunk(), true};
  if (const auto line = split_crlf_ ? TakeLineSplitCrLf() : TakeTerminatedLine()) {
    return Piece{*line, true};
  }
  const std::size_t longest = std::max<std::size_t>(max_line_length_, 1);
  if (Buffered().size() < longest) return std::nullopt;
  return Piece{Take(longest), false};
}

std::optional<MutableBytes> LineBuffer::TakeTerminatedLine() {
  const std::size_t room = std::max(max_line_length_, eol_.size());
  const std::size_t length = Buffered().substr(0, room).find(eol_);
  if (length == std::string_view::npos) return std::nullopt;
  return Take(length + eol_.size()).first(length);
}

std::optional<MutableBytes> LineBuffer::TakeLineSplitCrLf() {
  if (std::exchange(pending_partner_, std::nullopt) == Buffered().front()) Take(1);

  const std::size_t length = Buffered().substr(0, max_line_length_).find_first_of("\r\n");
  if (length == std::string_view::npos) return std::nullopt;
  pending_partner_ = Buffered()[length] == '\r' ? '\n' : '\r';
  const MutableBytes line = Take(length + 1).first(length);
  if (!empty() && std::exchange(pending_partner_, std::nullopt) == Buffered().front()) Take(1);
  return line;
}

}  // namespace corvane
