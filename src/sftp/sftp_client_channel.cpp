// The channel that the SFTP session lives on, and the session's start.

#include <utility>

#include "sftp/remote_files.h"
#include "sftp/sftp_client.h"

namespace corvane {

// What was read from the last server says nothing of this one's files.
int SftpClient::Connect() {
  channel_.reset();
  session_.Clear();
  attributes_ = {};
  RETURN_IF_ERROR(SshClient::Logon());
  RETURN_IF_ERROR(OpenSftpChannel());
  RETURN_IF_ERROR(session_.Negotiate(sftp_.server_eol));
  FireStatusText("Negotiated SFTP protocol draft version: ", session_.version());

  if (interrupted_) return FillErrorText(kInterrupted);
  if (session_.broken()) return session_.Wait();
  return sftp_.disable_real_path ? kOk : ResolveInitialPath();
}

int SftpClient::OpenSftpChannel() {
  RETURN_IF_ERROR(OpenChannel("session", channel_));
  const SshChannelPtr channel = channel_;
  if (channel == nullptr) return session_.Wait();

  const int code = SendChannelRequest(channel, "subsystem", "sftp");
  if (code != kChannelRequestFailed) return code;
  FireStatusText("Request for sftp subsystem failed; attempting fallback.");
  return SendChannelRequest(channel, "shell");
}

int SftpClient::ResolveInitialPath() {
  const Str path = sftp_.remote_path;
  Str resolved;
  if (const int code = RealPath(session_, path, resolved)) {
    return Fail(code, "Could not resolve initial remote path \"", path, "\": ", error_text());
  }
  sftp_.remote_path = std::move(resolved);
  return kOk;
}

bool SftpClient::IsChannelUp() const {
  return IsConnected() && !abandoned() && channel_ != nullptr && channel_->is_open();
}

// A connection that is lost has one code, whether a send or a receive was the first to notice.
int SftpClient::WaitForChannel(std::string_view closed_text) {
  constexpr int kFirstSocketError = 10000;
  const int code = PumpEvents(closed_text);
  return code >= kFirstSocketError ? Fail(kDisconnected, closed_text) : code;
}

int SftpClient::OnChannelData(SshChannel& channel, ByteView data) {
  return &channel == channel_.get() ? session_.OnChannelData(data) : kOk;
}

void SftpClient::OnChannelClosed(SshChannel& /*channel*/) { CloseConnection(); }

void SftpClient::OnChannelRequest(SshChannel& /*channel*/, std::string_view /*type*/,
                                  ByteView /*message*/, bool& handled) {
  handled = true;
}

}  // namespace corvane
