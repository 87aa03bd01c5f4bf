#pragma once

#include <cstdint>

namespace corvane::platform {

// Registers the window class, starts Windows Sockets and loads the optional system libraries.
// It may run again. What is missing is not reported here: whatever needs it fails later.
void SocketStaticInit(void* module_instance);

// Undoes that. No object may be left.
void SocketStaticCleanup();

// How the start of Windows Sockets went: its code, and the version that it agreed to.
struct WinsockState {
  int status = 0;
  std::uint8_t major_version = 0;
  std::uint8_t minor_version = 0;
};

WinsockState GetWinsockState();

}  // namespace corvane::platform
