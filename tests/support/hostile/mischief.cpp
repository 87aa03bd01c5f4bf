#include "support/hostile/mischief.h"

#include "support/hostile/hostile_server.h"
#include "support/hostile/wire.h"

namespace corvane::test {
namespace {

Mischief Cue(Layer layer, int number, Mischief act, int nth) {
  return [=, seen = 0](HostileServer& server, Utterance& next) mutable {
    if (next.layer != layer || next.number != number) return;
    if (++seen == nth || nth == kEveryTime) act(server, next);
  };
}

std::size_t Position(const std::string& bytes, int offset) {
  return offset < 0 ? bytes.size() + offset : offset;
}

}  // namespace

Mischief AtGreeting(Mischief act) { return Cue(Layer::kGreeting, 0, act, 1); }

Mischief At(SshMessageNumber number, Mischief act, int nth) {
  return Cue(Layer::kSsh, number, act, nth);
}

Mischief AtReplyTo(SftpMessage request, Mischief act, int nth) {
  return Cue(Layer::kSftp, request, act, nth);
}

Mischief Both(Mischief first, Mischief second) {
  return [=](HostileServer& server, Utterance& next) {
    first(server, next);
    second(server, next);
  };
}

Mischief Instead(std::string bytes) {
  return [=](HostileServer&, Utterance& next) { next.bytes = bytes; };
}

Mischief Omit() { return Instead(""); }

Mischief Twice() {
  return [](HostileServer& server, Utterance& next) { server.Send(next.layer, next.bytes); };
}

Mischief Truncate(std::size_t size) {
  return [=](HostileServer&, Utterance& next) { next.bytes.resize(size); };
}

Mischief FlipBit(int offset) {
  return [=](HostileServer&, Utterance& next) { next.bytes.at(Position(next.bytes, offset)) ^= 1; };
}

Mischief Patch(int offset, std::uint32_t value) {
  return [=](HostileServer&, Utterance& next) {
    next.bytes.replace(Position(next.bytes, offset), sizeof(value), Wire(value));
  };
}

Mischief Answer(SftpMessage type, std::string fields) {
  return [=](HostileServer&, Utterance& next) {
    FieldReader honest(next.bytes);
    honest.Byte();
    next.bytes = Wire(type, honest.Uint32(), Raw{fields});
  };
}

Mischief Precede(std::string bytes, int count) {
  return [=](HostileServer& server, Utterance& next) {
    for (int i = 0; i < count; ++i) server.Send(next.layer, bytes);
  };
}

Mischief Interject(std::string message, int count) {
  return [=](HostileServer& server, Utterance&) {
    for (int i = 0; i < count; ++i) server.Send(Layer::kSsh, message);
  };
}

Mischief InjectData(std::string data) {
  return [=](HostileServer& server, Utterance&) { server.SendChannelData(data); };
}

Mischief InjectBytes(std::string bytes) {
  return [=](HostileServer& server, Utterance&) { server.link().SendBytes(bytes); };
}

Mischief Rekey() {
  return [](HostileServer& server, Utterance&) { server.BeginKeyExchange(); };
}

Mischief Blurt(std::string message) {
  return [=](HostileServer& server, Utterance&) { server.Blurt(message); };
}

Mischief HangUp() {
  return [](HostileServer& server, Utterance&) { server.link().HangUp(); };
}

Mischief FallSilent() { return Flood(""); }

Mischief Flood(std::string message) {
  return [=](HostileServer& server, Utterance&) { server.link().RepeatForEver(message); };
}

Mischief FlipOnWire(int offset) {
  return [=](HostileServer& server, Utterance&) { server.link().SpoilNextPacket(offset); };
}

}  // namespace corvane::test
