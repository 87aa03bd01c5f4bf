/*
 * Reads and writes SSH public key blobs, and splits their one-line text form. DecodeSshPublicKey
 * first brings its input to a binary blob with BlobOf, then goes by the type that the blob names:
 * RSA and DSA keys become a PublicKeyInfo, and ECDSA keys an EC key blob. ReadMpints does the
 * reading of numbers for both RSA and DSA, and for the private numbers of PuTTY files.
 */
#include "keys/formats/ssh_public_key.h"

#include <cstddef>

#include "core/base64.h"
#include "core/errors.h"
#include "core/text.h"
#include "keys/formats/ec_key_blob.h"
#include "keys/formats/named_curve.h"

namespace corvane {
namespace {

int FailUnknownType(ErrorText& error) {
  return error.Fail(kDecodingFailed, "Unknown SSH2 public key type");
}

// Zeros are stripped before the mpint is written, which adds back the one sign byte that a set top
// bit needs: 00 00 80 goes out as 00 80.
void WriteBlob(std::string_view type, std::initializer_list<ByteView> numbers, WireBuffer& out) {
  WireBufWriteString(out, type);
  for (const ByteView number : numbers) WireBufWriteMpint(out, WithoutLeadingZeros(number));
}

int SshRsaBlobToPublicKeyInfo(WireReader& reader, PublicKeyInfo& out) {
  RsaKeyParts key;
  // The numbers keep their sign bytes, as RsaPublicKeyInfo writes them into INTEGERs unchanged.
  RETURN_IF_ERROR(ReadSshRsaKey(reader, key));
  return RsaPublicKeyInfo(key, out);
}

int SshDssBlobToPublicKeyInfo(WireReader& reader, PublicKeyInfo& out) {
  DsaKeyParts key;
  RETURN_IF_ERROR(ReadSshDssKey(reader, key));
  return DsaPublicKeyInfo(key, out);
}

// Text cannot pass for a blob, since its first four bytes announce more than can follow.
Str BlobOf(ByteView data) {
  WireReader reader(data);
  // "ssh-" read as a length is about 1.9 billion, so the read fails and the data is taken as text.
  if (ByteView type; WireBufReadString(reader, type) == kOk) return Str(data.text());

  // What a comment decodes to comes after the last field, where nothing reads it.
  Str text(data.text());
  // Both "ssh-rsa" and "ssh-dss" have 7 characters, so with the blank 8 go. The name is not
  // needed, since the blob repeats it.
  if (text.view().starts_with("ssh-")) text.RemovePrefix(kSshRsaKeyType.size() + 1);
  return Base64Decode(StrTrim(text));
}

}  // namespace

void WriteSshRsaBlob(const RsaKeyParts& key, WireBuffer& out) {
  WriteBlob(kSshRsaKeyType, {key.exponent, key.modulus}, out);
}

void WriteSshDssBlob(const DsaKeyParts& key, WireBuffer& out) {
  WriteBlob(kSshDssKeyType, {key.p, key.q, key.g, key.y}, out);
}

int WriteSshEcdsaBlob(const EcKeyParts& key, WireBuffer& out) {
  const NamedCurve* const curve = FindCurve(key.curve);
  // Tested before the first write, so a failure adds nothing to `out`.
  if (curve == nullptr) return kKeyImportFailed;
  WireBufWriteString(out, curve->ssh_key_type);
  WireBufWriteString(out, curve->ssh_name);
  WireBufWriteString(out, EncodeEcPoint(key));
  return kOk;
}

int ReadSshRsaKey(WireReader& reader, RsaKeyParts& out) {
  // The exponent comes first, the other way round from the DER form.
  return ReadMpints(reader, {&out.exponent, &out.modulus});
}

int ReadSshDssKey(WireReader& reader, DsaKeyParts& out) {
  return ReadMpints(reader, {&out.p, &out.q, &out.g, &out.y});
}

int ReadMpints(WireReader& reader, std::initializer_list<Str*> out) {
  for (Str* const number : out) {
    ByteView bytes;
    RETURN_IF_ERROR(WireBufReadString(reader, bytes));
    number->AssignBytes(bytes);
  }
  return kOk;
}

int SshEcdsaBlobToEcKeyBlob(ByteView ssh_blob, Str& out, ErrorText& error) {
  out.Clear();
  WireReader reader(ssh_blob);
  std::string_view type;
  RETURN_IF_ERROR(WireBufReadString(reader, type));
  // The prefix is enough here, because the curve is taken from the name in the next field.
  if (!type.starts_with(kSshEcdsaKeyTypePrefix)) return FailUnknownType(error);

  EcKeyParts key;
  std::string_view curve_name;
  ByteView point;
  RETURN_IF_ERROR(WireBufReadString(reader, curve_name));
  RETURN_IF_ERROR(SetEcCurve(FindCurveBySshName(curve_name), key, error));
  RETURN_IF_ERROR(WireBufReadString(reader, point));
  RETURN_IF_ERROR(ReadEcPoint(point, key, error));
  return WriteEcKeyBlob(key, out);
}

int DecodeSshPublicKey(ByteView data, DecodedPublicKey& out, ErrorText& error) {
  out = {};
  const Str blob = BlobOf(data);
  WireReader reader(blob);
  const std::string_view type = WireBufReadStringRef(reader);
  if (type == kSshRsaKeyType) {
    out.algorithm = KeyAlgorithm::kRsa;
    return SshRsaBlobToPublicKeyInfo(reader, out.info);
  }
  if (type == kSshDssKeyType) {
    out.algorithm = KeyAlgorithm::kDsa;
    return SshDssBlobToPublicKeyInfo(reader, out.info);
  }
  if (type.starts_with(kSshEcdsaKeyTypePrefix)) {
    out.algorithm = KeyAlgorithm::kEc;
    // Takes the whole blob and not the reader, which is already past the type that this function
    // reads again.
    return SshEcdsaBlobToEcKeyBlob(blob, out.ec_key_blob, error);
  }
  return FailUnknownType(error);
}

int SshPublicKeyTextParse(std::string_view text, Str& type, Str& blob) {
  // The search starts at 1, so a blank at the very front does not count as the separator.
  const std::size_t first_blank = text.find(' ', 1);
  if (first_blank == std::string_view::npos) return kInvalidPublicKeyText;
  const std::size_t second_blank = text.find(' ', first_blank + 1);
  if (second_blank == std::string_view::npos) return kInvalidPublicKeyText;

  // In "ssh-rsa AAAA me" the blanks are at 7 and 12. The type is the first 7 characters, and the 5
  // from the first blank on are trimmed to "AAAA".
  type = StrTrim(text.substr(0, first_blank));
  blob = Base64Decode(StrTrim(text.substr(first_blank, second_blank - first_blank)));
  return kOk;
}

}  // namespace corvane
