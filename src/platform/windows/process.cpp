#include "platform/process.h"

#include <winsock2.h>

#include "platform/windows/crypt32_api.h"
#include "platform/windows/sspi_api.h"
#include "platform/windows/system_library.h"
#include "platform/windows/window_class.h"

namespace corvane::platform {
namespace {

WinsockState winsock_state{.status = WSANOTINITIALISED};

// Only held: the QoS settings are stored, and nothing acts on them.
SystemLibrary qwave;

void LoadSystemLibraries() {
  LoadCrypt32();
  LoadSecurityLibraries();
  qwave = SystemLibrary(L"qwave.dll");
}

void FreeSystemLibraries() {
  FreeCrypt32();
  FreeSecurityLibraries();
  qwave = {};
}

}  // namespace

void SocketStaticInit(void* module_instance) {
  RegisterWindowClass(static_cast<HINSTANCE>(module_instance));
  WSADATA data{};
  const int status = WSAStartup(MAKEWORD(2, 2), &data);
  winsock_state = {status, LOBYTE(data.wVersion), HIBYTE(data.wVersion)};
  LoadSystemLibraries();
}

void SocketStaticCleanup() {
  WSACleanup();
  UnregisterWindowClass();
  FreeSystemLibraries();
}

WinsockState GetWinsockState() { return winsock_state; }

}  // namespace corvane::platform
