#include "sftp/remote_files.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "core/str_list.h"
#include "sftp/requests.h"

namespace corvane {
namespace {

int ReadFirstName(SftpSession& session, SftpReply& reply, Str& name) {
  IgnoreError(WireBufSkip(reply.fields, sizeof(std::uint32_t)));  // The count.
  std::string_view first;
  RETURN_IF_ERROR(ReadReplyString(reply, SSH_FXP_NAME, first, session.error()));
  name = first;
  return kOk;
}

int AskForRealPath(SftpSession& session, std::string_view path, SftpReply& reply) {
  const auto ask = [&](std::optional<std::uint8_t> control) {
    return session.SendRequest(RealPathRequest(path, control),
                               {"Canonicalize path", SSH_FXP_NAME, SSH_FX_NO_SUCH_FILE}, reply);
  };
  const std::int32_t flag = session.settings().real_path_control_flag;
  if (flag == SSH_FXP_REALPATH_STAT_IF || flag == SSH_FXP_REALPATH_STAT_ALWAYS) return ask(flag);

  const int code = ask(std::nullopt);
  if (session.version() < 6 || reply.status != SSH_FX_BAD_MESSAGE) return code;
  // The control byte is optional, but some servers of version 6 insist on it.
  session.error().Clear();
  return ask(SSH_FXP_REALPATH_NO_CHECK);
}

}  // namespace

int RealPath(SftpSession& session, std::string_view path, Str& resolved) {
  SftpReply reply;
  RETURN_IF_ERROR(AskForRealPath(session, path, reply));
  if (reply.status == SSH_FX_NO_SUCH_FILE) {
    return session.error().Fail(kSftpPathNotFound, "Cannot resolve path \"", path,
                                "\": path does not exist.");
  }
  RETURN_IF_ERROR(ReadFirstName(session, reply, resolved));
  if (!resolved.view().ends_with('/')) resolved.Append("/");
  return kOk;
}

int ReadLink(SftpSession& session, std::string_view path, Str& target) {
  if (session.version() < 3) {
    return session.error().Fail(kSftpRequestFailed, "Not supported for SFTP version ",
                                session.version());
  }
  SftpReply reply;
  RETURN_IF_ERROR(session.SendRequest(RequestFor(SSH_FXP_READLINK, path),
                                      {"Read link.", SSH_FXP_NAME, SSH_FX_NO_SUCH_FILE}, reply));
  if (reply.status == SSH_FX_NO_SUCH_FILE) {
    return session.error().Fail(kSftpPathNotFound, "Cannot resolve symbol link \"", path,
                                "\": link target does not exist.");
  }
  return ReadFirstName(session, reply, target);
}

int RemoteFileFound(SftpSession& session, std::string_view path, bool& found) {
  SftpReply reply;
  RETURN_IF_ERROR(session.SendRequest(
      StatRequest(SSH_FXP_STAT, path, WantedAttributes::kNone, session.version()),
      {kStatReply.operation, SSH_FXP_ATTRS, SSH_FX_NO_SUCH_FILE}, reply));
  found = reply.status != SSH_FX_NO_SUCH_FILE;
  return kOk;
}

int ReadRemoteAttributes(SftpSession& session, std::string_view path,
                         SftpFileAttributes& attributes) {
  SftpReply reply;
  RETURN_IF_ERROR(session.SendRequest(
      StatRequest(SSH_FXP_STAT, path, WantedAttributes::kAll, session.version()), kStatReply,
      reply));
  return ReadAttributesReply(session, reply, attributes);
}

int ReadAttributesReply(SftpSession& session, SftpReply& reply, SftpFileAttributes& attributes) {
  RETURN_IF_ERROR(RequireType(reply, SSH_FXP_ATTRS, session.error()));
  IgnoreError(attributes.Read(reply.fields, session.version()));
  return kOk;
}

int WriteRemoteAttributes(SftpSession& session, std::string_view path,
                          SftpFileAttributes attributes) {
  const int version = session.version();
  // The size would cut off a file that has grown. The link count, the text hint, the MIME type
  // and the untranslated name are the server's own, and the attribute bits are only ever what the
  // server reported: the host can set none of them.
  attributes.flags &= ~(SSH_FILEXFER_ATTR_SIZE | SSH_FILEXFER_ATTR_LINK_COUNT |
                        SSH_FILEXFER_ATTR_BITS | SSH_FILEXFER_ATTR_TEXT_HINT |
                        SSH_FILEXFER_ATTR_MIME_TYPE | SSH_FILEXFER_ATTR_UNTRANSLATED_NAME);
  WireBuffer request;
  // A directory cannot be opened for writing.
  if (version < 4 || attributes.is_directory) {
    RETURN_IF_ERROR(
        SetStatRequest(SSH_FXP_SETSTAT, path, attributes, version, request, session.error()));
    return session.SendRequest(std::move(request), kSetStatReply);
  }

  const TransferMode mode = session.settings().transfer_mode;
  Str handle;
  RETURN_IF_ERROR(OpenRemoteHandle(session,
                                   OpenRequest(path, OpenPurpose::kStoreAttributes, mode, version),
                                   kOpenReply, handle));
  int code =
      SetStatRequest(SSH_FXP_FSETSTAT, handle, attributes, version, request, session.error());
  if (code == kOk) code = session.SendRequest(std::move(request), kSetStatReply);
  session.CloseRemoteHandle(handle);
  return code;
}

int RemoveRemoteFile(SftpSession& session, std::string_view path) {
  return session.SendRequest(RequestFor(SSH_FXP_REMOVE, path), {"File delete"});
}

int RenameRemoteFile(SftpSession& session, std::string_view old_path, std::string_view new_path) {
  if (session.version() == 1) {
    return session.error().Fail(kSftpRenameUnsupported,
                                "Server does not support renaming (version 1).");
  }
  return session.SendRequest(RenameRequest(old_path, new_path, session.version()), {"File rename"});
}

int CreateRemoteDirectory(SftpSession& session, std::string_view name) {
  Str path = name.starts_with('/') ? "/" : session.settings().remote_path;
  for (const SmallStr& component : StrListSplit(name, '/')) {
    path = session.settings().Join(path, component);
    bool found = false;
    RETURN_IF_ERROR(RemoteFileFound(session, path, found));
    if (found) continue;
    RETURN_IF_ERROR(
        session.SendRequest(MakeDirectoryRequest(path, session.version()), {"Make directory"}));
  }
  return kOk;
}

int RemoveRemoteDirectory(SftpSession& session, std::string_view path) {
  return session.SendRequest(RequestFor(SSH_FXP_RMDIR, path), {"Remove directory"});
}

int RequireRemoteName(std::string_view name, ErrorText& error) {
  if (!name.empty()) return kOk;
  return error.Fail(kSftpFileMissing,
                    "You must set RemoteFile before attempting a download or upload.");
}

int OpenRemoteHandle(SftpSession& session, WireBuffer request, const ExpectedReply& expected,
                     Str& handle) {
  SftpReply reply;
  std::string_view received;
  RETURN_IF_ERROR(session.SendRequest(std::move(request), expected, reply));
  RETURN_IF_ERROR(ReadReplyString(reply, SSH_FXP_HANDLE, received, session.error()));
  handle = received;
  return kOk;
}

}  // namespace corvane
