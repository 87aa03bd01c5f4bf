// The wait step, and the two ways in which socket events reach it: as window messages, or by
// polling.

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

  for (int attempt = 0; attempt < kSelectAttempts; ++attempt) {
    platform::Readiness ready{
        .read = WantsData(), .write = (watched_events_ & kSocketWrite) != 0, .failed = true};
    const int code = socket_.Select(ready, wait_millis);
    if (code == kOk) return ReportReadiness(ready);
    if (code != platform::kSocketInterrupted) return OnSocketEvent(kSocketClose, code);
  }
}

// Makes of the socket's state the events that window messages would have brought.
void SocketComponent::ReportReadiness(const platform::Readiness& ready) {
  const auto take = [this](std::uint32_t event) {
    return socket_.is_open() && (std::exchange(watched_events_, watched_events_ & ~event) & event);
  };
  if (ready.failed && take(kSocketConnect)) {
    OnSocketEvent(kSocketConnect, socket_.HasPeer() ? kOk : platform::kSocketNotConnected);
  }
  if (ready.write && take(kSocketConnect)) OnSocketEvent(kSocketConnect, socket_.PendingError());
  if (ready.write && take(kSocketWrite)) OnSocketEvent(kSocketWrite, kOk);
  if (ready.read && socket_.is_open()) OnSocketEvent(kSocketRead, kOk);
}

}  // namespace corvane
