// A message queue for each thread, which poll fills with the events that Windows Sockets would.

#include "platform/message_window.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "support/native/socket_events.h"

namespace corvane::platform {
namespace {

// Of fixed size, since the system's own bookkeeping does not fail when a test starves the heap.
constexpr std::size_t kMaxSockets = 64;
constexpr std::size_t kMaxMessages = 1024;

// A socket of -1 marks a free slot. The armed bits are the events that may still be posted.
struct Watch {
  int socket = -1;
  NativeHandle window = 0;
  std::uint32_t armed = 0;
};

struct Posted {
  NativeHandle window = 0;
  SocketMessage message;
};

class ThreadQueue {
 public:
  // Find(-1) gives a free slot.
  Watch* Find(int socket) {
    auto* watch = std::ranges::find(watches_, socket, &Watch::socket);
    return watch != watches_.end() ? watch : nullptr;
  }

  void Post(NativeHandle window, const SocketMessage& message) {
    // A message that finds the queue full is dropped, since growing would need the heap.
    if (count_ < kMaxMessages) messages_[count_++] = {window, message};
  }

  // The oldest message for the window, or for any if that is 0.
  bool Take(NativeHandle window, Posted& taken) {
    Posted* const end = messages_.data() + count_;
    Posted* const found = std::find_if(messages_.data(), end, [window](const Posted& posted) {
      return window == 0 || posted.window == window;
    });
    if (found == end) return false;
    taken = *found;
    // Closes the gap by moving the later messages down, which keeps them in order.
    std::move(found + 1, end, found);
    --count_;
    return true;
  }

  // Passes all the slots to poll, used or not, so that results line up with watches by index. Poll
  // skips negative descriptors.
  void Poll(int millis) {
    std::array<pollfd, kMaxSockets> polled;
    std::ranges::transform(watches_, polled.begin(), PollFor);
    PollSockets(polled, millis);
    for (std::size_t i = 0; i < kMaxSockets; ++i) Raise(watches_[i], polled[i].revents);
  }

 private:
  static pollfd PollFor(const Watch& watch) {
    const int events = ((watch.armed & kSocketRead) != 0 ? POLLIN : 0) |
                       ((watch.armed & (kSocketWrite | kSocketConnect)) != 0 ? POLLOUT : 0) |
                       POLLRDHUP;
    // A socket is polled only while its close event is armed. Once that has been posted, the
    // hang-up would stay set and end every later wait at once.
    return {(watch.armed & kSocketClose) != 0 ? watch.socket : -1, static_cast<short>(events), 0};
  }

  void Raise(Watch& watch, int state) {
    const auto raise = [&](std::uint32_t event, int error) {
      if ((watch.armed & event) == 0) return;
      // An event is posted once and then waits for RearmSocketEvent, as with Windows Sockets.
      // Otherwise unread data would post a message at every poll.
      watch.armed &= ~event;
      Post(watch.window, {static_cast<NativeHandle>(watch.socket), event, error});
    };
    if (state == 0) return;
    // The error is fetched once and goes to both the connect and the close event.
    const int error = (state & POLLERR) != 0 ? TakeSocketError(watch.socket) : 0;
    // The order here is the order of delivery: a connection comes before its data, and the close
    // comes last so that the handler can read what arrived ahead of it.
    raise(kSocketConnect, error);
    if ((state & POLLOUT) != 0) raise(kSocketWrite, 0);
    if ((state & POLLIN) != 0) raise(kSocketRead, 0);
    if ((state & (POLLRDHUP | POLLHUP | POLLERR)) != 0) raise(kSocketClose, error);
  }

  std::array<Watch, kMaxSockets> watches_;
  std::array<Posted, kMaxMessages> messages_;
  std::size_t count_ = 0;
};

thread_local ThreadQueue queue;

}  // namespace

void WatchSocket(int socket, NativeHandle window, std::uint32_t events) {
  // Clearing the old watch first means that a socket has at most one, and that asking for no
  // events ends the watch. A thread can watch up to kMaxSockets at a time.
  if (Watch* old = queue.Find(socket)) *old = {};
  if (events != 0) *queue.Find(-1) = {socket, window, events};
}

void RearmSocketEvent(int socket, std::uint32_t event) {
  // Posts nothing itself. If the condition still holds, such as data left unread, the next poll
  // reports it. Unknown sockets are ignored.
  if (Watch* watch = queue.Find(socket)) watch->armed |= event;
}

// A queued message holds the address of its handler, so those left over must go before the handler
// does. The handle must not be 0, which Take reads as any window.
void DestroyWindowHandle(NativeHandle handle) noexcept {
  for (Posted dropped; queue.Take(handle, dropped);) {
  }
}

// A window's handle is the address of its handler.
MessageWindow MessageWindow::Create(WindowHandler& handler) {
  MessageWindow window;
  window.handle_ = Handle(&handler);
  return window;
}

bool MessageWindow::Exists() const { return static_cast<bool>(handle_); }

void MessageWindow::Post(const SocketMessage& message) const { queue.Post(handle(), message); }

void MessageWindow::DiscardSocketMessages() const { DestroyWindowHandle(handle()); }

// Handles at most one message. The sockets are polled, without waiting, only when nothing suitable
// is queued, so older messages go first.
Dispatched DispatchOneMessage(const MessageWindow* only) {
  const NativeHandle window = only != nullptr ? only->handle() : 0;
  Posted posted;
  if (!queue.Take(window, posted)) {
    queue.Poll(0);
    if (!queue.Take(window, posted)) return Dispatched::kNothing;
  }
  // The message is a copy that has already left the queue, so the handler may post or dispatch
  // others.
  reinterpret_cast<WindowHandler*>(posted.window)->WindowProc(posted.message);
  return Dispatched::kMessage;
}

// Only fills the queue; DispatchOneMessage delivers. Messages already queued do not shorten the
// wait.
void WaitForMessages(std::uint32_t millis) { queue.Poll(static_cast<int>(millis)); }

}  // namespace corvane::platform
