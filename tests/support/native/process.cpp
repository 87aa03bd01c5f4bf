/*
 * Reports Winsock 2.2 as started and makes its setup and cleanup do nothing, since POSIX sockets
 * need neither.
 */
#include "platform/process.h"

namespace corvane::platform {

void SocketStaticInit(void* /*module_instance*/) {}

void SocketStaticCleanup() {}

WinsockState GetWinsockState() { return {.status = 0, .major_version = 2, .minor_version = 2}; }

}  // namespace corvane::platform
