#include "sftp/file_attributes.h"

#include <charconv>
#include <concepts>
#include <limits>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/str_cat.h"

namespace corvane {
namespace {

// The file type in a POSIX mode: S_IFMT and S_IFDIR.
constexpr std::uint32_t kModeTypeMask = 0170000;
constexpr std::uint32_t kModeDirectory = 0040000;

// Reads on past the end of the data, and remembers that it did.
class FieldReader {
 public:
  explicit FieldReader(WireReader& reader) : reader_(reader) {}

  int code() const { return code_; }

  template <std::unsigned_integral T>
  T Number() {
    ByteView bytes;
    return Take(sizeof(T), bytes) ? LoadBigEndian<T>(bytes.data()) : std::numeric_limits<T>::max();
  }

  std::string_view Text() {
    ByteView bytes;
    Take(Number<std::uint32_t>(), bytes);
    return bytes.text();
  }

  SftpFileTime Time(std::uint32_t flags) {
    SftpFileTime time{static_cast<std::int64_t>(Number<std::uint64_t>() * kMillisPerSecond)};
    if (flags & SSH_FILEXFER_ATTR_SUBSECOND_TIMES) time.nanoseconds = Number<std::uint32_t>();
    return time;
  }

  void SkipExtensions() {
    for (auto count = Number<std::uint32_t>(); count > 0 && code_ == kOk; --count) {
      Text();
      Text();
    }
  }

 private:
  bool Take(std::size_t count, ByteView& bytes) {
    if (code_ == kOk) code_ = reader_.Take(count, bytes);
    return code_ == kOk;
  }

  WireReader& reader_;
  int code_ = kOk;
};

void ReadUpToVersion3(FieldReader& in, SftpFileAttributes& out) {
  if (out.flags & SSH_FILEXFER_ATTR_SIZE) out.size = in.Number<std::uint64_t>();
  if (out.flags & SSH_FILEXFER_ATTR_UIDGID) {
    StrAppend(out.owner, static_cast<std::int32_t>(in.Number<std::uint32_t>()));
    StrAppend(out.group, static_cast<std::int32_t>(in.Number<std::uint32_t>()));
  }
  if (out.flags & SSH_FILEXFER_ATTR_PERMISSIONS) {
    out.permissions = in.Number<std::uint32_t>();
    out.is_directory = (out.permissions & kModeTypeMask) == kModeDirectory;
  }
  if (out.flags & SSH_FILEXFER_ATTR_ACMODTIME) {
    out.access_time.millis = in.Number<std::uint32_t>() * kMillisPerSecond;
    out.modify_time.millis = in.Number<std::uint32_t>() * kMillisPerSecond;
  }
}

void ReadFromVersion4(FieldReader& in, int version, SftpFileAttributes& out) {
  const std::uint32_t flags = out.flags;
  out.file_type = in.Number<std::uint8_t>();
  out.is_directory = out.file_type == SSH_FILEXFER_TYPE_DIRECTORY;
  if (flags & SSH_FILEXFER_ATTR_SIZE) out.size = in.Number<std::uint64_t>();
  if (version >= 6 && (flags & SSH_FILEXFER_ATTR_ALLOCATION_SIZE)) {
    out.allocation_size = in.Number<std::uint64_t>();
  }
  if (flags & SSH_FILEXFER_ATTR_OWNERGROUP) {
    out.owner = in.Text();
    out.group = in.Text();
  }
  if (flags & SSH_FILEXFER_ATTR_PERMISSIONS) out.permissions = in.Number<std::uint32_t>();
  if (flags & SSH_FILEXFER_ATTR_ACCESSTIME) out.access_time = in.Time(flags);
  if (flags & SSH_FILEXFER_ATTR_CREATETIME) out.create_time = in.Time(flags);
  if (flags & SSH_FILEXFER_ATTR_MODIFYTIME) out.modify_time = in.Time(flags);
  if (flags & SSH_FILEXFER_ATTR_CTIME) in.Time(flags);
  if (flags & SSH_FILEXFER_ATTR_ACL) out.acl = in.Text();
  if (version < 5) return;
  if (flags & SSH_FILEXFER_ATTR_BITS) out.bits = in.Number<std::uint32_t>();
  if (version < 6) return;
  if (flags & SSH_FILEXFER_ATTR_BITS) out.bits_valid = in.Number<std::uint32_t>();
  if (flags & SSH_FILEXFER_ATTR_TEXT_HINT) out.text_hint = in.Number<std::uint8_t>();
  if (flags & SSH_FILEXFER_ATTR_MIME_TYPE) out.mime_type = in.Text();
  if (flags & SSH_FILEXFER_ATTR_LINK_COUNT) out.link_count = in.Number<std::uint32_t>();
  if (flags & SSH_FILEXFER_ATTR_UNTRANSLATED_NAME) out.untranslated_name = in.Text();
}

// A user or group id in decimal, signed or unsigned.
std::optional<std::uint32_t> ParseId(std::string_view text) {
  const char* const end = text.data() + text.size();
  std::int64_t id = 0;
  const std::from_chars_result parsed = std::from_chars(text.data(), end, id);
  if (parsed.ec != std::errc() || parsed.ptr != end) return std::nullopt;
  if (!std::in_range<std::int32_t>(id) && !std::in_range<std::uint32_t>(id)) return std::nullopt;
  return static_cast<std::uint32_t>(id);
}

// The allocation size, the time of the last change and extensions are never written.
std::uint32_t WritableFlags(int version) {
  std::uint32_t flags = SSH_FILEXFER_ATTR_SIZE | SSH_FILEXFER_ATTR_PERMISSIONS;
  if (version < 4) return flags | SSH_FILEXFER_ATTR_UIDGID | SSH_FILEXFER_ATTR_ACMODTIME;
  flags |= SSH_FILEXFER_ATTR_ACCESSTIME | SSH_FILEXFER_ATTR_CREATETIME |
           SSH_FILEXFER_ATTR_MODIFYTIME | SSH_FILEXFER_ATTR_ACL | SSH_FILEXFER_ATTR_OWNERGROUP |
           SSH_FILEXFER_ATTR_SUBSECOND_TIMES;
  if (version >= 5) flags |= SSH_FILEXFER_ATTR_BITS;
  if (version >= 6) {
    flags |= SSH_FILEXFER_ATTR_TEXT_HINT | SSH_FILEXFER_ATTR_MIME_TYPE |
             SSH_FILEXFER_ATTR_LINK_COUNT | SSH_FILEXFER_ATTR_UNTRANSLATED_NAME;
  }
  return flags;
}

struct NumericIds {
  std::uint32_t uid = 0;
  std::uint32_t gid = 0;
};

void WriteUpToVersion3(WireBuffer& out, std::uint32_t flags, const SftpFileAttributes& in,
                       NumericIds ids) {
  WireBufWriteUint32(out, flags);
  if (flags & SSH_FILEXFER_ATTR_SIZE) WireBufWriteUint64(out, in.size);
  if (flags & SSH_FILEXFER_ATTR_UIDGID) {
    WireBufWriteUint32(out, ids.uid);
    WireBufWriteUint32(out, ids.gid);
  }
  if (flags & SSH_FILEXFER_ATTR_PERMISSIONS) WireBufWriteUint32(out, in.permissions);
  if (flags & SSH_FILEXFER_ATTR_ACMODTIME) {
    WireBufWriteUint32(out, in.access_time.millis / kMillisPerSecond);
    WireBufWriteUint32(out, in.modify_time.millis / kMillisPerSecond);
  }
}

void WriteTime(WireBuffer& out, std::uint32_t flags, const SftpFileTime& time) {
  WireBufWriteUint64(out, time.millis / kMillisPerSecond);
  if (flags & SSH_FILEXFER_ATTR_SUBSECOND_TIMES) WireBufWriteUint32(out, time.nanoseconds);
}

void WriteFromVersion4(WireBuffer& out, std::uint32_t flags, int version,
                       const SftpFileAttributes& in) {
  WireBufWriteUint32(out, flags);
  WireBufWriteByte(out, in.file_type);
  if (flags & SSH_FILEXFER_ATTR_SIZE) WireBufWriteUint64(out, in.size);
  if (flags & SSH_FILEXFER_ATTR_OWNERGROUP) {
    WireBufWriteString(out, in.owner);
    WireBufWriteString(out, in.group);
  }
  if (flags & SSH_FILEXFER_ATTR_PERMISSIONS) WireBufWriteUint32(out, in.permissions);
  if (flags & SSH_FILEXFER_ATTR_ACCESSTIME) WriteTime(out, flags, in.access_time);
  if (flags & SSH_FILEXFER_ATTR_CREATETIME) WriteTime(out, flags, in.create_time);
  if (flags & SSH_FILEXFER_ATTR_MODIFYTIME) WriteTime(out, flags, in.modify_time);
  if (flags & SSH_FILEXFER_ATTR_ACL) WireBufWriteString(out, in.acl);
  if (flags & SSH_FILEXFER_ATTR_BITS) {
    WireBufWriteUint32(out, in.bits);
    if (version >= 6) WireBufWriteUint32(out, in.bits_valid);
  }
  if (flags & SSH_FILEXFER_ATTR_TEXT_HINT) WireBufWriteByte(out, in.text_hint);
  if (flags & SSH_FILEXFER_ATTR_MIME_TYPE) WireBufWriteString(out, in.mime_type);
  if (flags & SSH_FILEXFER_ATTR_LINK_COUNT) WireBufWriteUint32(out, in.link_count);
  if (flags & SSH_FILEXFER_ATTR_UNTRANSLATED_NAME) WireBufWriteString(out, in.untranslated_name);
}

std::uint32_t OwnershipFlag(int version) {
  return version < 4 ? SSH_FILEXFER_ATTR_UIDGID : SSH_FILEXFER_ATTR_OWNERGROUP;
}

// Up to version 3 the two times travel together. When the server has told neither, the one that
// is not being set gets the same value, which is nearer to the truth than 1970.
void MarkBothTimes(SftpFileAttributes& attributes, std::int64_t millis) {
  if (attributes.flags & SSH_FILEXFER_ATTR_ACMODTIME) return;
  attributes.access_time = attributes.modify_time = {millis};
  attributes.flags |= SSH_FILEXFER_ATTR_ACMODTIME;
}

}  // namespace

int SftpFileAttributes::Read(WireReader& reader, int version) {
  FieldReader in(reader);
  *this = {.flags = in.Number<std::uint32_t>(), .loaded = true, .read_version = version};
  if (version < 4) {
    ReadUpToVersion3(in, *this);
  } else {
    ReadFromVersion4(in, version, *this);
  }
  if (flags & SSH_FILEXFER_ATTR_EXTENDED) in.SkipExtensions();
  return in.code();
}

int SftpFileAttributes::Write(WireBuffer& packet, int version) const {
  const std::uint32_t written = flags & WritableFlags(version);
  if (version >= 4) {
    WriteFromVersion4(packet, written, version, *this);
    return kOk;
  }
  NumericIds ids;
  if (written & SSH_FILEXFER_ATTR_UIDGID) {
    const std::optional<std::uint32_t> uid = ParseId(owner);
    const std::optional<std::uint32_t> gid = ParseId(group);
    // A name has no number to stand for it; 0 would give the file to root.
    if (!uid || !gid) return kSftpInvalidAttributes;
    ids = {*uid, *gid};
  }
  WriteUpToVersion3(packet, written, *this, ids);
  return kOk;
}

std::optional<std::uint64_t> SftpFileAttributes::known_size() const {
  if (!(flags & SSH_FILEXFER_ATTR_SIZE) || size < 0) return std::nullopt;
  return size;
}

void SftpFileAttributes::SetOwner(std::string_view name) {
  owner = name;
  flags |= OwnershipFlag(read_version);
}

void SftpFileAttributes::SetGroup(std::string_view name) {
  group = name;
  flags |= OwnershipFlag(read_version);
}

void SftpFileAttributes::SetAcl(std::string_view list) {
  acl = list;
  flags |= SSH_FILEXFER_ATTR_ACL;
}

void SftpFileAttributes::SetPermissions(std::uint32_t mode) {
  permissions = mode;
  flags |= SSH_FILEXFER_ATTR_PERMISSIONS;
}

void SftpFileAttributes::SetAccessTime(std::int64_t millis) {
  if (read_version < 4) MarkBothTimes(*this, millis);
  access_time = {millis};
  flags |= SSH_FILEXFER_ATTR_ACCESSTIME;
}

void SftpFileAttributes::SetCreateTime(std::int64_t millis) {
  create_time = {millis};
  flags |= SSH_FILEXFER_ATTR_CREATETIME;
}

void SftpFileAttributes::SetModifyTime(std::int64_t millis) {
  if (read_version < 4) MarkBothTimes(*this, millis);
  modify_time = {millis};
  flags |= SSH_FILEXFER_ATTR_MODIFYTIME;
}

std::optional<std::uint32_t> ParsePermissionsOctal(std::string_view text) {
  std::uint32_t mode = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '7') return std::nullopt;
    mode = mode * 8 + (digit - '0');
  }
  return mode;
}

}  // namespace corvane
