// The wait step, and the two ways in which socket events reach it: as window messages, or by
// polling.

#include <algorithm>
#include <new>
#include <utility>

#include "net/socket_component.h"

namespace corvane {
namespace {

using platform::Dispatched;
using platform::kSocketClose;
using platform::kSocketConnect;
using platform::kSocketRead;
using platform::kSocketWrite;

constexpr int kSelectAttempts = 3;

}  // namespace

int SocketComponent::WaitForEvents(std::int32_t wait_millis) {
  // A negative step would sleep for ever, and no deadline could end the wait.
  wait_millis = std::max(wait_millis, 0);
  RETURN_IF_ERROR(TakeInterruptRequest());
  if (!use_windows_messages_) {
    PollSocket(wait_millis);
  } else if (!DispatchOrSleep(wait_millis)) {
    return kInterrupted;
  }
  RETURN_IF_ERROR(TakeInterruptRequest());
  if (DeadlinePassed()) return Fail(kInterrupted, "Timeout.");
  return window_.Exists() ? kOk : kInterrupted;
}

int SocketComponent::TakeInterruptRequest() {
  if (!interrupt_requested()) return kOk;
  ClearInterruptRequest();
  return Fail(kInterrupted, "Interrupted.");
}

// False when the host is being asked to end.
bool SocketComponent::DispatchOrSleep(std::int32_t wait_millis) {
  const ScopedValue dispatching(dispatching_, true);
  const Dispatched taken =
      platform::DispatchOneMessage(ignore_other_window_events_ ? &window_ : nullptr);
  // The exception could not cross the system's dispatcher, so it is picked up again here.
  if (std::exchange(window_ran_out_of_memory_, false)) throw std::bad_alloc();

  if (taken == Dispatched::kNothing && wait_millis != 0) platform::WaitForMessages(wait_millis);
  return taken != Dispatched::kQuit && taken != Dispatched::kClose;
}

void SocketComponent::WindowProc(const platform::SocketMessage& message) noexcept {
  if (message.socket != socket_.handle() || abandoned()) return;
  const int code = RunGuarded([&] {
    OnSocketEvent(message.event, message.error);
    return kOk;
  });
  // After any other code the object may be gone.
  if (code == kOutOfMemory) window_ran_out_of_memory_ = dispatching_;
}

bool SocketComponent::IgnoresOtherMessages() const noexcept {
  return ignore_external_events_ && !dispatching_;
}

int SocketComponent::AsyncSelect(std::uint32_t events) {
  watched_events_ = events;
  if (use_windows_messages_) return socket_.PostEventsTo(window_, events);
  return events != 0 ? socket_.SetNonBlocking() : kOk;
}

void SocketComponent::PostRead() {
  if (use_windows_messages_) {
    window_.Post({.socket = socket_.handle(), .event = kSocketRead});
  } else {
    read_posted_ = true;
  }
}

void SocketComponent::DiscardSocketEvents() {
  read_posted_ = false;
  if (use_windows_messages_) window_.DiscardSocketMessages();
}

void SocketComponent::PollSocket(std::int32_t wait_millis) {
  // Sleeps all the same, or a host that waits for a reconnection would spin.
  if (!socket_.is_open()) return platform::WaitForMessages(wait_millis);
  if (std::exchange(read_posted_, false)) return OnSocketEvent(kSocketRead, kOk);

  // Readable also while no data is wanted, since that is how the peer's close shows.
  bool read = true;
  for (int attempt = 0; attempt < kSelectAttempts; ++attempt) {
    platform::Readiness ready{
        .read = read, .write = (watched_events_ & kSocketWrite) != 0, .failed = true};
    const int code = socket_.Select(ready, wait_millis);
    if (code == platform::kSocketInterrupted) continue;
    if (code != kOk) return OnSocketEvent(kSocketClose, code);
    if (!ready.read || WantsData() || (watched_events_ & kSocketConnect) != 0) {
      return ReportReadiness(ready);
    }
    if (ReportUnreadClose()) return;
    // Data that waits for its reader keeps the socket readable, so the step sleeps without it.
    read = false;
  }
}

// Makes of the socket's state the events that window messages would have brought.
void SocketComponent::ReportReadiness(const platform::Readiness& ready) {
  if (ready.failed && TakeWatched(kSocketConnect)) {
    OnSocketEvent(kSocketConnect, socket_.HasPeer() ? kOk : platform::kSocketNotConnected);
  }
  if (ready.write && TakeWatched(kSocketConnect)) {
    OnSocketEvent(kSocketConnect, socket_.PendingError());
  }
  if (ready.write && TakeWatched(kSocketWrite)) OnSocketEvent(kSocketWrite, kOk);
  if (ready.read && socket_.is_open() && WantsData()) OnSocketEvent(kSocketRead, kOk);
}

// While nobody takes data, a readable socket holds data, which stays where it is, or the peer's
// close, which has to end the waits all the same, as the close event of window messages does.
bool SocketComponent::ReportUnreadClose() {
  std::size_t waiting = 0;
  const int code = socket_.Peek(waiting);
  if (waiting > 0 || code == platform::kSocketWouldBlock || !TakeWatched(kSocketClose)) {
    return false;
  }
  OnSocketEvent(kSocketClose, code);
  return true;
}

// Whether the event was watched for; it is not reported again until it is asked for again.
bool SocketComponent::TakeWatched(std::uint32_t event) {
  return socket_.is_open() && (std::exchange(watched_events_, watched_events_ & ~event) & event);
}

}  // namespace corvane
