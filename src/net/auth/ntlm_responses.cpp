#include "net/auth/ntlm_responses.h"

#include "core/byte_buf.h"
#include "core/str_cat.h"
#include "core/text.h"
#include "crypto/cipher/des.h"
#include "crypto/hash/hash_ctx.h"
#include "crypto/hash/hmac.h"
#include "keys/formats/pem.h"

namespace corvane {
namespace {

constexpr std::size_t kDesKeyBytes = 7;
constexpr std::size_t kLmPasswordSize = 2 * kDesKeyBytes;
constexpr std::uint32_t kBlobVersion = 0x0101;
constexpr std::int64_t kFileTimeUnitsPerMilli = 10'000;

// Encrypts the block under each seven bytes of `keys` in turn.
Str EncryptUnderEachKey(ByteView keys, ByteView block) {
  Str blocks;
  for (ByteReader reader(keys); !reader.rest().empty();) {
    DesEncryptBlockAppend(blocks, block, DesKeyFrom56Bits(reader.Take(kDesKeyBytes)));
  }
  return blocks;
}

}  // namespace

Str NtlmNtOwf(std::u16string_view password) { return Md4Digest(WideStr(password).bytes()); }

Str NtlmLmOwf(std::string_view password) {
  Str keys = StrToUpperAscii(password);
  keys.Resize(kLmPasswordSize);
  return EncryptUnderEachKey(keys, "KGS!@#$%");
}

Str NtlmDesl(ByteView hash, ByteView challenge) { return EncryptUnderEachKey(hash, challenge); }

Str NtlmSessionResponse(ByteView nt_hash, ByteView server_challenge, ByteView client_challenge) {
  const Str both = Digest(HashId::kMd5, server_challenge, client_challenge);
  return NtlmDesl(nt_hash, both.bytes().first(kNtlmChallengeSize));
}

Str NtlmV2ResponseKey(ByteView nt_hash, std::u16string_view user, std::u16string_view domain) {
  WideStr names;
  for (const char16_t c : user) {
    names.Append(1, c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c);
  }
  names.Append(domain);
  return Hmac(HashId::kMd5, nt_hash, names.bytes());
}

Str NtlmV2ClientBlob(std::span<const NtlmAvPair> pairs, ByteView client_challenge,
                     std::int64_t time) {
  ByteBuf blob;
  WriteInt(blob, kBlobVersion, 8);
  WriteInt(blob, time * kFileTimeUnitsPerMilli, 8);
  blob.AppendBytes(client_challenge);
  WriteInt(blob, 0, 4);
  for (const NtlmAvPair& pair : pairs) {
    WriteInt(blob, pair.id, 2);
    WriteInt(blob, pair.value.size(), 2);
    blob.AppendBytes(pair.value);
  }
  WriteInt(blob, 0, 4);  // The pair that ends the list.
  WriteInt(blob, 0, 4);
  return blob;
}

Str NtlmV2Response(ByteView key, ByteView blob, ByteView server_challenge) {
  return StrCat(Hmac(HashId::kMd5, key, StrCat(server_challenge.text(), blob.text())), blob.text());
}

// A gss_channel_bindings_struct (RFC 2744) without addresses.
Str NtlmChannelBindingHash(ByteView certificate) {
  const Str application_data =
      StrCat("tls-server-end-point:", Sha256Digest(PemDecodeBlock(kPemCertificate, certificate)));
  ByteBuf bindings;
  WriteInt(bindings, 0, 8);
  WriteInt(bindings, 0, 8);
  WriteInt(bindings, application_data.size(), 4);
  return Digest(HashId::kMd5, bindings, application_data);
}

}  // namespace corvane
