// Turns key files into stores. Each fills an empty `out`, which is of no use after a failure.

#pragma once

#include "core/bytes.h"
#include "core/error_text.h"
#include "keys/opened_store.h"

namespace corvane {

// A private key in any of the formats of DecodePrivateKeyFile, a PEM certificate, or both.
[[nodiscard]] int CertStoreFromPemKey(ByteView text, const StoreOptions& options, OpenedStore& out,
                                      ErrorText& error);

[[nodiscard]] int CertStoreFromPublicKeyBlob(ByteView data, const StoreOptions& options,
                                             OpenedStore& out, ErrorText& error);
[[nodiscard]] int CertStoreFromSshPublicKeyBlob(ByteView data, const StoreOptions& options,
                                                OpenedStore& out, ErrorText& error);
[[nodiscard]] int CertStoreFromXmlKey(ByteView xml, const StoreOptions& options, OpenedStore& out,
                                      ErrorText& error);

}  // namespace corvane
