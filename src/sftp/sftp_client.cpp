// The order of things: which action may run, logging on for it, and stopping it.

#include "sftp/sftp_client.h"

#include <algorithm>

#include "core/hex.h"
#include "core/scope_guard.h"
#include "sftp/directory_reader.h"
#include "sftp/remote_files.h"
#include "sftp/transfer/transfer_engine.h"

namespace corvane {
namespace {

constexpr std::int32_t kSocketBufferSize = 0x40000;

bool ConnectsFirst(SftpAction action) {
  return action != SftpAction::kConnect && action != SftpAction::kNone &&
         action != SftpAction::kChangeRemotePath;
}

bool StopsByItself(SftpAction action) {
  return action == SftpAction::kDownload || action == SftpAction::kUpload ||
         action == SftpAction::kAppend || action == SftpAction::kListRemoteDir;
}

}  // namespace

void SftpClient::Init() {
  SshClient::Init();
  socket_options().SetInBufferSize(kSocketBufferSize);
  socket_options().SetOutBufferSize(kSocketBufferSize);
}

void SftpClient::Reset() {
  session_.Clear();
  channel_.reset();
  sftp_.remote_path.Clear();
  sftp_.overwrite = true;
  sftp_.max_file_data = SftpSettings::kDefaultFileData;
  local_file_.Clear();
  SetRemoteFile("");
  dir_list_.Clear();
  queue_.clear();
  // Last, since the host may log on again when it hears of the close.
  SshClient::Reset();
}

void SftpClient::InterruptOperation() {
  StartTimeout();
  if (!IsConnected() || interrupted_) return;
  interrupted_ = !action_idle();
  if (StopsByItself(action_)) return;
  SshClient::InterruptOperation();
  CloseConnection();
}

// An action that could not wait for its reply must not send its request either.
int SftpClient::RefuseWhileBusy() { return action_idle() ? CheckCanWait() : FailBusy(); }

template <typename Work>
int SftpClient::RunAs(SftpAction action, Work&& work) {
  const ScopedValue running(action_, action);
  const ScopedValue not_yet(interrupted_, false);
  const int code = work();
  KeepingErrorText([this] { session_.EndAction(); });
  return code;
}

int SftpClient::RunAction(SftpAction action, std::string_view argument) {
  if (action == SftpAction::kInterrupt) {
    InterruptOperation();
    return kOk;
  }
  RETURN_IF_ERROR(RefuseWhileBusy());
  // The host may have passed one of our own texts, which events and the action itself can change.
  const Str own_argument(argument);
  StartTimeout();

  if (ConnectsFirst(action) && !IsConnected()) {
    RETURN_IF_ERROR(RunAs(SftpAction::kConnect, [this] {
      const int code = Connect();
      if (code != kOk) CloseAfterFailedLogon();
      return code;
    }));
  }
  return RunAs(action, [&] { return RunWorker(action, own_argument); });
}

int SftpClient::RunWorker(SftpAction action, std::string_view argument) {
  switch (action) {
    case SftpAction::kInterrupt:
    case SftpAction::kNone:
      return kOk;
    case SftpAction::kConnect:
      return Connect();
    case SftpAction::kDownload:
      return TransferFiles(TransferKind::kDownload);
    case SftpAction::kUpload:
      return TransferFiles(TransferKind::kUpload);
    case SftpAction::kAppend:
      return TransferFiles(TransferKind::kAppend);
    case SftpAction::kDeleteFile:
      return RemoveRemoteFile(session_, sftp_.PathOf(argument));
    case SftpAction::kRenameRemote:
      return RenameRemoteFile(session_, sftp_.PathOf(remote_file_), sftp_.PathOf(argument));
    case SftpAction::kListRemoteDir:
      return ReadDirectory(session_, remote_file_, dir_list_, attributes_);
    case SftpAction::kCreateRemoteDir:
      return CreateRemoteDirectory(session_, argument);
    case SftpAction::kRemoveRemoteDir:
      return RemoveRemoteDirectory(session_, sftp_.PathOf(argument));
    case SftpAction::kChangeRemotePath:
      return ResolveRemotePath(argument);
    case SftpAction::kStoreAttributes:
      return StoreFileAttributes();
    case SftpAction::kFetchFileAttributes:
      return FetchFileAttributes();
  }
  return kUnknownAction;
}

void SftpClient::QueueTransfer(std::string_view local_file, std::string_view remote_file) {
  queue_.push_back({SmallStr(local_file), SmallStr(remote_file)});
}

int SftpClient::TransferFiles(TransferKind kind) {
  const ScopeExit used_up([this] { start_byte_ = 0; });
  const std::uint64_t start = std::max<std::int64_t>(start_byte_, 0);
  return RunTransfers(session_, kind, {SmallStr(local_file_), SmallStr(remote_file_), start},
                      queue_);
}

int SftpClient::ResolveRemotePath(std::string_view name) {
  if (name.empty()) name = ".";
  const Str joined = sftp_.remote_path.empty() ? Str(name) : sftp_.PathOf(name);
  Str path = joined;
  if (IsConnected() && !sftp_.disable_real_path) RETURN_IF_ERROR(RealPath(session_, joined, path));
  ResetRemotePath(path);
  dir_list_.Clear();
  return kOk;
}

void SftpClient::ResetRemotePath(std::string_view path) {
  sftp_.remote_path = path;
  attributes_ = {};
}

template <typename Question>
int SftpClient::Ask(Question&& question) {
  RETURN_IF_ERROR(RefuseWhileBusy());
  if (!IsChannelUp()) session_.Clear();
  StartTimeout();
  return RunAs(SftpAction::kNone, question);
}

bool SftpClient::GetRemoteFileFound() {
  if (!IsConnected()) return false;
  bool found = false;
  IgnoreError(Ask([&] { return RemoteFileFound(session_, sftp_.PathOf(remote_file_), found); }));
  return found;
}

Str SftpClient::AnswerReadLink(std::string_view path) {
  Str target;
  IgnoreError(Ask([&] { return ReadLink(session_, path, target); }));
  return target;
}

Str SftpClient::AnswerSendSftpPacket(std::string_view hex) {
  Str answer;
  IgnoreError(Ask([&] {
    ByteView reply;
    RETURN_IF_ERROR(session_.SendRawPacket(FromHex(hex), reply));
    answer = ToHex(reply);
    return kOk;
  }));
  return answer;
}

}  // namespace corvane
