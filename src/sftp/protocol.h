// The numbers of the SSH File Transfer Protocol, versions 1 to 6 (draft-ietf-secsh-filexfer).

#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane {

// A packet begins with the number of bytes that follow.
inline constexpr std::size_t kSftpLengthSize = sizeof(std::uint32_t);

enum SftpMessage : std::uint8_t {
  SSH_FXP_INIT = 1,
  SSH_FXP_VERSION = 2,
  SSH_FXP_OPEN = 3,
  SSH_FXP_CLOSE = 4,
  SSH_FXP_READ = 5,
  SSH_FXP_WRITE = 6,
  SSH_FXP_LSTAT = 7,
  SSH_FXP_FSTAT = 8,
  SSH_FXP_SETSTAT = 9,
  SSH_FXP_FSETSTAT = 10,
  SSH_FXP_OPENDIR = 11,
  SSH_FXP_READDIR = 12,
  SSH_FXP_REMOVE = 13,
  SSH_FXP_MKDIR = 14,
  SSH_FXP_RMDIR = 15,
  SSH_FXP_REALPATH = 16,
  SSH_FXP_STAT = 17,
  SSH_FXP_RENAME = 18,
  SSH_FXP_READLINK = 19,
  SSH_FXP_SYMLINK = 20,
  SSH_FXP_STATUS = 101,
  SSH_FXP_HANDLE = 102,
  SSH_FXP_DATA = 103,
  SSH_FXP_NAME = 104,
  SSH_FXP_ATTRS = 105,
};

enum SftpStatus : std::int32_t {
  SSH_FX_OK = 0,
  SSH_FX_EOF = 1,
  SSH_FX_NO_SUCH_FILE = 2,
  SSH_FX_BAD_MESSAGE = 5,
};

// Which attributes are present.
enum SftpAttributeFlag : std::uint32_t {
  SSH_FILEXFER_ATTR_SIZE = 0x1,
  SSH_FILEXFER_ATTR_UIDGID = 0x2,  // Up to version 3.
  SSH_FILEXFER_ATTR_PERMISSIONS = 0x4,
  SSH_FILEXFER_ATTR_ACMODTIME = 0x8,  // Up to version 3.
  SSH_FILEXFER_ATTR_ACCESSTIME = 0x8,
  SSH_FILEXFER_ATTR_CREATETIME = 0x10,
  SSH_FILEXFER_ATTR_MODIFYTIME = 0x20,
  SSH_FILEXFER_ATTR_ACL = 0x40,
  SSH_FILEXFER_ATTR_OWNERGROUP = 0x80,
  SSH_FILEXFER_ATTR_SUBSECOND_TIMES = 0x100,
  SSH_FILEXFER_ATTR_BITS = 0x200,
  SSH_FILEXFER_ATTR_ALLOCATION_SIZE = 0x400,
  SSH_FILEXFER_ATTR_TEXT_HINT = 0x800,
  SSH_FILEXFER_ATTR_MIME_TYPE = 0x1000,
  SSH_FILEXFER_ATTR_LINK_COUNT = 0x2000,
  SSH_FILEXFER_ATTR_UNTRANSLATED_NAME = 0x4000,
  SSH_FILEXFER_ATTR_CTIME = 0x8000,
  SSH_FILEXFER_ATTR_EXTENDED = 0x80000000,
};

enum SftpFileType : std::uint8_t {
  SSH_FILEXFER_TYPE_REGULAR = 1,
  SSH_FILEXFER_TYPE_DIRECTORY = 2,
};

// The flags of SSH_FXP_OPEN.
enum SftpOpenFlag : std::uint32_t {
  // Up to version 4.
  SSH_FXF_READ = 0x1,
  SSH_FXF_WRITE = 0x2,
  SSH_FXF_APPEND = 0x4,
  SSH_FXF_CREAT = 0x8,
  SSH_FXF_TRUNC = 0x10,
  SSH_FXF_EXCL = 0x20,
  SSH_FXF_TEXT = 0x40,
  // From version 5.
  SSH_FXF_CREATE_NEW = 0x0,
  SSH_FXF_CREATE_TRUNCATE = 0x1,
  SSH_FXF_OPEN_EXISTING = 0x2,
  SSH_FXF_OPEN_OR_CREATE = 0x3,
  SSH_FXF_APPEND_DATA = 0x8,
  SSH_FXF_TEXT_MODE = 0x20,
};

// The desired access of SSH_FXP_OPEN, from version 5.
enum SftpAccess : std::uint32_t {
  ACE4_READ_DATA = 0x1,
  ACE4_WRITE_DATA = 0x2,
  ACE4_APPEND_DATA = 0x4,
  ACE4_READ_ATTRIBUTES = 0x80,
  ACE4_WRITE_ATTRIBUTES = 0x100,
};

// The control byte of SSH_FXP_REALPATH.
enum SftpRealPathControl : std::uint8_t {
  SSH_FXP_REALPATH_NO_CHECK = 1,
  SSH_FXP_REALPATH_STAT_IF = 2,
  SSH_FXP_REALPATH_STAT_ALWAYS = 3,
};

}  // namespace corvane
