#include "support/hostile/sftp_server.h"

#include <algorithm>
#include <utility>

namespace corvane::test {
namespace {

constexpr std::uint32_t kMode = 0100644;
constexpr std::uint32_t kOwner = 1000;
constexpr std::uint32_t kTime = 1'600'000'000;
constexpr std::uint32_t kNamesPerReply = 2;

}  // namespace

std::string SftpServer::Answer(std::string_view request) {
  FieldReader fields(request);
  const std::uint8_t type = fields.Byte();
  id_ = fields.Uint32();
  if (type == SSH_FXP_INIT) {
    version_ = id_;
    return Wire(SSH_FXP_VERSION, version_, "newline", "\n");
  }
  const std::string name = fields.Text();
  return handles_.contains(name) ? AnswerForHandle(type, name, fields)
                                 : AnswerForPath(type, name, fields);
}

std::string SftpServer::AnswerForPath(std::uint8_t type, const std::string& path,
                                      FieldReader& fields) {
  if (type == SSH_FXP_REALPATH) return Wire(SSH_FXP_NAME, id_, 1, Raw{Name("/", 0)});
  if (type == SSH_FXP_OPENDIR) return NewHandle({path});
  if (type == SSH_FXP_OPEN) return Open(path, fields);
  if (type == SSH_FXP_MKDIR) files_[path];

  const auto file = files_.find(path);
  if (file == files_.end()) return Status(SSH_FX_NO_SUCH_FILE, "No such file");
  if (type == SSH_FXP_STAT) return Wire(SSH_FXP_ATTRS, id_, Raw{Attributes(file->second.size())});
  if (type == SSH_FXP_READLINK) return Wire(SSH_FXP_NAME, id_, 1, Raw{Name(path, 0)});
  if (type == SSH_FXP_RENAME) files_[fields.Text()] = file->second;
  if (type == SSH_FXP_RENAME || type == SSH_FXP_REMOVE || type == SSH_FXP_RMDIR) files_.erase(file);
  return Status(SSH_FX_OK);
}

std::string SftpServer::AnswerForHandle(std::uint8_t type, const std::string& handle,
                                        FieldReader& fields) {
  OpenFile& file = handles_[handle];
  if (type == SSH_FXP_READ) return Read(files_[file.path], fields);
  if (type == SSH_FXP_WRITE) return Write(file, fields);
  if (type == SSH_FXP_READDIR) return ReadNames(file);
  if (type == SSH_FXP_FSTAT) {
    return Wire(SSH_FXP_ATTRS, id_, Raw{Attributes(files_[file.path].size())});
  }
  if (type == SSH_FXP_CLOSE) handles_.erase(handle);
  return Status(SSH_FX_OK);
}

std::string SftpServer::Open(const std::string& path, FieldReader& fields) {
  if (version_ >= 5) fields.Uint32();  // The access.
  const std::uint32_t flags = fields.Uint32();
  const std::uint32_t disposition = flags & SSH_FXF_OPEN_OR_CREATE;
  const bool creates = version_ >= 5 ? disposition != SSH_FXF_OPEN_EXISTING : flags & SSH_FXF_CREAT;
  const bool empties =
      version_ >= 5 ? disposition == SSH_FXF_CREATE_TRUNCATE : flags & SSH_FXF_TRUNC;

  if (!creates && !files_.contains(path)) return Status(SSH_FX_NO_SUCH_FILE, "No such file");
  std::string& content = files_[path];
  if (empties) content.clear();
  const bool appends = version_ >= 5 ? flags & SSH_FXF_APPEND_DATA : flags & SSH_FXF_APPEND;
  return NewHandle({path, appends});
}

std::string SftpServer::Read(const std::string& content, FieldReader& fields) const {
  const std::uint64_t offset = fields.Uint64();
  const std::size_t length = std::min<std::size_t>(fields.Uint32(), conduct_.longest_read);
  if (offset >= content.size()) return Status(SSH_FX_EOF);
  return Wire(SSH_FXP_DATA, id_, std::string_view(content).substr(offset, length));
}

std::string SftpServer::Write(const OpenFile& file, FieldReader& fields) {
  std::string& content = files_[file.path];
  const std::uint64_t asked = fields.Uint64();
  const std::uint64_t offset = file.appends ? content.size() : asked;
  const std::string data = fields.Text();
  if (offset > conduct_.largest_file || data.size() > conduct_.largest_file - offset) {
    return Status(SSH_FX_FAILURE, "Disk full");
  }
  content.resize(std::max<std::size_t>(content.size(), offset));
  content.replace(offset, data.size(), data);
  return Status(SSH_FX_OK);
}

std::string SftpServer::ReadNames(OpenFile& directory) const {
  std::string names;
  std::uint32_t count = 0;
  for (; count < kNamesPerReply && directory.names_read < files_.size(); ++count) {
    const auto& [path, content] = *std::next(files_.begin(), directory.names_read++);
    names += Name(path.substr(path.rfind('/') + 1), content.size());
  }
  return count > 0 ? Wire(SSH_FXP_NAME, id_, count, Raw{names}) : Status(SSH_FX_EOF);
}

std::string SftpServer::NewHandle(OpenFile file) {
  const std::string handle = "#" + std::to_string(++handles_made_);
  handles_[handle] = std::move(file);
  return Wire(SSH_FXP_HANDLE, id_, handle);
}

std::string SftpServer::Status(SftpStatus status, std::string_view text) const {
  return Wire(SSH_FXP_STATUS, id_, status, Raw{version_ >= 3 ? Wire(text, "en") : ""});
}

std::string SftpServer::Name(const std::string& name, std::uint64_t size) const {
  return Wire(name, Raw{version_ < 4 ? Wire("-rw-r--r-- " + name) : ""}, Raw{Attributes(size)});
}

std::string SftpServer::Attributes(std::uint64_t size) const {
  constexpr std::uint32_t kFlags = SSH_FILEXFER_ATTR_SIZE | SSH_FILEXFER_ATTR_PERMISSIONS;
  if (version_ < 4) {
    return Wire(kFlags | SSH_FILEXFER_ATTR_UIDGID | SSH_FILEXFER_ATTR_ACMODTIME, size, kOwner,
                kOwner, kMode, kTime, kTime);
  }
  return Wire(kFlags | SSH_FILEXFER_ATTR_OWNERGROUP | SSH_FILEXFER_ATTR_MODIFYTIME,
              SSH_FILEXFER_TYPE_REGULAR, size, "owner", "group", kMode, std::uint64_t{kTime});
}

}  // namespace corvane::test
