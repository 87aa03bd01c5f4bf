#pragma once

#include <windows.h>

namespace corvane::platform {

// The message in which socket events reach a MessageWindow.
inline constexpr UINT kSocketWindowMessage = 1125;

void RegisterWindowClass(HINSTANCE module_instance);
void UnregisterWindowClass();

}  // namespace corvane::platform
