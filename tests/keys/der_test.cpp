/*
 * Checks DER reading and writing at the level of single bytes, with input and expected output
 * written as hex. The readers must refuse malformed elements and leave the caller's view or value
 * as it was, so several tests give the output a known value first. The writers are judged by the
 * exact header they produce and by writing nothing when they fail. OIDs go both ways, from text to
 * DER and back. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "core/errors.h"
#include "core/hex.h"
#include "keys/formats/der_reader.h"
#include "keys/formats/der_writer.h"
#include "keys/formats/oid.h"
#include "support/printers.h"

namespace corvane {
namespace {

TEST(DerReader, TakesOnlyCompleteElementsWithDefiniteLengths) {
  // left is the content that remains once the outer header is gone. A length spread over four
  // bytes is accepted even for 2, but an indefinite length (80), five length bytes (85) and a tag
  // number in the long form (1f) are not.
  const struct {
    const char* der;
    std::optional<const char*> left;
  } kCases[] = {
      {"3003020105", "020105"},
      {"3001aabb", "aabb"},
      {"308400000002aabb", "aabb"},
      {"", {}},
      {"30", {}},
      {"3002aa", {}},
      {"30800000", {}},
      {"308201", {}},
      {"30850000000001aa", {}},
      {"3084ffffffffaa", {}},
      {"1f01aa", {}},
  };
  for (const auto& [hex, left] : kCases) {
    const Str bytes = FromHex(hex);
    ByteView der = bytes;
    // DerUnwrap narrows the view in place. After a failure the view must still show the whole
    // input.
    EXPECT_EQ(DerUnwrap(der), left ? kOk : kDerMalformed) << hex;
    EXPECT_EQ(ToHex(der), left.value_or(hex));
  }
}

TEST(DerReader, TellsAMissingElementFromABrokenOneBeforeIt) {
  const Str elements = FromHex("0201050402aabb");
  DerElement element;
  ASSERT_EQ(DerGetElement(elements, 1, element), kOk);
  EXPECT_EQ(element.tag, kDerOctetString);
  EXPECT_EQ(ToHex(element.content), "aabb");
  EXPECT_EQ(DerGetElement(elements, 2, element), kDerNoSuchElement);
  // The INTEGER claims nine bytes and five follow, so the walk can't get past element 0. That is
  // reported as malformed, not as a missing element.
  EXPECT_EQ(DerGetElement(FromHex("0209050402aabb"), 1, element), kDerMalformed);
}

TEST(DerReader, ReadsIntegersOf32Bits) {
  // Short values are extended by their sign, so 80 is -128, or 0xFFFFFF80 unsigned. No content
  // reads as 0. Five bytes with a leading zero pass both readers, six just the unsigned one, and
  // 2^32 neither.
  const struct {
    const char* der;
    std::optional<std::uint32_t> as_unsigned;
    std::optional<std::int32_t> as_signed;
  } kCases[] = {
      {"0200", 0, 0},
      {"020180", 0xFFFFFF80, -128},
      {"0203010001", 65537, 65537},
      {"020500ffffffff", 0xFFFFFFFF, -1},
      {"0206000000000007", 7, {}},
      {"02050100000000", {}, {}},
  };
  for (const auto& [hex, as_unsigned, as_signed] : kCases) {
    SCOPED_TRACE(hex);
    // Starting at 1 shows that a failed read leaves the value alone.
    std::uint32_t unsigned_value = 1;
    std::int32_t signed_value = 1;
    EXPECT_EQ(DerGetElementUint32(FromHex(hex), 0, unsigned_value),
              as_unsigned ? kOk : kDerMalformed);
    EXPECT_EQ(DerGetElementInt32(FromHex(hex), 0, signed_value), as_signed ? kOk : kDerMalformed);
    EXPECT_EQ(unsigned_value, as_unsigned.value_or(1));
    EXPECT_EQ(signed_value, as_signed.value_or(1));
  }
}

TEST(DerReader, ReadsAddresses) {
  Str text;
  EXPECT_EQ(DerGetElementIpv4Text(FromHex("8704c00002ff"), 0, text), kOk);
  EXPECT_EQ(DerGetElementIpv4Text(FromHex("8703c00002"), 0, text), kDerMalformed);
  // The text is from the first call, so the refused three-byte address has not touched it.
  EXPECT_EQ(text, "192.0.2.255");
}

TEST(Der, WritesAndReadsOids) {
  // The first two arcs share one number, 40 * first + second: 2.999 gives 1079 = 8 * 128 + 55,
  // written as 88 37. The last row needs five bytes for the largest 32-bit arc.
  const struct {
    const char* text;
    const char* der;
  } kCases[] = {
      {"1.2.840.113549", "06062a864886f70d"},
      {"2.5.4.3", "0603550403"},
      {"2.999", "06028837"},
      {"1.3.0.4294967295", "06072b008fffffff7f"},
  };
  for (const auto& [text, hex] : kCases) {
    Str der;
    Str read;
    EXPECT_EQ(DerAppendOid(der, text), kOk);
    EXPECT_EQ(ToHex(der), hex);
    EXPECT_EQ(DerGetElementOidText(FromHex(hex), 0, read), kOk);
    EXPECT_EQ(read, text);
  }

  Str der;
  EXPECT_EQ(DerAppendOid(der, std::string(258, '.')), kDerCannotEncode);
  EXPECT_EQ(DerAppendOid(der, "1.2."), kOk);
  EXPECT_EQ(DerAppendOid(der, "7"), kOk);
  // The refused text has appended nothing. "1.2." ends in an arc of 0, giving 06022a00, and the
  // lone "7" gives 060100.
  EXPECT_EQ(ToHex(der), "06022a00060100");
}

TEST(DerWriter, WritesTheTrueLengthOrNothing) {
  // Appending uses the shortest length, as in 8180 for 128. Wrapping goes straight to two length
  // bytes from 128 on, as in 820080. Neither can express 65536.
  const struct {
    std::size_t size;
    const char* appended;
    const char* wrapped;
  } kCases[] = {
      {127, "307f", "307f"},
      {128, "308180", "30820080"},
      {256, "30820100", "30820100"},
      {65535, "3082ffff", "3082ffff"},
      {65536, "", ""},
  };
  for (const auto& [size, appended_header, wrapped_header] : kCases) {
    SCOPED_TRACE(size);
    const std::string content(size, 'x');
    const int code = size <= 65535 ? kOk : kDerCannotEncode;
    Str appended;
    Str wrapped(content);
    EXPECT_EQ(DerAppendElement(appended, content, kDerSequence), code);
    EXPECT_EQ(DerWrap(wrapped), code);
    // The header is what precedes the first 'x'. When wrapping fails, the content is untouched and
    // the header is empty.
    EXPECT_EQ(ToHex(appended.view().substr(0, appended.view().find('x'))), appended_header);
    EXPECT_EQ(ToHex(wrapped.view().substr(0, wrapped.view().find('x'))), wrapped_header);
    EXPECT_TRUE(wrapped.view().ends_with(content));
  }
}

TEST(OidShortName, GivesTheNameOrTheText) {
  EXPECT_EQ(OidShortName("1.2.840.113549.1.1.1"), "RSA_RSA");
  EXPECT_EQ(OidShortName("1.2.840.113549.1.1.2"), "RSA_MD2");
  EXPECT_EQ(OidShortName("1.2.840.10045.2.1"), "IdEcPublicKey");
  EXPECT_EQ(OidShortName("1.2.840.10045.3.1.7"), "1.2.840.10045.3.1.7");
}

}  // namespace
}  // namespace corvane
