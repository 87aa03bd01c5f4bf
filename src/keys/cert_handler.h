#pragma once

#include <cstddef>
#include <string_view>

#include "core/bytes.h"
#include "core/component_root.h"
#include "core/str.h"
#include "core/wire_buffer.h"
#include "crypto/key_parts.h"
#include "keys/cert_listener.h"
#include "keys/cert_settings.h"
#include "keys/cert_store.h"
#include "keys/formats/key_blob.h"
#include "keys/formats/public_key_info.h"
#include "keys/opened_store.h"
#include "platform/certificate.h"

namespace corvane {

enum class StoreAction {
  kInterrupt = 0,
  kListUserStores = 1,
  kListCertificates = 2,
  kListChain = 3,
  kListMachineStores = 4,
};

// Holds one key and hands out its forms. The key is that of the selected certificate, which comes
// from a store or from bytes, or an own key: a DSA or elliptic-curve key that CryptoAPI cannot
// hold. An own key comes with a certificate only when its file had one, or SetEncoded gave one.
//
// A new object is ready for use and holds nothing. A failure leaves its text in error_text(), and
// a failed selection leaves no key. An owner passes one on with Fail(code, handler.error_text()).
class CertHandler : public ComponentRoot {
 public:
  // Where the key is.

  const Str& store() const { return store_source_; }
  // Takes the name or the bytes of a store, and looks there for the subject that is held.
  [[nodiscard]] int SetStore(ByteView source);

  CertStoreType store_type() const { return store_type_; }
  void set_store_type(CertStoreType type) { store_type_ = type; }
  const Str& store_password() const { return store_password_; }
  void set_store_password(std::string_view password) { store_password_ = password; }
  // Counts from the next selection on. It is off in a new object.
  void set_own_dsa(OwnDsa own_dsa) { own_dsa_ = own_dsa; }

  // Selecting.

  // Selects from the store by a whole subject, a part of one, or "*" for the first; the empty text
  // selects nothing. Fails with kCertStoreFailed or kCertificateNotFound.
  [[nodiscard]] int SelectSubject(std::string_view subject);
  // Selects a certificate given as PEM, Base64 or DER: with its private key if the store has it
  // or the store's key file holds it, else alone and with the store forgotten. No bytes select
  // nothing.
  [[nodiscard]] int SetEncoded(ByteView encoded);
  // Back to no key and the user's "MY" store.
  void ResetSelection();

  // What is selected.

  // None when nothing is selected or the key is an own one without a certificate. Its
  // AcquirePrivateKey is the way to sign, unless HasOwnKey.
  const platform::Certificate& certificate() const { return certificate_; }
  // Whether the certificate was made up for a bare key, and so means nothing to a peer.
  bool is_carrier() const { return store_.is_carrier; }
  // Whether signing goes by GetDsaKey or GetEcKey.
  bool HasOwnKey() const { return store_.own_dsa_key || store_.own_ec_key; }
  bool CertHasPrivateKey() const { return certificate_ && certificate_.HasPrivateKey(); }

  // The key.

  // kUnknown without a key.
  KeyAlgorithm KeyAlgorithmType() const;
  // The short name of the algorithm's OID; empty without a key.
  std::string_view KeyAlgorithmName() const;
  // Above 0 exactly when a certificate is selected.
  std::size_t PublicKeyBits() const;

  // These fail with kNoCertificateSelected, or with kWrongKeyAlgorithm for a key of another type.
  // A certificate without a private key gives its public one for either scope. GetEcKey gives only
  // an own key, and kNotAvailable for that of a certificate.
  [[nodiscard]] int GetRsaKey(RsaKeyParts& parts, KeyScope scope);
  [[nodiscard]] int GetDsaKey(DsaKeyParts& parts, KeyScope scope);
  [[nodiscard]] int GetEcKey(EcKeyParts& parts, KeyScope scope);
  // The CryptoAPI blob of the certificate's private key; empty without a certificate.
  [[nodiscard]] int ExportPrivateKeyBlob(Str& blob);

  // Appends the public key as in RFC 4253 section 6.6 and RFC 5656 section 3.1. Fails with
  // kUnexpectedKeyType when there is no key that SSH knows.
  [[nodiscard]] int WriteSshPublicKeyBlob(WireBuffer& out);

  // Texts. Those that are returned by reference stay valid until they are asked for again or the
  // selection changes. Unless it says otherwise, a text is empty without a certificate.

  // Without a certificate, these two keep their last text, which for the subject of an own key is
  // the one that selected it.
  const Str& Subject();
  const Str& Issuer();
  // CertificatePem, or EncodedXml when the KeyFormat setting asks for that.
  const Str& GetEncoded();
  Str CertificatePem() const;
  Str EncodedBase64() const;
  // The SubjectPublicKeyInfo, also of an own elliptic-curve key.
  Str PublicKeyPem() const;
  // An RSAKeyValue or DSAKeyValue element; empty for another key, or one that cannot be read.
  Str PublicKeyXml();
  Str PrivateKeyXml();
  // An X509Data element, or in place of a carrier its key.
  Str EncodedXml(KeyScope scope);
  Str SubjectAltName() const;
  Str FriendlyName() const;

  // Settings and store actions.

  [[nodiscard]] int Config(const ConfigItem& item, Str& answer) override;

  // The listener must outlive the handler.
  void SetListener(CertListener& listener) { listener_ = &listener; }
  // Reports each find to the listener and as a line of listing(). It leaves the selection alone.
  [[nodiscard]] int RunStoreAction(StoreAction action);
  const Str& listing() const { return listing_; }

 private:
  void ClearFields();
  void DropSelection();
  [[nodiscard]] int OpenStore(OpenedStore& out);
  [[nodiscard]] int SetCertSubject(std::string_view subject);
  [[nodiscard]] int LoadCertificate();
  bool FindCertByEncoded();
  bool TakeSubjectOf(const platform::Certificate& found);

  [[nodiscard]] int RequireCertificate(KeyAlgorithm algorithm);
  std::string_view KeyOid() const;
  PublicKeyInfo CertificateKeyInfo() const;
  Str KeyXml(KeyScope scope);

  [[nodiscard]] int ListStores(platform::StoreLocation location);
  [[nodiscard]] int ListCertificates();
  [[nodiscard]] int ListChain();

  static constexpr std::string_view kDefaultStore = "MY";

  Str store_source_{kDefaultStore};
  CertStoreType store_type_ = CertStoreType::kUser;
  Str store_password_;
  OwnDsa own_dsa_ = OwnDsa::kOff;
  Str subject_;  // What to look for; after a search, the subject that it found.

  OpenedStore store_;  // Where the selection came from.
  platform::Certificate certificate_;

  Str subject_text_;
  Str issuer_text_;
  Str encoded_text_;

  CertSettings settings_;
  CertListener* listener_ = nullptr;
  bool action_running_ = false;
  Str listing_;
};

}  // namespace corvane
