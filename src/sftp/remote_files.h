// The operations that take one request, or a short series of them. Paths go out as they are given,
// and must stay as they are while events run.

#pragma once

#include <string_view>

#include "core/str.h"
#include "sftp/file_attributes.h"
#include "sftp/sftp_session.h"

namespace corvane {

// The server's own name for a directory, ending in '/'.
[[nodiscard]] int RealPath(SftpSession& session, std::string_view path, Str& resolved);
// Needs version 3 or later.
[[nodiscard]] int ReadLink(SftpSession& session, std::string_view path, Str& target);
[[nodiscard]] int RemoteFileFound(SftpSession& session, std::string_view path, bool& found);

[[nodiscard]] int ReadRemoteAttributes(SftpSession& session, std::string_view path,
                                       SftpFileAttributes& attributes);
// Reads them from the reply to an SSH_FXP_STAT.
[[nodiscard]] int ReadAttributesReply(SftpSession& session, SftpReply& reply,
                                      SftpFileAttributes& attributes);
// Never sends the size, which would cut off a file that has grown, nor the fields that only the
// server sets (the link count, the attribute bits, the text hint, the MIME type and the
// untranslated name), which servers refuse to be sent. Fails as SetStatRequest does, before
// anything is sent.
[[nodiscard]] int WriteRemoteAttributes(SftpSession& session, std::string_view path,
                                        SftpFileAttributes attributes);

[[nodiscard]] int RemoveRemoteFile(SftpSession& session, std::string_view path);
// Needs version 2 or later.
[[nodiscard]] int RenameRemoteFile(SftpSession& session, std::string_view old_path,
                                   std::string_view new_path);
// Makes each directory along a name, relative to the remote path, that is not there yet.
[[nodiscard]] int CreateRemoteDirectory(SftpSession& session, std::string_view name);
[[nodiscard]] int RemoveRemoteDirectory(SftpSession& session, std::string_view path);

// Fails with kSftpFileMissing for the empty name, which would stand for the remote path.
[[nodiscard]] int RequireRemoteName(std::string_view name, ErrorText& error);

// Sends an SSH_FXP_OPEN or an SSH_FXP_OPENDIR.
[[nodiscard]] int OpenRemoteHandle(SftpSession& session, WireBuffer request,
                                   const ExpectedReply& expected, Str& handle);

}  // namespace corvane
