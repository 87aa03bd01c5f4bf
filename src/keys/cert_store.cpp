#include "keys/cert_store.h"

#include <optional>

#include "core/base64.h"
#include "core/errors.h"
#include "core/file_wrapper.h"
#include "core/table.h"
#include "core/wide_text.h"
#include "keys/certificate_text.h"
#include "keys/key_import.h"

namespace corvane {
namespace {

using platform::CertStore;
using platform::StoreLocation;

template <StoreLocation kLocation>
int OpenSystemStore(ByteView name, const StoreOptions& options, OpenedStore& out,
                    ErrorText& /*error*/) {
  out.certificates = CertStore::OpenSystem(kLocation, Str(name.text()).c_str(), options.access);
  return out.certificates ? kOk : kCertStoreFailed;
}

bool IsBase64Text(std::string_view text) {
  constexpr std::string_view kCharacters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= \r\n";
  return text.find_first_not_of(kCharacters) == std::string_view::npos;
}

// A password may be in either of the two encodings that a file name may be in.
CertStore ImportPfx(ByteView der, std::string_view password) {
  WideStr as_ansi;
  StrToWideOrEmpty(as_ansi, password, kAnsiCodePage);
  CertStore store = CertStore::ImportPfx(der, as_ansi.c_str());
  if (store) return store;
  if (password.empty()) return CertStore::ImportPfx(der, nullptr);

  const std::uint32_t reason = platform::LastSystemError();
  WideStr as_utf8;
  if (StrToWide(as_utf8, password, kUtf8CodePage) == kOk && as_utf8 != as_ansi) {
    return CertStore::ImportPfx(der, as_utf8.c_str());
  }
  platform::SetLastSystemError(reason);
  return store;
}

int CertStoreFromPfxBlob(ByteView data, const StoreOptions& options, OpenedStore& out,
                         ErrorText& /*error*/) {
  out.certificates = IsBase64Text(data.text())
                         ? ImportPfx(Base64Decode(data.text()), options.password)
                         : ImportPfx(data, options.password);
  return out.certificates ? kOk : kCertStoreFailed;
}

int CertStoreFromPkcs7Blob(ByteView der, const StoreOptions& /*options*/, OpenedStore& out,
                           ErrorText& error) {
  out.certificates = CertStore::OpenPkcs7(der);
  return out.certificates ? kOk : FailToDecodeCertificate(error);
}

struct StoreKind {
  CertStoreType type;
  int (*open)(ByteView source, const StoreOptions& options, OpenedStore& out, ErrorText& error);
  // Set when the source names a file: what to say if that cannot be opened.
  std::optional<std::string_view> file_failure;
};

constexpr std::string_view kNoCertificateFile = "The certificate file could not be opened.";
constexpr std::string_view kNoPublicKeyFile = "The public key file could not be opened.";
constexpr std::string_view kNoXmlKeyFile = "The xml key file could not be opened.";

constexpr StoreKind kStoreKinds[] = {
    {CertStoreType::kUser, OpenSystemStore<StoreLocation::kCurrentUser>},
    {CertStoreType::kMachine, OpenSystemStore<StoreLocation::kLocalMachine>},
    {CertStoreType::kPfxFile, CertStoreFromPfxBlob, ""},
    {CertStoreType::kPfxBytes, CertStoreFromPfxBlob},
    {CertStoreType::kPemKeyFile, CertStoreFromPemKey, kNoCertificateFile},
    {CertStoreType::kPemKeyBytes, CertStoreFromPemKey},
    {CertStoreType::kPublicKeyFile, CertStoreFromPublicKeyBlob, kNoPublicKeyFile},
    {CertStoreType::kPublicKeyBytes, CertStoreFromPublicKeyBlob},
    {CertStoreType::kSshPublicKeyFile, CertStoreFromSshPublicKeyBlob, kNoPublicKeyFile},
    {CertStoreType::kSshPublicKeyBytes, CertStoreFromSshPublicKeyBlob},
    {CertStoreType::kPkcs7File, CertStoreFromPkcs7Blob, kNoCertificateFile},
    {CertStoreType::kPkcs7Bytes, CertStoreFromPkcs7Blob},
    {CertStoreType::kPpkFile, CertStoreFromPemKey, kNoCertificateFile},
    {CertStoreType::kPpkBytes, CertStoreFromPemKey},
    {CertStoreType::kXmlKeyFile, CertStoreFromXmlKey, kNoXmlKeyFile},
    {CertStoreType::kXmlKeyBytes, CertStoreFromXmlKey},
};

// The name is in the system's code page or in UTF-8.
int ReadWholeFile(std::string_view name, Str& content) {
  FileWrapper file;
  if (FileOpenReadA(file, name) != kOk) {
    WideStr wide_name;
    RETURN_IF_ERROR(StrToWide(wide_name, name, kUtf8CodePage));
    RETURN_IF_ERROR(FileOpenReadW(file, wide_name));
  }
  const std::optional<std::uint64_t> size = file.Size();
  if (!size) return kFileReadFailed;
  content.Resize(*size);
  return FileRead(file, content.mutable_bytes());
}

}  // namespace

int OpenCertStore(CertStoreType type, ByteView source, const StoreOptions& options,
                  OpenedStore& out, ErrorText& error) {
  out = {};
  if (source.empty()) return kOk;
  const auto* kind = FindRow(kStoreKinds, &StoreKind::type, type);
  if (kind == nullptr) {
    return error.Fail(kRefused, "Unknown or unsupported certificate store type.");
  }
  if (!kind->file_failure) return kind->open(source, options, out, error);

  Str content;
  const int code = ReadWholeFile(source.text(), content);
  if (code == kFileOpenFailed) return error.Fail(code, *kind->file_failure);
  RETURN_IF_ERROR(code);
  return kind->open(content, options, out, error);
}

}  // namespace corvane
