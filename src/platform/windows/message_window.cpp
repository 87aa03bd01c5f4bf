#include "platform/message_window.h"

#include <winsock2.h>

#include "platform/windows/window_class.h"

namespace corvane::platform {
namespace {

constexpr char kClassName[] = "__corvanessh_socket_wnd__";
constexpr int kWindowExtraBytes = 12;
constexpr int kHandlerOffset = 0;

HINSTANCE class_owner = nullptr;

LRESULT CALLBACK SocketWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* handler = reinterpret_cast<WindowHandler*>(GetWindowLongPtrA(window, kHandlerOffset));
  if (handler != nullptr && message == kSocketWindowMessage) {
    handler->WindowProc({wparam, WSAGETSELECTEVENT(lparam), WSAGETSELECTERROR(lparam)});
    return 0;
  }
  if (handler != nullptr && handler->IgnoresOtherMessages()) return 0;
  return DefWindowProcA(window, message, wparam, lparam);
}

// PeekMessage hands out WM_QUIT whatever it is asked for, and that is the host's.
Dispatched TakeMessage(MSG& message, HWND window, UINT only) {
  if (!PeekMessageA(&message, window, only, only, PM_REMOVE)) return Dispatched::kNothing;
  if (message.message != WM_QUIT) return Dispatched::kMessage;
  PostQuitMessage(static_cast<int>(message.wParam));
  return Dispatched::kQuit;
}

}  // namespace

void RegisterWindowClass(HINSTANCE module_instance) {
  const WNDCLASSA window_class{.style = CS_GLOBALCLASS,
                               .lpfnWndProc = SocketWindowProc,
                               .cbWndExtra = kWindowExtraBytes,
                               .hInstance = module_instance,
                               .lpszClassName = kClassName};
  if (RegisterClassA(&window_class) != 0) class_owner = module_instance;
}

void UnregisterWindowClass() { UnregisterClassA(kClassName, class_owner); }

void DestroyWindowHandle(NativeHandle handle) noexcept {
  const auto window = reinterpret_cast<HWND>(handle);
  SetWindowLongPtrA(window, kHandlerOffset, 0);
  DestroyWindow(window);
}

MessageWindow MessageWindow::Create(WindowHandler& handler) {
  const HWND created = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       class_owner, nullptr);
  MessageWindow window;
  window.handle_ = Handle(created);
  SetWindowLongPtrA(created, kHandlerOffset, reinterpret_cast<LONG_PTR>(&handler));
  return window;
}

bool MessageWindow::Exists() const { return IsWindow(handle_.as<HWND>()); }

void MessageWindow::Post(const SocketMessage& message) const {
  PostMessageA(handle_.as<HWND>(), kSocketWindowMessage, message.socket,
               WSAMAKESELECTREPLY(message.event, message.error));
}

void MessageWindow::DiscardSocketMessages() const {
  MSG message;
  while (handle_ &&
         TakeMessage(message, handle_.as<HWND>(), kSocketWindowMessage) == Dispatched::kMessage) {
  }
}

Dispatched DispatchOneMessage(const MessageWindow* only) {
  MSG message;
  const HWND window = only != nullptr ? reinterpret_cast<HWND>(only->handle()) : nullptr;
  const Dispatched taken = TakeMessage(message, window, 0);
  if (taken != Dispatched::kMessage) return taken;
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return message.message == WM_CLOSE ? Dispatched::kClose : Dispatched::kMessage;
}

void WaitForMessages(std::uint32_t millis) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, millis, QS_ALLINPUT);
}

}  // namespace corvane::platform
