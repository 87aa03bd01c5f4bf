// Matching replies to requests, and what becomes of replies that lie.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sftp/directory_reader.h"
#include "sftp/remote_files.h"
#include "sftp/requests.h"
#include "sftp/scripted_server.h"
#include "support/printers.h"

namespace corvane::test {
namespace {

using testing::ElementsAre;

// The stream is 35 bytes, 17 for the status and 18 for the data, and is cut at every piece length
// from one byte to the whole. The replies come in the reverse order of the requests, so only the
// id can tell which ticket each belongs to.
TEST(ReplyTable, ReassemblesRepliesInAnyPiecesAndOrder) {
  const WireBuffer first = StringReply(SSH_FXP_DATA, 1, "first");
  const WireBuffer second = StatusReply(2, SSH_FX_EOF);
  const Str stream = StrCat(Framed(second), Framed(first));
  for (std::size_t piece = 1; piece <= stream.size(); ++piece) {
    ReplyTable table;
    const ReplyTicket one = table.Expect(1, {SSH_FXP_DATA, 5});
    const ReplyTicket two = table.Expect(2, {SSH_FXP_STATUS});
    for (std::size_t at = 0; at < stream.size(); at += piece) {
      EXPECT_TRUE(table.waiting());
      ASSERT_EQ(table.Receive(stream.view().substr(at, piece)), kOk);
    }
    ASSERT_FALSE(table.waiting());
    EXPECT_EQ(one.reply(), first.bytes());
    EXPECT_EQ(two.reply(), second.bytes());
  }
}

// A reply that comes before its id is expected must not answer a later ticket with that id. The
// other case is a request given up while its reply is on the way: the handle in it is set aside,
// so that it can still be closed.
TEST(ReplyTable, DropsWhatNobodyWaitsFor) {
  ReplyTable table;
  ASSERT_EQ(table.Receive(Framed(StatusReply(2, SSH_FX_OK))), kOk);
  table.Expect(1, {SSH_FXP_HANDLE}).Release();
  const ReplyTicket ticket = table.Expect(2, {SSH_FXP_STATUS});
  ASSERT_EQ(table.Receive(Framed(StringReply(SSH_FXP_HANDLE, 1, "h"))), kOk);
  EXPECT_FALSE(ticket.answered());
  EXPECT_THAT(table.TakeOrphanedHandles(), ElementsAre("h"));
}

// The four bytes are a length of 2147483648, refused before a byte of the packet has come. Clear
// must also forget a half-received reply, or the next one would be taken for the rest of it.
TEST(ReplyTable, RefusesHugeLengthsAndStartsClean) {
  ReplyTable table;
  EXPECT_EQ(table.Receive(std::string("\x80\0\0\0", 4)), kSftpInvalidReply);
  table.Clear();
  // Six bytes are the length, the type and one byte of the id.
  ASSERT_EQ(table.Receive(Framed(StatusReply(1, SSH_FX_OK)).view().substr(0, 6)), kOk);
  table.Clear();
  const ReplyTicket ticket = table.Expect(1, {SSH_FXP_STATUS});
  ASSERT_EQ(table.Receive(Framed(StatusReply(1, SSH_FX_OK))), kOk);
  EXPECT_TRUE(ticket.answered());
}

// Five bytes of data, and the flag for the end of the file that version 6 may add.
TEST(ReplyTable, KeepsOfTooMuchDataOnlyTheTypeAndTheId) {
  WireBuffer data = StringReply(SSH_FXP_DATA, 1, "12345");
  WireBufWriteByte(data, 1);
  // The status that follows shows that the bytes thrown away are still counted, so that the next
  // reply is found where it starts.
  const WireBuffer status = StatusReply(2, SSH_FX_OK);
  const Str stream = StrCat(Framed(data), Framed(status));
  for (const std::uint32_t asked : {5, 4}) {
    ReplyTable table;
    const ReplyTicket read = table.Expect(1, {SSH_FXP_DATA, asked});
    const ReplyTicket next = table.Expect(2, {SSH_FXP_STATUS});
    for (const char byte : stream.view()) ASSERT_EQ(table.Receive(std::string_view(&byte, 1)), kOk);
    EXPECT_EQ(read.overlong(), asked < 5);
    EXPECT_EQ(read.reply(), asked < 5 ? data.bytes().first(5) : data.bytes());
    EXPECT_EQ(next.reply(), status.bytes());
  }
}

// A reply that waits for its turn holds no more than its type needs; one of a type that does not
// answer the request needs no more than its head to fail.
TEST(ReplyTable, KeepsOfAnOverlongReplyOnlyTheTypeAndTheId) {
  // length counts the five bytes of type and id, as the limits of ReplyTable do.
  const auto padded = [](SftpMessage type, std::size_t length) {
    WireBuffer reply = Reply(type, 1);
    WireBufWriteBytes(reply, std::string(length - reply.size(), 'x'));
    return reply;
  };
  // Status, handle and attributes are tried at their limit and one byte above it. A NAME of 100
  // bytes is cut although it is short, since a read awaits data. With no awaited type, a status
  // may be as long as the longest reply.
  const struct {
    AwaitedReply awaited;
    SftpMessage type;
    std::size_t length;
    bool whole;
  } cases[] = {
      {{SSH_FXP_DATA, 4096}, SSH_FXP_STATUS, ReplyTable::kLongestStatus, true},
      {{SSH_FXP_DATA, 4096}, SSH_FXP_STATUS, ReplyTable::kLongestStatus + 1, false},
      {{SSH_FXP_STATUS}, SSH_FXP_STATUS, 4 << 20, false},
      {{SSH_FXP_DATA, 4096}, SSH_FXP_NAME, 100, false},
      {{SSH_FXP_HANDLE}, SSH_FXP_HANDLE, ReplyTable::kLongestHandle, true},
      {{SSH_FXP_HANDLE}, SSH_FXP_HANDLE, ReplyTable::kLongestHandle + 1, false},
      {{SSH_FXP_ATTRS}, SSH_FXP_ATTRS, ReplyTable::kLongestAttributes, true},
      {{SSH_FXP_ATTRS}, SSH_FXP_ATTRS, ReplyTable::kLongestAttributes + 1, false},
      {{SSH_FXP_NAME}, SSH_FXP_NAME, ReplyTable::kLongestReply, true},
      {{}, SSH_FXP_STATUS, ReplyTable::kLongestReply, true},
  };
  for (const auto& [awaited, type, length, whole] : cases) {
    SCOPED_TRACE(testing::Message() << int{type} << " of " << length << " bytes");
    const WireBuffer reply = padded(type, length);
    ReplyTable table;
    const ReplyTicket ticket = table.Expect(1, awaited);
    ASSERT_EQ(table.Receive(Framed(reply)), kOk);
    ASSERT_TRUE(ticket.answered());
    EXPECT_EQ(ticket.overlong(), !whole);
    EXPECT_EQ(ticket.reply().size(), whole ? length : 5);
  }
}

// OpenReply checks the id; CheckReply, which runs only if that passes, checks the type and the
// status. EOF passes because the request names it. The server's message is used at version 3, with
// a full stop added only if it lacks one. At version 2 the text comes from the code, and 12 has
// none. What a cut-off reply lacks is shown as -1.
TEST(SftpReply, ExplainsWhatIsWrong) {
  const std::string invalid = "Received invalid response from server (expected response ";
  const struct {
    WireBuffer packet;
    int version;
    int code;
    std::string text;
  } cases[] = {
      {StatusReply(3, SSH_FX_EOF), 3, kOk, ""},
      {StatusReply(3, 2, "Gone"), 3, kSftpRequestFailed, "Read failed [2]: Gone."},
      {StatusReply(3, 2, "Gone."), 3, kSftpRequestFailed, "Read failed [2]: Gone."},
      {StatusReply(3, 2, "Gone"), 2, kSftpRequestFailed, "Read failed [2]: no such file."},
      {StatusReply(3, 12), 2, kSftpRequestFailed, "Read failed [12]."},
      {Reply(SSH_FXP_STATUS, 3), 2, kSftpRequestFailed, "Read failed [-1]."},
      {StatusReply(4, SSH_FX_OK), 3, kSftpInvalidReply, invalid + "id 3; received 4)."},
      {"", 3, kSftpInvalidReply, invalid + "id 3; received -1)."},
      {Reply(SSH_FXP_NAME, 3), 3, kSftpInvalidReply, invalid + "type 103; received 104)."},
  };
  for (const auto& [packet, version, code, text] : cases) {
    ErrorText error;
    SftpReply reply;
    int result = OpenReply(packet, 3, reply, error);
    if (result == kOk) {
      result = CheckReply(reply, {"Read", SSH_FXP_DATA, SSH_FX_EOF}, version, error);
    }
    EXPECT_EQ(result, code) << text;
    EXPECT_EQ(error.text(), text);
  }
}

// The lower of the two versions counts: an offer of 3 answered by 6 gives 3, and 6 answered by 4
// gives 4. An answer of 0 fails and leaves the version at 0.
TEST(SftpSession, NegotiatesTheLowerVersion) {
  const struct {
    int offered;
    int answered;
    int code;
    int version;
    const char* newline;
  } cases[] = {{3, 6, kOk, 3, ""}, {6, 4, kOk, 4, "\n"}, {3, 0, kSftpInvalidReply, 0, ""}};
  for (const auto& row : cases) {
    ScriptedServer server;
    // The constructor has already negotiated version 3, so the session starts over here.
    server.session.Clear();
    server.settings.protocol_version = row.offered;
    server.script = [&](const Request&) {
      WireBuffer reply = Reply(SSH_FXP_VERSION, row.answered);
      // Two pairs of name and value. Case matters in the name, so Newline must not count, and the
      // second pair is used at version 4 but not at 3.
      for (const char* text : {"Newline", "x", "newline", "\n"}) WireBufWriteString(reply, text);
      return reply;
    };
    SmallStr newline;
    EXPECT_EQ(server.session.Negotiate(newline), row.code);
    EXPECT_EQ(server.session.version(), row.version);
    EXPECT_EQ(newline, row.newline);
  }
}

// The status says OK, so the id is all that is wrong. The call fails with an invalid reply instead
// of a timeout, and the session stays fit for the next request.
TEST(SftpSession, AWrongIdFailsOnlyItsOwnRequest) {
  ScriptedServer server;
  server.script = [](const Request& request) { return StatusReply(request.id + 7, SSH_FX_OK); };
  EXPECT_EQ(RemoveRemoteFile(server.session, "a"), kSftpInvalidReply);
  server.script = nullptr;
  EXPECT_EQ(RemoveRemoteFile(server.session, "a"), kOk);
}

TEST(SftpSession, ALateReplyReachesNoLaterRequestAndItsHandleIsClosed) {
  ScriptedServer server;
  server.silent = true;
  Str handle;
  EXPECT_EQ(OpenRemoteHandle(server.session, RequestFor(SSH_FXP_OPENDIR, "d"), kOpenReply, handle),
            kInterrupted);
  server.session.EndAction();

  // The OPENDIR is still queued at the server, so the next wait answers it together with the
  // removal. Its handle belongs to no request by now, and by the end of the action a CLOSE for it
  // has gone out.
  server.silent = false;
  EXPECT_EQ(RemoveRemoteFile(server.session, "a"), kOk);
  server.session.EndAction();
  EXPECT_EQ(server.requests.back().type, SSH_FXP_CLOSE);
  EXPECT_EQ(server.requests.back().name, "d");
}

TEST(RemoteFiles, MakesDirectoriesBelowARelativePath) {
  ScriptedServer server;
  server.settings.remote_path = "base";
  // Naming the entry creates it. The configured path, base, has none, so the single MKDIR also
  // shows that no attempt is made to create that path itself.
  server.files["base/a"];
  ASSERT_EQ(CreateRemoteDirectory(server.session, "a/b"), kOk);
  EXPECT_EQ(server.Count(SSH_FXP_MKDIR), 1);
  EXPECT_EQ(server.requests.back().name, "base/a/b");
}

TEST(DirectoryReader, DoesNotTrustCounts) {
  ScriptedServer server;
  server.settings.remote_path = "/";
  server.script = [&](const Request& request) -> std::optional<WireBuffer> {
    if (request.type != SSH_FXP_READDIR) return std::nullopt;
    WireBuffer reply = Reply(SSH_FXP_NAME, request.id);
    // 4294967295 names are claimed, while the first reply holds one and later ones none. The entry
    // that was read stays in the list, and the handle is closed in spite of the error.
    WireBufWriteUint32(reply, 0xFFFFFFFF);
    if (server.Count(SSH_FXP_READDIR) == 1) {
      for (const char* text : {"name", "line", ""}) WireBufWriteString(reply, text);
    }
    return reply;
  };
  SftpDirList list;
  SftpFileAttributes shown;
  EXPECT_EQ(ReadDirectory(server.session, "", list, shown), kSftpInvalidReply);
  EXPECT_EQ(list.count(), 1);
  EXPECT_EQ(list[0].line, "line");
  EXPECT_EQ(list[1].name, "");
  EXPECT_EQ(server.open_handles, 0);
}

// Each batch of names is handed out before the next is asked for.
TEST(DirectoryReader, AsksForMoreOnlyWhenTheHostHasHadTheNames) {
  struct Host : EventSink {
    void OnListingEntry(const ListingEntryEvent& entry) override {
      // The count at the time of each entry tells how far ahead the reader has asked.
      readdirs_seen.emplace_back(entry.name, server->Count(SSH_FXP_READDIR));
    }
    ScriptedServer* server = nullptr;
    std::vector<std::pair<std::string, int>> readdirs_seen;
  } host;
  ScriptedServer server;
  host.server = &server;
  server.events = &host;
  server.settings.remote_path = "/";
  server.script = [&](const Request& request) -> std::optional<WireBuffer> {
    if (request.type != SSH_FXP_READDIR) return std::nullopt;
    // A request is recorded before it is answered, so this is 1 for the first READDIR. The third
    // ends the listing.
    const int batch = server.Count(SSH_FXP_READDIR);
    if (batch > 2) return StatusReply(request.id, SSH_FX_EOF);
    WireBuffer reply = Reply(SSH_FXP_NAME, request.id);
    WireBufWriteUint32(reply, 2);
    for (const char* name : {"a", "b"}) {
      const std::string text = name + std::to_string(batch);
      WireBufWriteString(reply, text);
      WireBufWriteString(reply, text);
      WireBufWriteUint32(reply, 0);
    }
    return reply;
  };
  SftpDirList list;
  SftpFileAttributes shown;
  ASSERT_EQ(ReadDirectory(server.session, "", list, shown), kOk);
  EXPECT_THAT(host.readdirs_seen, ElementsAre(std::pair("a1", 1), std::pair("b1", 1),
                                              std::pair("a2", 2), std::pair("b2", 2)));
  EXPECT_EQ(server.Count(SSH_FXP_READDIR), 3);
}

}  // namespace
}  // namespace corvane::test
