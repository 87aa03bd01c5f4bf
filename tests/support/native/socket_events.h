// Between the stand-ins for sockets and for windows: what WSAAsyncSelect keeps for a socket.

#pragma once

#include <poll.h>

#include <cstdint>
#include <span>

#include "platform/unique_handle.h"

namespace corvane::platform {

// No events end the watch.
void WatchSocket(int socket, NativeHandle window, std::uint32_t events);

// Lets an event that has been posted be posted again.
void RearmSocketEvent(int socket, std::uint32_t event);

// poll, on the simulated network if there is one. Returns a code of Windows Sockets.
int PollSockets(std::span<pollfd> sockets, int millis);

// The code of Windows Sockets for an errno value.
int WinsockCode(int error);

// How the attempt to connect has ended, as such a code.
int TakeSocketError(int socket);

}  // namespace corvane::platform
