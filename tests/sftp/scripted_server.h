/*
 * Stands in for an SFTP server in the tests, all in memory. The session under test sends its
 * packets to WriteToChannel, which takes them apart and queues them. Nothing is answered until the
 * session waits; WaitForChannel then builds a reply to each queued request, from the test's script
 * or from Answer, and feeds them back through OnChannelData. Handles equal paths, so one map of
 * files by name serves them all. Tests steer it by the public flags, and afterwards look at the
 * requests, round trips and open handles it has counted.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sftp/sftp_session.h"

namespace corvane::test {

// The numbers and the data are read from the same bytes as rest, in the layout of a read or a
// write. For other types rest is the one to parse.
struct Request {
  std::uint8_t type = 0;
  std::uint32_t id = 0;
  std::string name;  // A path or a handle, which this server makes the same.
  std::string rest;  // All that follows the name.
  std::uint64_t offset = 0;
  std::uint32_t length = 0;
  std::string data;
};

// Replies, without their length.

inline WireBuffer Reply(SftpMessage type, std::uint32_t id) {
  WireBuffer reply;
  WireBufWriteByte(reply, type);
  WireBufWriteUint32(reply, id);
  return reply;
}

inline WireBuffer StringReply(SftpMessage type, std::uint32_t id, std::string_view text) {
  WireBuffer reply = Reply(type, id);
  WireBufWriteString(reply, text);
  return reply;
}

inline WireBuffer StatusReply(std::uint32_t id, int status, std::string_view message = "") {
  WireBuffer reply = Reply(SSH_FXP_STATUS, id);
  WireBufWriteUint32(reply, status);
  WireBufWriteString(reply, message);
  return reply;
}

inline WireBuffer Framed(ByteView reply) {
  WireBuffer stream;
  WireBufWriteString(stream, reply);
  return stream;
}

// A session with a server in memory, which answers all that it has been sent whenever the
// session waits. A wait with nothing to answer is a timeout.
class ScriptedServer : public SftpLink {
 public:
  ScriptedServer() { BeginSession(3); }

  // Clearing the counts last keeps the INIT request and its round trip out of what a test counts.
  void BeginSession(int version) {
    session.Clear();
    settings.protocol_version = version;
    SmallStr newline;
    IgnoreError(session.Negotiate(newline));
    session.EndAction();
    requests.clear();
    round_trips = 0;
  }

  int Count(SftpMessage type) const { return std::ranges::count(requests, type, &Request::type); }

  bool IsChannelUp() const override { return up; }
  int FlushChannel() override { return kOk; }
  void RenewDeadline() override {}
  bool IsInterrupted() const override { return interrupted; }
  bool LogsPackets() const override { return false; }
  EventSink& HostEvents() const override { return *events; }
  std::uint32_t HostCodePage() const override { return 0; }

  // Skips the packet's length. A packet too short for the later fields is still recorded, since
  // failed reads are ignored.
  int WriteToChannel(ByteView packet) override {
    WireReader fields(packet.subspan(sizeof(std::uint32_t)));
    Request request;
    IgnoreError(WireBufReadByte(fields, request.type));
    IgnoreError(WireBufReadUint32(fields, request.id));
    request.name = WireBufReadStringRef(fields);
    request.rest = fields.rest().text();
    IgnoreError(WireBufReadUint64(fields, request.offset));
    IgnoreError(WireBufReadUint32(fields, request.length));
    request.data = fields.rest().text();
    requests.push_back(request);
    unanswered_.push_back(request);
    return kOk;
  }

  int WaitForChannel(std::string_view closed_text) override {
    if (!up) return error.Fail(kDisconnected, closed_text);
    // Requests stay queued while the server is silent, and are answered late once a test ends the
    // silence.
    if (silent || unanswered_.empty()) return error.Fail(kInterrupted, "Timeout.");
    if (std::exchange(aborts_in_next_wait, false)) {
      interrupted = true;
      return kOk;
    }
    ++round_trips;
    std::vector<WireBuffer> replies;
    // Emptied before anything is delivered, so a request sent while replies come in waits for the
    // next round.
    for (const Request& request : std::exchange(unanswered_, {})) {
      const std::optional<WireBuffer> scripted = script ? script(request) : std::nullopt;
      replies.push_back(scripted ? *scripted : Answer(request));
    }
    if (reversed) std::ranges::reverse(replies);
    for (const WireBuffer& reply : replies) RETURN_IF_ERROR(session.OnChannelData(Framed(reply)));
    return kOk;
  }

  // What a good server answers.
  WireBuffer Answer(const Request& request) {
    // A version reply has no id; the version number takes its place.
    if (request.type == SSH_FXP_INIT) return Reply(SSH_FXP_VERSION, settings.protocol_version);
    if (request.type == SSH_FXP_OPEN || request.type == SSH_FXP_OPENDIR) {
      ++open_handles;
      return StringReply(SSH_FXP_HANDLE, request.id, request.name);
    }
    if (request.type == SSH_FXP_CLOSE) --open_handles;
    if (request.type == SSH_FXP_STAT || request.type == SSH_FXP_FSTAT) return Stat(request);
    if (request.type == SSH_FXP_READ) return Read(request);
    if (request.type == SSH_FXP_WRITE) {
      std::string& file = files[request.name];
      // replace would throw for an offset beyond the end, so the file first grows to hold the
      // whole block. A gap is filled with zero bytes.
      file.resize(std::max<std::size_t>(file.size(), request.offset + request.length));
      file.replace(request.offset, request.length, request.data);
    }
    return StatusReply(request.id, SSH_FX_OK);
  }

  std::map<std::string, std::string> files;
  std::function<std::optional<WireBuffer>(const Request&)> script;  // May answer in its place.
  bool reversed = false;
  bool silent = false;
  bool up = true;
  bool interrupted = false;
  bool aborts_in_next_wait = false;  // Which then ends before anything is answered.

  std::vector<Request> requests;
  int round_trips = 0;
  int open_handles = 0;

  EventSink nobody;
  EventSink* events = &nobody;
  SftpSettings settings;
  ErrorText error;
  // Takes settings and error when it is built, so they must be declared before it.
  SftpSession session{*this, settings, error};

 private:
  WireBuffer Stat(const Request& request) {
    // The lookup with [] below would create a missing file, so its absence has to be found first.
    if (!files.contains(request.name)) return StatusReply(request.id, SSH_FX_NO_SUCH_FILE);
    WireBuffer reply = Reply(SSH_FXP_ATTRS, request.id);
    WireBufWriteUint32(reply, SSH_FILEXFER_ATTR_SIZE);
    if (session.version() >= 4) WireBufWriteByte(reply, SSH_FILEXFER_TYPE_REGULAR);
    WireBufWriteUint64(reply, files[request.name].size());
    return reply;
  }

  WireBuffer Read(const Request& request) {
    const std::string_view file = files[request.name];
    if (request.offset >= file.size()) return StatusReply(request.id, SSH_FX_EOF);
    return StringReply(SSH_FXP_DATA, request.id, file.substr(request.offset, request.length));
  }

  std::vector<Request> unanswered_;
};

}  // namespace corvane::test
