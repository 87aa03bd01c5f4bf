#include <windows.h>

#include "corvanessh/sftp.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE module_instance, DWORD reason, void* process_is_ending) {
  if (reason == DLL_PROCESS_ATTACH) CorvaneSSH_SFTP_StaticInit(module_instance);
  // When the process ends, the libraries that the clean-up would call may be gone already.
  if (reason == DLL_PROCESS_DETACH && process_is_ending == nullptr) CorvaneSSH_SFTP_StaticDestroy();
  return TRUE;
}
