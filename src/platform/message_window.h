#pragma once

#include <cstdint>

#include "platform/unique_handle.h"

namespace corvane::platform {

// The bits by which Windows Sockets names what happened to a socket.
inline constexpr std::uint32_t kSocketRead = 1;
inline constexpr std::uint32_t kSocketWrite = 2;
inline constexpr std::uint32_t kSocketConnect = 16;
inline constexpr std::uint32_t kSocketClose = 32;

struct SocketMessage {
  NativeHandle socket = 0;
  std::uint32_t event = 0;
  int error = 0;
};

class WindowHandler {
 public:
  // May destroy the window, and the handler with it.
  virtual void WindowProc(const SocketMessage& message) noexcept = 0;

  // Whether any other message is dropped, rather than given the system's default treatment.
  virtual bool IgnoresOtherMessages() const noexcept = 0;

 protected:
  ~WindowHandler() = default;
};

void DestroyWindowHandle(NativeHandle handle) noexcept;

// A hidden window, through which the thread that created it hears of its sockets.
class MessageWindow {
 public:
  // On failure the result does not exist.
  static MessageWindow Create(WindowHandler& handler);

  // Also false when somebody else has destroyed it.
  bool Exists() const;
  NativeHandle handle() const { return handle_.get(); }

  void Post(const SocketMessage& message) const;

  // Drops the socket messages that are waiting. They name their socket by a number that the next
  // socket may get again.
  void DiscardSocketMessages() const;

 private:
  using Handle = UniqueHandle<DestroyWindowHandle>;
  Handle handle_;
};

enum class Dispatched {
  kNothing,
  kMessage,
  kClose,  // WM_CLOSE was dispatched.
  kQuit,   // WM_QUIT was taken, and posted again for the host's own loop.
};

// Takes the next message of the thread, or of the window `only`, and runs its window procedure.
Dispatched DispatchOneMessage(const MessageWindow* only);

// Sleeps until the thread gets a new message, or the time is over.
void WaitForMessages(std::uint32_t millis);

}  // namespace corvane::platform
