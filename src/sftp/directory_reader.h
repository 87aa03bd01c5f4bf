#pragma once

#include <string_view>

#include "sftp/dir_list.h"
#include "sftp/file_attributes.h"
#include "sftp/sftp_session.h"

namespace corvane {

// Replaces the list by the entries of the remote path that match the mask, or by all if that is
// empty, and reports each to the host. After a failure the list holds those that were read.
//
// `shown` holds an entry's attributes during its event, and is not loaded afterwards.
[[nodiscard]] int ReadDirectory(SftpSession& session, std::string_view mask, SftpDirList& list,
                                SftpFileAttributes& shown);

}  // namespace corvane
