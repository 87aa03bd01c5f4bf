// The pieces that a misbehaviour is made of: when it strikes, and what the server does then.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sftp/protocol.h"
#include "ssh/messages.h"
#include "support/hostile/conduct.h"

namespace corvane::test {

// Which of the messages that fit a cue are meant: the first is 1.
inline constexpr int kEveryTime = 0;

Mischief AtGreeting(Mischief act);
Mischief At(SshMessageNumber number, Mischief act, int nth = 1);
Mischief AtReplyTo(SftpMessage request, Mischief act, int nth = 1);

Mischief Both(Mischief first, Mischief second);

// Changes to the message. An offset below 0 counts from its end.
Mischief Instead(std::string bytes);
Mischief Omit();
Mischief Twice();
Mischief Truncate(std::size_t size);
Mischief FlipBit(int offset);
Mischief Patch(int offset, std::uint32_t value);
// An SFTP reply of another type and other fields, with the right id.
Mischief Answer(SftpMessage type, std::string fields);

// What comes before the message: on its own layer, as an SSH message, as data of the channel, or
// straight on the wire.
Mischief Precede(std::string bytes, int count = 1);
Mischief Interject(std::string message, int count = 1);
Mischief InjectData(std::string data);
Mischief InjectBytes(std::string bytes);
Mischief Rekey();
// An SSH message that does not wait for the end of a key exchange.
Mischief Blurt(std::string message);

// What takes the place of the message and of all that would follow.
Mischief HangUp();
Mischief FallSilent();
Mischief Flood(std::string message);

// Spoils the next packet after it has been sealed.
Mischief FlipOnWire(int offset);

}  // namespace corvane::test
