#include <gtest/gtest.h>

#include "core/byte_buf.h"
#include "core/errors.h"
#include "core/hex.h"
#include "core/wire_buffer.h"
#include "support/printers.h"

namespace corvane {
namespace {

TEST(WireBuffer, WritesTheEncodingsOfRfc4251) {
  WireBuffer buffer;
  WireBufWriteUint64(buffer, 0x0102030405060708);
  WireBufWriteString(buffer, "abc");
  WireBufWriteMpint(buffer, "\x80");
  WireBufWriteMpint(buffer, "\x7F");
  WireBufWriteBitString(buffer, "z");
  WireBufWriteUint32At(buffer, 1, 0xAABBCCDD);
  EXPECT_EQ(buffer, FromHex("01aabbccdd060708"
                            "00000003616263"
                            "000000020080"
                            "000000017f"
                            "000000087a"));
}

TEST(WireReader, NeverLeavesItsBytes) {
  for (const char* hex : {"000000056162", "ffffffff61", "000000"}) {
    const Str message = FromHex(hex);
    WireReader reader(message);
    ByteView field = "stale";
    EXPECT_EQ(WireBufReadString(reader, field), kEndOfData) << hex;
    EXPECT_TRUE(field.empty());
  }

  const Str message = FromHex("00000009616263");
  WireReader reader(message);
  ByteView bits;
  std::uint32_t number = 7;
  EXPECT_EQ(WireBufReadBitString(reader, bits), kOk);
  EXPECT_EQ(bits, "ab");
  EXPECT_EQ(WireBufReadUint32(reader, number), kEndOfData);
  EXPECT_EQ(number, 7u);
  EXPECT_EQ(reader.rest(), "c");
}

TEST(WireReader, CountsTheBitsOfABitStringAsASignedNumber) {
  const struct {
    const char* hex;
    int code;
    std::string_view bytes;
  } cases[] = {
      {"00000009616263", kOk, "ab"},      {"ffffffff616263", kOk, ""},
      {"fffffff2616263", kOk, ""},        {"fffffff1616263", kEndOfData, ""},
      {"7fffffff616263", kEndOfData, ""}, {"00000019616263", kEndOfData, ""},
  };
  for (const auto& c : cases) {
    const Str message = FromHex(c.hex);
    WireReader reader(message);
    ByteView bits = "stale";
    EXPECT_EQ(WireBufReadBitString(reader, bits), c.code) << c.hex;
    EXPECT_EQ(bits, c.bytes) << c.hex;
  }
}

TEST(ByteBuf, IsLittleEndianAndCutsRangesAtItsEnd) {
  ByteBuf record(std::string_view("id\0", 3));
  WriteInt(record, 0, 2);
  WriteInt(record, 0x010203, 3);
  EXPECT_EQ(WriteIntAt(record, 3, 0x1234, 2), kOk);
  EXPECT_EQ(WriteIntAt(record, 6, 0, 4), kBufferOverflow);
  EXPECT_EQ(WriteIntAt(record, 4, 0, 4), kBufferOverflow);

  ByteReader reader(record);
  EXPECT_EQ(ByteBufReadCStr(reader), "id");
  EXPECT_EQ(ByteBufReadUintLE(reader, 2), 0x1234u);
  EXPECT_EQ(ByteBufReadUintLE(reader, 4), 0u);
  EXPECT_EQ(ByteBufReadReversed(reader, 100), "\x01\x02\x03");
}

}  // namespace
}  // namespace corvane
