#include "sftp/directory_reader.h"

#include <cstdint>

#include "core/scope_guard.h"
#include "core/wildcard.h"
#include "sftp/first_failure.h"
#include "sftp/remote_files.h"
#include "sftp/requests.h"

namespace corvane {
namespace {

constexpr ExpectedReply kOpenDirReply{"Open remote directory", SSH_FXP_HANDLE};
constexpr ExpectedReply kReadDirReply{"Read remote directory", SSH_FXP_NAME, SSH_FX_EOF};

// A server that hides entries may send some replies without a name, but not this many in a row.
constexpr int kMostEmptyReplies = 1000;

class DirectoryReader {
 public:
  DirectoryReader(SftpSession& session, std::string_view mask, SftpDirList& list,
                  SftpFileAttributes& shown)
      : session_(session), version_(session.version()), mask_(mask), list_(list), shown_(shown) {}

  int Read() {
    const Str no_local_file;
    const Str path = session_.settings().remote_path;
    const TransferEvent event{TransferDirection::kDownload, no_local_file, path};
    RETURN_IF_ERROR(
        OpenRemoteHandle(session_, RequestFor(SSH_FXP_OPENDIR, path), kOpenDirReply, handle_));

    session_.link().HostEvents().OnTransferBegin(event);
    FirstFailure failure;
    const int code = ReadEntries();
    failure.Note(code, session_.error().text());
    session_.link().HostEvents().OnTransferDone(event);
    session_.CloseRemoteHandle(handle_);
    return failure.Restore(session_.error());
  }

 private:
  // One request at a time: the next names are asked for only once the host has had the last.
  int ReadEntries() {
    for (int empty_replies = 0; empty_replies < kMostEmptyReplies;) {
      RETURN_IF_ERROR(session_.CheckNotInterrupted());
      // The ticket keeps the names valid while events run, whatever those send.
      const ReplyTicket ticket = session_.Post(RequestFor(SSH_FXP_READDIR, handle_));
      SftpReply reply;
      RETURN_IF_ERROR(session_.WaitForResponse(ticket, kReadDirReply, reply));
      if (reply.status) return kOk;

      empty_replies = TakeNames(reply.fields) == 0 ? empty_replies + 1 : 0;
      if (!session_.link().IsChannelUp()) return session_.Wait();
    }
    return FailInvalidReply(session_.error(), "the responses hold no names");
  }

  // Returns how many names there were.
  std::uint32_t TakeNames(WireReader& fields) {
    const ScopeExit unload([this] { shown_ = {}; });
    std::uint32_t count = 0;
    IgnoreError(WireBufReadUint32(fields, count));

    std::uint32_t taken = 0;
    std::string_view name;
    while (taken < count && session_.link().IsChannelUp() &&
           WireBufReadString(fields, name) == kOk) {
      ++taken;
      const std::string_view line = version_ < 4 ? WireBufReadStringRef(fields) : name;
      const bool whole = shown_.Read(fields, version_) == kOk;
      if (Matches(name)) OnDirEntry(line, name);
      if (!whole) break;
    }
    return taken;
  }

  bool Matches(std::string_view name) const {
    return mask_.empty() || WildcardMatch(name, mask_, session_.settings().ignore_file_mask_casing);
  }

  void OnDirEntry(std::string_view line, std::string_view name) {
    const Str time = FormatFileTime(shown_.modify_time.millis, session_.settings(), calendar_);
    list_.Add({SmallStr(line), SmallStr(name), shown_.size, SmallStr(time), shown_.is_directory});
    session_.link().HostEvents().OnListingEntry(
        {line, name, shown_.is_directory, shown_.size, time});
  }

  SftpSession& session_;
  const int version_;
  const Str mask_;
  SftpDirList& list_;
  SftpFileAttributes& shown_;
  Str handle_;
  LocalCalendar calendar_;
};

}  // namespace

int ReadDirectory(SftpSession& session, std::string_view mask, SftpDirList& list,
                  SftpFileAttributes& shown) {
  list.Clear();
  shown = {};
  if (session.settings().remote_path.empty()) {
    return session.error().Fail(kSftpPathNotFound,
                                "You must set RemotePath before attempting to list the directory.");
  }
  return DirectoryReader(session, mask, list, shown).Read();
}

}  // namespace corvane
