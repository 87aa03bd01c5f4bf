// The transfer engine against a server that answers as no real one can be made to.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

#include "sftp/file_attributes.h"
#include "sftp/scripted_server.h"
#include "sftp/transfer/transfer_engine.h"
#include "support/files.h"
#include "support/printers.h"

namespace corvane::test {
namespace {

using testing::ElementsAre;

constexpr std::size_t kBlock = SftpSettings::kSmallestFileData;
constexpr int kFailure = 4;  // SSH_FX_FAILURE

// Of a server that does not tell the size.
WireBuffer AttributesWithoutSize(const Request& request) {
  WireBuffer reply = Reply(SSH_FXP_ATTRS, request.id);
  WireBufWriteUint32(reply, 0);
  return reply;
}

// Runs transfers against the scripted server and is the host as well: the events land in log,
// reports and reported, which the tests compare. The server holds content under the name file;
// downloads write to local, and uploads send it. The names given to Run count only while queue is
// empty; otherwise its entries take their place.
class Transfers : public testing::Test, public EventSink {
 protected:
  Transfers() {
    server.events = this;
    server.settings.max_file_data = kBlock;
    server.files["file"] = content;
  }

  // reported is not cleared here, so a test that compares it must do so. EndAction settles what
  // the transfer left behind, such as a handle that came too late, before the test looks at the
  // server.
  int Run(TransferKind kind, const char* remote = "file", std::uint64_t start = 0) {
    log.clear();
    reports.clear();
    const int code = RunTransfers(server.session, kind, {local.c_str(), remote, start}, queue);
    server.session.EndAction();
    return code;
  }
  int Download(const char* remote = "file") { return Run(TransferKind::kDownload, remote); }

  // Has `answer` reply to the requests of one type.
  void Script(SftpMessage type, std::function<WireBuffer(Request)> answer) {
    // A new script replaces the one before. Requests of other types get the server's own answer.
    server.script = [=](const Request& request) {
      return request.type == type ? std::optional(answer(request)) : std::nullopt;
    };
  }
  // Lowers the length before the server answers, so that a reply holds fewer bytes than were asked
  // for although the file goes on. The limit is asked once per read and may keep a count of its
  // own.
  void ShortenReads(std::function<std::uint32_t()> limit) {
    Script(SSH_FXP_READ, [this, limit](Request read) {
      read.length = std::min(read.length, limit());
      return server.Answer(read);
    });
  }
  // As a server does that heeds a size.
  void ApplySizes() {
    Script(SSH_FXP_FSETSTAT, [this](const Request& request) { return ApplySize(request); });
  }
  // The attributes are what follows the handle. Resizing can cut the file or lengthen it;
  // attributes without a size leave it alone.
  WireBuffer ApplySize(const Request& request) {
    WireReader fields{ByteView(request.rest)};
    SftpFileAttributes attributes;
    IgnoreError(attributes.Read(fields, server.session.version()));
    if (attributes.known_size()) server.files[request.name].resize(attributes.size);
    return StatusReply(request.id, SSH_FX_OK);
  }
  // An offset of 0 refuses each request of the type, since no offset is below it. That also serves
  // for a CLOSE, which carries no offset and leaves the field at 0.
  void RefuseFrom(SftpMessage type, std::uint64_t offset) {
    Script(type, [this, offset](const Request& request) {
      return request.offset < offset ? server.Answer(request) : StatusReply(request.id, kFailure);
    });
  }

  void OnTransferBegin(const TransferEvent& transfer) override { Log("begin ", transfer); }
  void OnTransferDone(const TransferEvent& transfer) override { Log("done ", transfer); }
  void OnBackgroundError(int code, std::string_view, std::string_view,
                         std::string_view remote) override {
    log.emplace_back(StrCat(code, " ", remote));
  }
  void OnTransferProgress(const TransferEvent&, const ProgressEvent& progress,
                          bool& cancel) override {
    reported += progress.block.text();
    reports.push_back({progress.byte_count, progress.percent, std::string(progress.block.text())});
    if (on_progress) on_progress(cancel);
  }
  void Log(std::string_view what, const TransferEvent& transfer) {
    log.emplace_back(StrCat(what, transfer.remote_file));
  }

  // 100 full blocks and one of 123 bytes: 101 writes, or 101 reads and one more that meets the
  // end.
  const std::string content = RandomBytes(100 * kBlock + 123);
  const TempDir dir;
  const std::string local = dir / "local";
  ScriptedServer server;
  SftpTransferQueue queue;
  std::vector<std::string> log;
  struct Report {
    std::int64_t count;
    int percent;
    std::string block;
  };
  std::vector<Report> reports;
  std::string reported;
  std::function<void(bool&)> on_progress;
};

// Eight requests are under way at once. 102 reads need 13 round trips, since twelve full windows
// make 96 and leave six; 101 writes need as many. The other trips are for stat, open and close,
// and the upload has no stat. It sends the local file that the download has left.
TEST_F(Transfers, FillTheWindowBeforeTheyWait) {
  ASSERT_EQ(Download(), kOk);
  EXPECT_EQ(server.round_trips, 3 + 13);
  EXPECT_EQ(server.Count(SSH_FXP_READ), 101 + 1);

  server.round_trips = 0;
  ASSERT_EQ(Run(TransferKind::kUpload, "up"), kOk);
  EXPECT_EQ(server.round_trips, 2 + 13);
  EXPECT_TRUE(server.files["up"] == content);
}

// Each acknowledgement tells what has been sent so far, and the block that went last.
TEST_F(Transfers, AnUploadReportsTheBytesSentAndTheBlockReadLast) {
  WriteFile(local, content);
  for (const bool pipelined : {true, false}) {
    server.settings.async_transfer = pipelined;
    ASSERT_EQ(Run(TransferKind::kUpload, "up"), kOk);
    ASSERT_EQ(std::ssize(reports), server.Count(SSH_FXP_WRITE));
    // With eight writes sent before the first wait, the first acknowledgement already tells of
    // eight blocks.
    EXPECT_EQ(reports.front().count, (pipelined ? 8 : 1) * kBlock);
    EXPECT_EQ(reports.back().count, std::ssize(content));
    for (const Report& event : reports) {
      // The count less the block's size is where the block starts. For the last one that is at 100
      // blocks, and the block is the 123 bytes left.
      EXPECT_TRUE(event.block == content.substr(event.count - event.block.size(), kBlock));
      EXPECT_EQ(event.percent, event.count * 100 / std::ssize(content));
    }
    server.requests.clear();
  }
}

TEST_F(Transfers, SurviveShortReadsInAnyOrder) {
  std::minstd_rand random;
  // These servers send at most 1000 bytes a read, one byte for the first read, seven for each
  // tenth, or a random number. The bound on round trips catches an engine that gets the bytes
  // right but waits too often.
  const struct {
    std::function<std::uint32_t()> limit;
    int most_round_trips;
  } servers[] = {
      {[] { return 1000; }, 60},
      {[n = 0]() mutable { return ++n == 1 ? 1 : kBlock; }, 20},
      {[n = 0]() mutable { return ++n % 10 == 0 ? 7 : kBlock; }, 35},
      {[&] { return 1 + random() % kBlock; }, 500},
  };
  for (const bool reversed : {false, true}) {
    for (const auto& [limit, most_round_trips] : servers) {
      server.reversed = reversed;
      server.round_trips = 0;
      reported.clear();
      ShortenReads(limit);
      ASSERT_EQ(Download(), kOk);
      EXPECT_TRUE(ReadFile(local) == content);
      // Blocks must be reported in file order too, even where the replies come reversed.
      EXPECT_TRUE(reported == content);
      EXPECT_LE(server.round_trips, most_round_trips);
    }
  }
}

// The file has 100 blocks and 123 bytes, so the size told is too small three times and too large
// once. The data must end where the server says EOF, and the percentage must stay within 100 when
// more arrives than was told.
TEST_F(Transfers, ReadToTheEndWhateverSizeWasTold) {
  for (const std::uint64_t told : {std::size_t{0}, std::size_t{10}, 3 * kBlock, 500 * kBlock}) {
    Script(SSH_FXP_STAT, [=](const Request& request) {
      WireBuffer reply = Reply(SSH_FXP_ATTRS, request.id);
      WireBufWriteUint32(reply, SSH_FILEXFER_ATTR_SIZE);
      WireBufWriteUint64(reply, told);
      return reply;
    });
    ASSERT_EQ(Download(), kOk);
    EXPECT_TRUE(ReadFile(local) == content) << told;
    EXPECT_LE(std::ranges::max(reports, {}, &Report::percent).percent, 100);
  }
}

// A byte more than was asked for, no bytes, no data field, a status that is neither data nor an
// end, and a foreign id. An empty block brings the read no further, so it cannot pass as a short
// one. Nothing has been written by then, so the local file stays as it was.
TEST_F(Transfers, RefuseRepliesThatAreNoData) {
  const std::function<WireBuffer(Request)> answers[] = {
      [](Request read) { return StringReply(SSH_FXP_DATA, read.id, std::string(kBlock + 1, 'x')); },
      [](Request read) { return StringReply(SSH_FXP_DATA, read.id, ""); },
      [](Request read) { return Reply(SSH_FXP_DATA, read.id); },
      [](Request read) { return StatusReply(read.id, SSH_FX_OK); },
      [](Request read) { return StringReply(SSH_FXP_DATA, read.id + 1000, "x"); },
  };
  WriteFile(local, "mine");
  for (const auto& answer : answers) {
    Script(SSH_FXP_READ, answer);
    EXPECT_EQ(Download(), kSftpInvalidReply);
    EXPECT_EQ(ReadFile(local), "mine");
    EXPECT_EQ(server.open_handles, 0);
  }
}

TEST_F(Transfers, ARefusedReadDeletesOnlyWhatTheDownloadHasWritten) {
  WriteFile(local, "mine");
  // The first read already fails, before anything is written, so the old file survives.
  RefuseFrom(SSH_FXP_READ, 0);
  EXPECT_EQ(Download(), kSftpRequestFailed);
  EXPECT_EQ(ReadFile(local), "mine");

  // A start of 4 puts the first read at 4, which is answered, and the next at kBlock + 4, which is
  // refused. The four old bytes and the new block stay. The download from 0 also gets one block,
  // but its file holds nothing except what it wrote itself, and is deleted.
  RefuseFrom(SSH_FXP_READ, kBlock);
  EXPECT_EQ(
      RunTransfers(server.session, TransferKind::kDownload, {local.c_str(), "file", 4}, queue),
      kSftpRequestFailed);
  EXPECT_EQ(ReadFile(local), "mine" + content.substr(4, kBlock));

  EXPECT_EQ(Download(), kSftpRequestFailed);
  EXPECT_FALSE(FileExists(local));

  // The data is complete by the time of the close, so the failure is told but the file is kept.
  RefuseFrom(SSH_FXP_CLOSE, 0);
  EXPECT_EQ(Download(), kSftpRequestFailed);
  EXPECT_TRUE(ReadFile(local) == content);
}

TEST_F(Transfers, WithoutOverwriteAFileThatAppearsMeanwhileIsKept) {
  server.settings.overwrite = false;
  // The file appears while the OPEN is being answered, so a check made before that is not enough.
  // Creating the local file has to notice it, and the remote handle is then closed.
  Script(SSH_FXP_OPEN, [&](const Request& open) {
    WriteFile(local, "theirs");
    return server.Answer(open);
  });
  EXPECT_EQ(Download(), kSftpLocalFileExists);
  EXPECT_TRUE(ReadFile(local) == "theirs");
  EXPECT_EQ(server.open_handles, 0);
}

// From version 4 a server reads on in a text file wherever it stands, whatever the offset says.
TEST_F(Transfers, TextOfTheNewerVersionsIsReadInSequence) {
  // Four bytes at a time, this comes as one\r, \ntwo, \r\nth and ree\r. The first block ends
  // within a line break, so a \r at the end of a block has to be held until it is known what
  // follows. Nothing follows the last one, and it stays.
  const std::string_view text = "one\r\ntwo\r\nthree\r";
  server.settings.transfer_mode = TransferMode::kText;
  server.settings.local_eol = "\n";
  for (const int version : {4, 5, 6}) {
    server.BeginSession(version);
    // The position is shared, because the function is copied on its way into the server and cannot
    // change its own captures.
    Script(SSH_FXP_READ, [text, at = std::make_shared<std::size_t>()](const Request& read) {
      const std::size_t from = std::exchange(*at, *at + 4);
      return from < text.size() ? StringReply(SSH_FXP_DATA, read.id, text.substr(from, 4))
                                : StatusReply(read.id, SSH_FX_EOF);
    });
    ASSERT_EQ(Download(), kOk);
    EXPECT_EQ(ReadFile(local), "one\ntwo\nthree\r") << version;
  }
}

TEST_F(Transfers, TextThatGrowsBeyondTheLargestRequestIsSentWhole) {
  constexpr std::size_t kLargest = SftpSettings::kLargestFileData;
  server.settings.transfer_mode = TransferMode::kText;
  server.settings.max_file_data = kLargest;
  server.settings.local_eol = "\n";
  // Each \n becomes \r\n, so kLargest + 1 bytes turn into 2 * kLargest + 2. That takes three
  // writes, two of kLargest and one of 2 bytes. The percentage may still not pass 100, though more
  // is sent than the local file holds.
  WriteFile(local, std::string(kLargest + 1, '\n'));
  std::string converted;
  while (converted.size() < 2 * (kLargest + 1)) converted += "\r\n";

  for (const int version : {5, 6}) {
    server.BeginSession(version);
    server.files.clear();
    ASSERT_EQ(Run(TransferKind::kUpload, "up"), kOk);
    EXPECT_TRUE(server.files["up"] == converted) << version;
    EXPECT_EQ(server.Count(SSH_FXP_WRITE), 3);
    EXPECT_EQ(std::ranges::max(reports, {}, &Report::percent).percent, 100);
  }
}

TEST_F(Transfers, AnAbortAtAnyPointLeavesNoHandleOpen) {
  WriteFile(local, content);
  for (const TransferKind kind : {TransferKind::kDownload, TransferKind::kAppend}) {
    for (const bool pipelined : {true, false}) {
      // 0 sets the flag before the start; a higher number sets it while that request is answered,
      // and the wait still delivers its replies. The flag stays set to the end, so the close has
      // to be sent and answered in spite of it.
      for (int after = 0; after < 5; ++after) {
        server.settings.async_transfer = pipelined;
        server.interrupted = after == 0;
        server.script = [&, count = 0](const Request&) mutable {
          if (++count == after) server.interrupted = true;
          return std::nullopt;
        };
        EXPECT_EQ(Run(kind), kInterrupted);
        EXPECT_EQ(server.open_handles, 0);
        WriteFile(local, content);
      }
    }
  }
}

TEST_F(Transfers, AnAbortWaitsForAnOpenInFlightToCloseItsHandle) {
  WriteFile(local, content);
  // The first wait ends with the flag set and the OPEN unanswered. Leaving at once would lose the
  // handle, so the engine has to wait once more and then close it without a write.
  server.aborts_in_next_wait = true;
  EXPECT_EQ(Run(TransferKind::kUpload, "up"), kInterrupted);
  EXPECT_EQ(server.Count(SSH_FXP_WRITE), 0);
  EXPECT_EQ(server.Count(SSH_FXP_CLOSE), 1);
}

TEST_F(Transfers, ASilentServerGetsItsHandleBackAndHarmsNoLaterAction) {
  // From the first report on, waits time out. The CLOSE still goes out, and stays queued until the
  // next download waits. That download must not take the late replies for its own.
  on_progress = [&](bool&) { server.silent = true; };
  EXPECT_EQ(Download(), kInterrupted);
  EXPECT_EQ(server.requests.back().type, SSH_FXP_CLOSE);

  on_progress = nullptr;
  server.silent = false;
  ASSERT_EQ(Download(), kOk);
  EXPECT_TRUE(ReadFile(local) == content);
  EXPECT_EQ(server.open_handles, 0);
}

TEST_F(Transfers, AWriteThatFailsAfterACancelIsStillAFailure) {
  WriteFile(local, content);
  on_progress = [](bool& cancel) { cancel = true; };
  // The cancel comes with the first block's acknowledgement, when the writes behind it are already
  // under way. Their refusal outweighs the cancel, which alone would give kOk.
  RefuseFrom(SSH_FXP_WRITE, kBlock);
  EXPECT_EQ(Run(TransferKind::kUpload, "up"), kSftpRequestFailed);
  EXPECT_THAT(log, ElementsAre("begin up"));
}

TEST_F(Transfers, SequentialOnesTakeTurns) {
  server.settings.async_transfer = false;
  server.settings.simultaneous_transfer_limit = 2;
  server.files["a"] = server.files["c"] = "short";
  // There are two slots. The missing file fails and frees its slot for a; a and c are short and
  // finish while file still runs, and so does the entry without a local name. So the transfer
  // begun first is done last.
  for (const char* name : {"file", "missing", "a", "c"}) {
    queue.push_back({(dir / name).c_str(), name});
  }
  queue.push_back({"", "a"});
  ASSERT_EQ(Download(), kOk);
  EXPECT_THAT(log, ElementsAre("begin file", "1103 missing", "begin a", "done a", "begin c",
                               "done c", "1107 a", "done file"));
  // Without pipelining just one request is under way at a time, so each has a round trip of its
  // own.
  EXPECT_EQ(server.round_trips, std::ssize(server.requests));
}

TEST_F(Transfers, SequentialOnesAreOpenedAndCheckedInOrder) {
  server.settings.async_transfer = false;
  queue = {{local.c_str(), "file"}, {"", "file"}, {(dir / "b").c_str(), "missing"}};
  ASSERT_EQ(Download(), kOk);
  EXPECT_THAT(log, ElementsAre("begin file", "1107 file", "1103 missing", "done file"));

  // The local file exists by now, so the missing remote name has to be noticed before the check
  // for overwriting. The queue is used up, so the name given to Download counts.
  server.settings.overwrite = false;
  EXPECT_EQ(Download(""), kSftpFileMissing);
}

TEST_F(Transfers, AQueuedFileThatCannotBeReadEndsAPipelinedUploadAfterThoseThatRun) {
  WriteFile(local, content);
  // b has no local file. a runs to its end before the error is returned, b is taken off the queue,
  // and c stays on it.
  queue = {{local.c_str(), "a"}, {(dir / "missing").c_str(), "b"}, {local.c_str(), "c"}};
  EXPECT_EQ(Run(TransferKind::kUpload), kFileOpenFailed);
  EXPECT_THAT(log, ElementsAre("begin a", "done a"));
  EXPECT_EQ(queue.size(), 1U);
}

TEST_F(Transfers, AResumedCopyEndsWhereItsSourceEnds) {
  // Shares the first block with content and goes on to 201 blocks. A resume at kBlock that only
  // wrote what it received would leave the old tail behind.
  const std::string longer = content.substr(0, kBlock) + RandomBytes(200 * kBlock, 2);
  for (const bool pipelined : {true, false}) {
    server.settings.async_transfer = pipelined;
    WriteFile(local, longer);
    ASSERT_EQ(Run(TransferKind::kDownload, "file", kBlock), kOk);
    EXPECT_TRUE(ReadFile(local) == content);

    ApplySizes();
    WriteFile(local, content);
    server.files["up"] = longer;
    server.requests.clear();
    ASSERT_EQ(Run(TransferKind::kUpload, "up", kBlock), kOk);
    EXPECT_TRUE(server.files["up"] == content);
    ASSERT_EQ(server.Count(SSH_FXP_FSETSTAT), 1);
    EXPECT_EQ(server.requests.end()[-2].type, SSH_FXP_FSETSTAT);

    Script(SSH_FXP_FSETSTAT,
           [](const Request& set) { return StatusReply(set.id, kFailure, "No"); });
    // Made longer again, since no size is set where there is nothing to cut.
    server.files["up"] = longer;
    EXPECT_EQ(Run(TransferKind::kUpload, "up", kBlock), kSftpRequestFailed);
    EXPECT_EQ(server.error.text(), "Set file properties failed [4]: No.");
    EXPECT_EQ(server.requests.back().type, SSH_FXP_CLOSE);
    EXPECT_EQ(server.open_handles, 0);
  }
}

TEST_F(Transfers, OnlyAResumedUploadSetsTheSize) {
  const struct {
    TransferKind kind;
    std::uint64_t start;
    int set_stats;
  } cases[] = {
      {TransferKind::kUpload, 0, 0},
      {TransferKind::kAppend, kBlock, 0},
      {TransferKind::kDownload, kBlock, 0},
      {TransferKind::kUpload, kBlock, 1},
  };
  for (const auto& [kind, start, set_stats] : cases) {
    WriteFile(local, content);
    // The remote file is longer than the local one in each case, so kind and start alone decide.
    server.files["file"] = content + "tail";
    server.requests.clear();
    ASSERT_EQ(Run(kind, "file", start), kOk);
    EXPECT_EQ(server.Count(SSH_FXP_FSETSTAT), set_stats) << start;
  }
}

// A start beyond the remote file's end brings nothing, as does one at its end. Only where the size
// that was told shows the latter does a longer local file end there.
TEST_F(Transfers, AResumedDownloadThatReceivesNothingCutsOnlyWhereTheRemoteFileEnds) {
  const std::string longer = RandomBytes(3 * kBlock, 2);
  const struct {
    bool told;
    std::uint64_t start;
    std::string before;
    std::string after;
  } cases[] = {
      {true, kBlock, longer, longer.substr(0, kBlock)},
      {true, kBlock + 1, longer, longer},
      {true, kBlock, longer.substr(0, 10), longer.substr(0, 10)},
      {false, kBlock, longer, longer},
      {false, kBlock + 1, longer, longer},
  };
  // With one block in the remote file, a start of kBlock is exactly its end and kBlock + 1 lies
  // beyond. Both reads get the same EOF, so only the size told can tell them apart. A local file
  // of ten bytes must not be lengthened to the start.
  server.files["file"] = content.substr(0, kBlock);
  for (const bool pipelined : {true, false}) {
    server.settings.async_transfer = pipelined;
    for (const auto& [told, start, before, after] : cases) {
      if (told) {
        server.script = nullptr;
      } else {
        Script(SSH_FXP_STAT, AttributesWithoutSize);
      }
      WriteFile(local, before);
      ASSERT_EQ(Run(TransferKind::kDownload, "file", start), kOk);
      EXPECT_TRUE(ReadFile(local) == after) << told << " " << start << " " << before.size();
      EXPECT_THAT(log, ElementsAre("begin file", "done file"));
    }
  }
}

// Many servers refuse to set attributes, so the size is set only where the remote file is longer
// than the copy, or may be. The times come after it, and both before the close.
TEST_F(Transfers, AResumedUploadSetsTheSizeOnlyOfALongerFile) {
  const auto refused = [](const Request& fstat) { return StatusReply(fstat.id, kFailure); };
  // The size is asked for after the writes. By then a shorter remote file has grown to the copy's
  // length, so only a longer one, or one whose size is not told, gets the FSETSTAT.
  const std::vector<int> kept = {SSH_FXP_FSTAT, SSH_FXP_SETSTAT, SSH_FXP_CLOSE};
  const std::vector<int> cut = {SSH_FXP_FSTAT, SSH_FXP_FSETSTAT, SSH_FXP_SETSTAT, SSH_FXP_CLOSE};
  const struct {
    std::string remote;
    std::function<WireBuffer(const Request&)> fstat;  // Where it does not tell the size.
    std::vector<int> ending;                          // The requests after the writes.
  } cases[] = {
      {content.substr(0, kBlock), nullptr, kept}, {content, nullptr, kept},
      {content + "tail", nullptr, cut},           {content, refused, cut},
      {content, AttributesWithoutSize, cut},
  };
  server.settings.preserve_file_time = true;
  WriteFile(local, content);
  for (const bool pipelined : {true, false}) {
    server.settings.async_transfer = pipelined;
    for (const auto& [remote, fstat, ending] : cases) {
      for (const bool sets : {true, false}) {
        server.files["up"] = remote;
        server.requests.clear();
        server.script = [&](const Request& request) -> std::optional<WireBuffer> {
          if (request.type == SSH_FXP_FSTAT && fstat) return fstat(request);
          if (request.type != SSH_FXP_FSETSTAT) return std::nullopt;
          return sets ? ApplySize(request) : StatusReply(request.id, kFailure);
        };
        // A server that refuses to set the size does harm only where the size has to be set.
        const bool fails = !sets && std::ranges::count(ending, SSH_FXP_FSETSTAT) > 0;
        EXPECT_EQ(Run(TransferKind::kUpload, "up", kBlock), fails ? kSftpRequestFailed : kOk);
        EXPECT_EQ(server.open_handles, 0);
        if (!sets) continue;
        EXPECT_TRUE(server.files["up"] == content) << remote.size();
        std::vector<int> requests;
        for (const Request& request : server.requests) {
          if (request.type != SSH_FXP_OPEN && request.type != SSH_FXP_WRITE) {
            requests.push_back(request.type);
          }
        }
        EXPECT_EQ(requests, ending) << remote.size() << pipelined;
      }
    }
  }
}

// A later resume can go on from what is there.
TEST_F(Transfers, AResumeThatDoesNotCompleteLeavesTheCopyAsItIs) {
  const std::string longer = content.substr(0, kBlock) + RandomBytes(200 * kBlock, 2);
  for (const TransferKind kind : {TransferKind::kDownload, TransferKind::kUpload}) {
    const bool down = kind == TransferKind::kDownload;
    // The resume starts at kBlock, so two blocks pass before the refusal at 3 * kBlock. A cancel
    // ends with kOk, so that code alone does not mean that the copy is complete and may be cut.
    const struct {
      std::function<void()> stop;
      int code;
    } stops[] = {
        {[&] { RefuseFrom(down ? SSH_FXP_READ : SSH_FXP_WRITE, 3 * kBlock); }, kSftpRequestFailed},
        {[&] { on_progress = [](bool& cancel) { cancel = true; }; }, kOk},
        {[&] { on_progress = [&](bool&) { server.interrupted = true; }; }, kInterrupted},
    };
    for (const auto& [stop, code] : stops) {
      WriteFile(local, down ? longer : content);
      server.files["file"] = down ? content : longer;
      server.requests.clear();
      stop();
      EXPECT_EQ(Run(kind, "file", kBlock), code);
      // Still 201 blocks: new data lies over the old, and nothing is cut.
      EXPECT_EQ((down ? ReadFile(local) : server.files["file"]).size(), longer.size()) << code;
      EXPECT_EQ(server.Count(SSH_FXP_FSETSTAT), 0);
      server.script = nullptr;
      on_progress = nullptr;
      server.interrupted = false;
    }
  }
}

// Where the data ended is after its converted form.
TEST_F(Transfers, AResumedTextEndsAfterItsLastLine) {
  server.settings.transfer_mode = TransferMode::kText;
  server.settings.server_eol = "\n";
  ApplySizes();
  // From offset 2, the four bytes \ncd\n become six, so the local file must end at 2 + 6 = 8;
  // cutting at the remote length of 6 would lose the last \r\n. In the upload below six bytes
  // become four, and the remote file ends at 6.
  server.files["file"] = "ab\ncd\n";
  WriteFile(local, "ab" + std::string(100, '+'));
  ASSERT_EQ(Run(TransferKind::kDownload, "file", 2), kOk);
  EXPECT_EQ(ReadFile(local), "ab\r\ncd\r\n");

  WriteFile(local, "ab\r\ncd\r\n");
  server.files["file"] = "ab" + std::string(100, '+');
  ASSERT_EQ(Run(TransferKind::kUpload, "file", 2), kOk);
  EXPECT_EQ(server.files["file"], "ab\ncd\n");
}

// From version 4 the server converts a text itself: the bytes sent are no measure of its file.
TEST_F(Transfers, AResumedTextThatTheServerConvertsGetsNoSize) {
  server.settings.transfer_mode = TransferMode::kText;
  WriteFile(local, content);
  for (const int version : {4, 5, 6}) {
    server.BeginSession(version);
    ApplySizes();
    server.files["file"] = content + "tail";
    ASSERT_EQ(Run(TransferKind::kUpload, "file", kBlock), kOk);
    EXPECT_EQ(server.Count(SSH_FXP_FSTAT) + server.Count(SSH_FXP_FSETSTAT), 0) << version;
    EXPECT_TRUE(server.files["file"] == content + "tail");
  }
}

// Not every server heeds the flag that asks it to append.
TEST_F(Transfers, AnAppendWritesAtTheEndOfTheRemoteFile) {
  // The scripted server ignores the flags of an OPEN and writes where it is told. The engine
  // therefore has to put the remote file's size in the offset; an offset of 0 would overwrite the
  // start.
  WriteFile(local, "tail");
  ASSERT_EQ(Run(TransferKind::kAppend), kOk);
  EXPECT_TRUE(server.files["file"] == content + "tail");
}

// With AsyncTransfer only that file fails. Without, the action ends once the running transfers are
// through.
TEST_F(Transfers, RefusedRemoteTimesEndASequentialQueue) {
  WriteFile(local, content);
  server.settings.preserve_file_time = true;
  server.settings.simultaneous_transfer_limit = 1;
  for (const int version : {3, 4}) {
    server.BeginSession(version);
    // The times are set by path at version 3 and by handle at version 4. Handles are paths here,
    // so the same test for b serves both.
    Script(version < 4 ? SSH_FXP_SETSTAT : SSH_FXP_FSETSTAT, [this](const Request& request) {
      return request.name.ends_with("b") ? StatusReply(request.id, kFailure)
                                         : server.Answer(request);
    });
    // left is what remains in the queue: the sequential run stops at b and leaves c.
    const struct {
      bool pipelined;
      int code;
      std::vector<std::string> log;
      std::size_t left;
    } ways[] = {
        {true, kOk, {"begin a", "done a", "begin b", "1103 b", "begin c", "done c"}, 0},
        {false, kSftpRequestFailed, {"begin a", "done a", "begin b"}, 1},
    };
    for (const auto& [pipelined, code, expected_log, left] : ways) {
      server.settings.async_transfer = pipelined;
      queue = {{local.c_str(), "a"}, {local.c_str(), "b"}, {local.c_str(), "c"}};
      EXPECT_EQ(Run(TransferKind::kUpload), code);
      EXPECT_EQ(log, expected_log) << version;
      EXPECT_EQ(queue.size(), left);
      EXPECT_EQ(server.open_handles, 0);
    }
  }
}

TEST_F(Transfers, LimitsBelowOneCountAsOne) {
  // Taken as they are, limits below one would let nothing start.
  server.settings.max_outstanding_packets = server.settings.simultaneous_transfer_limit = -1;
  queue.push_back({local.c_str(), "file"});
  ASSERT_EQ(Download(), kOk);
  EXPECT_TRUE(ReadFile(local) == content);
}

}  // namespace
}  // namespace corvane::test
