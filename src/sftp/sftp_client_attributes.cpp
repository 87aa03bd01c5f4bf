// The record of attributes, which always belongs to the file that RemotePath and RemoteFile name,
// or during OnListingEntry to that entry.

#include <optional>
#include <utility>

#include "core/str_cat.h"
#include "sftp/remote_files.h"
#include "sftp/sftp_client.h"

namespace corvane {

void SftpClient::SetRemoteFile(std::string_view name) {
  remote_file_ = name;
  attributes_ = {};
}

int SftpClient::LoadAttributes() {
  return attributes_.loaded ? kOk : RunAction(SftpAction::kFetchFileAttributes);
}

int SftpClient::FetchFileAttributes() {
  const Str path = sftp_.PathOf(remote_file_);
  SftpFileAttributes fetched;
  RETURN_IF_ERROR(ReadRemoteAttributes(session_, path, fetched));
  // An event may have turned to another file.
  if (path != sftp_.PathOf(remote_file_)) return FillErrorText(kInterrupted);
  attributes_ = std::move(fetched);
  return kOk;
}

int SftpClient::StoreFileAttributes() {
  if (!attributes_.loaded) {
    return Fail(kSftpInvalidAttributes,
                "FileAttributes must be set to a valid value before attempting to update remote "
                "file properties.");
  }
  if (session_.version() >= 4) RETURN_IF_ERROR(RequireRemoteName(remote_file_, error()));
  const int code = WriteRemoteAttributes(session_, sftp_.PathOf(remote_file_), attributes_);
  // A record that could not be sent stays as the host made it. One that was sent is to show what
  // the server has made of it.
  if (code == kSftpInvalidAttributes || session_.broken()) return code;
  KeepingErrorText([this] { IgnoreError(FetchFileAttributes()); });
  return code;
}

const SftpFileAttributes& SftpClient::GetFileAttributes() {
  IgnoreError(LoadAttributes());
  return attributes_;
}

const Str& SftpClient::GetPermissionsOctal() {
  octal_text_ = StrCat(Octal(GetFileAttributes().permissions));
  return octal_text_;
}

template <typename Change>
int SftpClient::ChangeAttributes(Change&& change) {
  RETURN_IF_ERROR(LoadAttributes());
  change();
  return kOk;
}

int SftpClient::SetFileAttributesAccessTime(std::int64_t millis) {
  return ChangeAttributes([&] { attributes_.SetAccessTime(millis); });
}

int SftpClient::SetFileAttributesCreateTime(std::int64_t millis) {
  return ChangeAttributes([&] { attributes_.SetCreateTime(millis); });
}

int SftpClient::SetFileAttributesModifyTime(std::int64_t millis) {
  return ChangeAttributes([&] { attributes_.SetModifyTime(millis); });
}

// The texts are copied before the fetch, whose events may end their lives.

int SftpClient::SetFileAttributesOwner(std::string_view owner) {
  return ChangeAttributes([this, text = Str(owner)] { attributes_.SetOwner(text); });
}

int SftpClient::SetFileAttributesGroup(std::string_view group) {
  return ChangeAttributes([this, text = Str(group)] { attributes_.SetGroup(text); });
}

int SftpClient::SetFileAttributesAcl(std::string_view acl) {
  return ChangeAttributes([this, text = Str(acl)] { attributes_.SetAcl(text); });
}

int SftpClient::SetFileAttributesPermissions(std::int32_t mode) {
  return ChangeAttributes([&] { attributes_.SetPermissions(mode); });
}

int SftpClient::SetPermissionsOctal(std::string_view text) {
  const std::optional<std::uint32_t> mode = ParsePermissionsOctal(text);
  RETURN_IF_ERROR(LoadAttributes());
  if (!mode) return Fail(kInvalidValue, "PermissionsOctal contains invalid data.");
  attributes_.SetPermissions(*mode);
  return kOk;
}

}  // namespace corvane
