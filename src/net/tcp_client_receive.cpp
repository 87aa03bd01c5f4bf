// The receive path: from the socket, through the line buffer, to the level above.

#include "net/tcp_client.h"
#include "platform/clock.h"

namespace corvane {
namespace {

// The ordinary ways for a connection to break, which need no report beside that of its end.
bool IsBrokenConnection(int code) {
  return code == platform::kSocketAborted || code == platform::kSocketReset ||
         code == platform::kSocketNotASocket;
}

}  // namespace

void TcpClient::SetAcceptData(bool on) {
  const bool resumes = on && !accept_data_;
  accept_data_ = on;
  if (resumes && IsConnected()) PostRead();
}

void TcpClient::SetEol(std::string_view eol) {
  received_.SetEol(eol);
  if (IsConnected() && !received_.empty()) PostRead();
}

bool TcpClient::MayDeliver() const { return IsConnected() && accept_data_; }

void TcpClient::ReceiveData() {
  if (receiving_) {
    read_missed_ = true;
    return;
  }
  {
    const ScopedValue receiving(receiving_, true);
    ReceiveLoop();
  }
  if (pending_close_) Disconnect(*pending_close_);
}

void TcpClient::ReceiveLoop() {
  const std::int64_t start = platform::TickMillis();
  DeliverLines();
  while (MayRead() && !abandoned()) {
    read_missed_ = false;
    const Read read = ReadOnce();
    if (read != Read::kNothing && IsTunneling()) FeedTunnel();
    DeliverLines();
    if (read == Read::kNothing) return;
    if (peer_close_) continue;

    // Bytes that come later raise an event of their own, which saves the read that finds none.
    if (read == Read::kSome && !read_missed_) return;
    const bool time_is_up =
        max_receive_millis_ > 0 && platform::TickMillis() - start > max_receive_millis_;
    if (time_is_up || interrupt_requested() || DeadlinePassed()) return PostRead();
  }
}

TcpClient::Read TcpClient::ReadOnce() {
  const MutableBytes space = received_.GetWriteSpace();
  std::size_t count = 0;
  const int code = socket().Receive(space, count);
  if (count == 0) {
    const bool would_block = code == platform::kSocketWouldBlock;
    if (!would_block || peer_close_) OnEndOfStream(would_block ? kOk : code);
    return Read::kNothing;
  }
  if (IsTunneling() || !TakeWireData(space.first(count))) {
    received_.Commit(count);
    TraceData(TrafficDirection::kReceived, space.first(count));
  }
  return count == space.size() ? Read::kBufferFull : Read::kSome;
}

void TcpClient::DeliverLines() {
  while (MayDeliver()) {
    const std::optional<LineBuffer::Piece> piece = received_.TakeLine();
    if (!piece) return;
    OnRemoteData(piece->bytes, piece->line_complete);
    // Only now, since the time that a user takes over a host key is no silence of the server.
    NoteActivity();
  }
}

void TcpClient::OnEndOfStream(int code) {
  if (IsTunneling()) {
    const Str text = "Firewall error. The firewall closed the connection.";
    return FailTunnel({.text = text, .report = text});
  }
  if (code != kOk && !IsBrokenConnection(code)) {
    ReportError(code, StrCat("socket error in recv: ", code));
  } else if (!received_.empty()) {
    OnRemoteData(received_.TakeChunk(), /*line_complete=*/false);
  }
  Disconnect(peer_close_.value_or(code));
}

}  // namespace corvane
