#pragma once

#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"
#include "sftp/dir_list.h"
#include "sftp/file_attributes.h"
#include "sftp/sftp_link.h"
#include "sftp/sftp_session.h"
#include "sftp/sftp_settings.h"
#include "sftp/transfer/transfer_job.h"
#include "ssh/ssh_client.h"

namespace corvane {

enum class SftpAction {
  kInterrupt,
  kConnect,
  kNone,
  kDownload,
  kUpload,
  kAppend,
  kDeleteFile,
  kRenameRemote,
  kListRemoteDir,
  kCreateRemoteDir,
  kRemoveRemoteDir,
  kChangeRemotePath,
  kStoreAttributes,
  kFetchFileAttributes,
};

// The top of the class chain. It runs every file operation as an action, one at a time, and logs on
// first where the action needs the server. While one runs, another fails with kBusy and changes
// nothing.
class SftpClient : public SshClient, private SftpLink {
 public:
  void Init() override;
  [[nodiscard]] int Config(const ConfigItem& item, Str& answer) override;

  // Also forgets the names, the attributes, the listing and the queue, and sets Overwrite. Of this
  // level's settings only MaxFileData returns to its default.
  void Reset() override;

  // Also starts the SFTP session, and resolves the remote path.
  [[nodiscard]] int Logon() override { return RunAction(SftpAction::kConnect); }

  // A transfer or a listing winds down and fails with kInterrupted. At any other time this closes
  // the connection.
  void InterruptOperation() override;

  // Actions.

  [[nodiscard]] int RunAction(SftpAction action, std::string_view argument = {});
  bool action_idle() const { return action_ == kIdle; }

  // These three move the pairs of the queue, or if it is empty the local and the remote file.
  [[nodiscard]] int Download() { return RunAction(SftpAction::kDownload); }
  [[nodiscard]] int Upload() { return RunAction(SftpAction::kUpload); }
  [[nodiscard]] int Append() { return RunAction(SftpAction::kAppend); }
  void QueueTransfer(std::string_view local_file, std::string_view remote_file);
  void ClearTransferQueue() { queue_.clear(); }

  [[nodiscard]] int RemoveFile(std::string_view name) {
    return RunAction(SftpAction::kDeleteFile, name);
  }
  [[nodiscard]] int RenameRemote(std::string_view new_name) {
    return RunAction(SftpAction::kRenameRemote, new_name);
  }
  [[nodiscard]] int CreateRemoteDir(std::string_view path) {
    return RunAction(SftpAction::kCreateRemoteDir, path);
  }
  [[nodiscard]] int RemoveRemoteDir(std::string_view path) {
    return RunAction(SftpAction::kRemoveRemoteDir, path);
  }

  // Lists the remote path, with the remote file as a mask.
  [[nodiscard]] int ListRemoteDir() { return RunAction(SftpAction::kListRemoteDir); }
  const SftpDirList& dir_list() const { return dir_list_; }

  // What the actions work on.

  const Str& local_file() const { return local_file_; }
  void set_local_file(std::string_view name) { local_file_ = name; }
  const Str& remote_file() const { return remote_file_; }
  void SetRemoteFile(std::string_view name);
  const Str& remote_path() const { return sftp_.remote_path; }
  // Relative to the present one. It is resolved by the server if there is a connection.
  [[nodiscard]] int SetRemotePath(std::string_view path) {
    return RunAction(SftpAction::kChangeRemotePath, path);
  }
  bool overwrite() const { return sftp_.overwrite; }
  void set_overwrite(bool on) { sftp_.overwrite = on; }
  std::int64_t start_byte() const { return start_byte_; }
  void set_start_byte(std::int64_t offset) { start_byte_ = offset; }

  // Asks the server each time. False also when it cannot be asked now, or refuses to tell.
  bool GetRemoteFileFound();

  // The remote file's attributes. Each of these fetches them first unless they are loaded: a getter
  // then shows what there is, and a setter fails as the fetch did. StoreAttributes sends them. Each
  // connection starts without them.

  const SftpFileAttributes& GetFileAttributes();
  // Valid until the next call.
  const Str& GetPermissionsOctal();

  [[nodiscard]] int SetFileAttributesAccessTime(std::int64_t millis);
  [[nodiscard]] int SetFileAttributesCreateTime(std::int64_t millis);
  [[nodiscard]] int SetFileAttributesModifyTime(std::int64_t millis);
  [[nodiscard]] int SetFileAttributesOwner(std::string_view owner);
  [[nodiscard]] int SetFileAttributesGroup(std::string_view group);
  [[nodiscard]] int SetFileAttributesAcl(std::string_view acl);
  [[nodiscard]] int SetFileAttributesPermissions(std::int32_t mode);
  [[nodiscard]] int SetPermissionsOctal(std::string_view text);

  [[nodiscard]] int StoreAttributes() { return RunAction(SftpAction::kStoreAttributes); }

 protected:
  [[nodiscard]] int OnChannelData(SshChannel& channel, ByteView data) override;
  void OnChannelClosed(SshChannel& channel) override;
  void OnChannelRequest(SshChannel& channel, std::string_view type, ByteView message,
                        bool& handled) override;

 private:
  // An interrupt is over at once, so its number is free to say that nothing runs.
  static constexpr SftpAction kIdle = SftpAction::kInterrupt;

  // SftpLink.
  bool IsChannelUp() const override;
  int WriteToChannel(ByteView packet) override { return QueueChannelData(channel_, packet); }
  int FlushChannel() override { return FlushSendBacklog(); }
  int WaitForChannel(std::string_view closed_text) override;
  void RenewDeadline() override { NoteActivity(); }
  bool IsInterrupted() const override { return interrupted_; }
  bool LogsPackets() const override { return settings().log_packets; }
  EventSink& HostEvents() const override { return events(); }
  std::uint32_t HostCodePage() const override { return code_page(); }

  [[nodiscard]] int RefuseWhileBusy();
  template <typename Work>
  [[nodiscard]] int RunAs(SftpAction action, Work&& work);
  [[nodiscard]] int RunWorker(SftpAction action, std::string_view argument);
  // For a question to the server that is no action and does not log on, but excludes actions.
  template <typename Question>
  [[nodiscard]] int Ask(Question&& question);
  // What the settings of these names answer: nothing after a failure.
  Str AnswerReadLink(std::string_view path);
  Str AnswerSendSftpPacket(std::string_view hex);

  [[nodiscard]] int Connect();
  [[nodiscard]] int OpenSftpChannel();
  [[nodiscard]] int ResolveInitialPath();
  [[nodiscard]] int ResolveRemotePath(std::string_view name);
  void ResetRemotePath(std::string_view path);
  [[nodiscard]] int TransferFiles(TransferKind kind);
  std::int32_t NegotiatedVersion() const { return IsChannelUp() ? session_.version() : 0; }

  [[nodiscard]] int LoadAttributes();
  template <typename Change>
  [[nodiscard]] int ChangeAttributes(Change&& change);
  [[nodiscard]] int FetchFileAttributes();
  [[nodiscard]] int StoreFileAttributes();

  SftpSettings sftp_;
  Str local_file_;
  Str remote_file_;
  std::int64_t start_byte_ = 0;
  SftpTransferQueue queue_;
  SftpFileAttributes attributes_;
  Str octal_text_;
  SftpDirList dir_list_;

  SftpAction action_ = kIdle;
  bool interrupted_ = false;
  SshChannelPtr channel_;
  SftpSession session_{*this, sftp_, error()};
};

}  // namespace corvane
