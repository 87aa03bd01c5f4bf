// Opening what a host names as the place of its key.

#pragma once

#include <cstdint>

#include "core/bytes.h"
#include "core/error_text.h"
#include "corvanessh/sftp.h"
#include "keys/opened_store.h"

namespace corvane {

// It may hold any number that the host has set.
enum class CertStoreType : std::int32_t {
  kUser = CORVANESSH_STORE_USER,
  kMachine = CORVANESSH_STORE_MACHINE,
  kPfxFile = CORVANESSH_STORE_PFX_FILE,
  kPfxBytes = CORVANESSH_STORE_PFX_BYTES,
  kPemKeyFile = CORVANESSH_STORE_PEM_KEY_FILE,
  kPemKeyBytes = CORVANESSH_STORE_PEM_KEY_BYTES,
  kPublicKeyFile = CORVANESSH_STORE_PUBLIC_KEY_FILE,
  kPublicKeyBytes = CORVANESSH_STORE_PUBLIC_KEY_BYTES,
  kSshPublicKeyBytes = CORVANESSH_STORE_SSH_PUBLIC_KEY_BYTES,
  kPkcs7File = CORVANESSH_STORE_PKCS7_FILE,
  kPkcs7Bytes = CORVANESSH_STORE_PKCS7_BYTES,
  kSshPublicKeyFile = CORVANESSH_STORE_SSH_PUBLIC_KEY_FILE,
  kPpkFile = CORVANESSH_STORE_PPK_FILE,
  kPpkBytes = CORVANESSH_STORE_PPK_BYTES,
  kXmlKeyFile = CORVANESSH_STORE_XML_KEY_FILE,
  kXmlKeyBytes = CORVANESSH_STORE_XML_KEY_BYTES,
};

// Opens `source`, which by the type is the name of a system store, the name of a file, or the
// bytes themselves; an empty one gives an empty store. After a failure `out` is of no use, and
// where there is no text LastSystemError may tell the reason.
[[nodiscard]] int OpenCertStore(CertStoreType type, ByteView source, const StoreOptions& options,
                                OpenedStore& out, ErrorText& error);

}  // namespace corvane
