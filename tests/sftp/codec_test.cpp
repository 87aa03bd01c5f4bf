// The pieces that turn bytes into values and back: attributes, requests, paths, line ends, the log.

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/hex.h"
#include "sftp/dir_list.h"
#include "sftp/file_attributes.h"
#include "sftp/line_end_converter.h"
#include "sftp/packet_log.h"
#include "sftp/remote_path.h"
#include "sftp/requests.h"
#include "support/printers.h"

namespace corvane {
namespace {

Str Bytes(std::string hex) {
  std::erase(hex, ' ');
  return FromHex(hex);
}

SftpFileAttributes Attributes(const std::string& hex, int version, int code = kOk) {
  const Str bytes = Bytes(hex);
  WireReader reader(bytes);
  SftpFileAttributes attributes;
  EXPECT_EQ(attributes.Read(reader, version), code) << hex;
  EXPECT_TRUE(code != kOk || reader.at_end()) << hex;
  return attributes;
}

Str Written(const SftpFileAttributes& attributes, int version, int code = kOk) {
  WireBuffer packet;
  EXPECT_EQ(attributes.Write(packet, version), code);
  return packet;
}

TEST(FileAttributes, Version3GoesBothWays) {
  const std::string hex = "0000000f 0000000140000000 000003e8 fffffffe 000041ed 80000000 00000002";
  const SftpFileAttributes attributes = Attributes(hex, 3);
  EXPECT_EQ(attributes.size, 5LL << 30);
  EXPECT_EQ(attributes.owner, "1000");
  EXPECT_EQ(attributes.group, "-2");
  EXPECT_TRUE(attributes.is_directory);
  EXPECT_EQ(attributes.access_time.millis, 2'147'483'648'000);
  EXPECT_EQ(Written(attributes, 3), Bytes(hex));
}

TEST(FileAttributes, Version6IsWrittenAsFarAsEachVersionCarriesIt) {
  const std::string size = "03 0000000000000007";
  const std::string common =
      "0000000175 0000000167 000001a4 0000000000000001 0000000b 0000000000000002 0000000c"
      "0000000000000003 0000000d";
  const std::string acl = "0000000161";
  const std::string newest = "000000ff 01 000000016d 00000002 000000016e";
  const SftpFileAttributes attributes =
      Attributes("8000fffd" + size + "0000000000001000" + common + "0000000000000004 0000000e" +
                     acl + "00000010" + newest + "00000001 0000000178 0000000179",
                 6);
  EXPECT_FALSE(attributes.is_directory);
  EXPECT_EQ(attributes.allocation_size, 4096);
  EXPECT_EQ(attributes.create_time.millis, 2000);
  EXPECT_EQ(attributes.bits_valid, 255U);
  EXPECT_EQ(Written(attributes, 4), Bytes("000001fd" + size + common + acl));
  EXPECT_EQ(Written(attributes, 5), Bytes("000003fd" + size + common + acl + "00000010"));
  EXPECT_EQ(Written(attributes, 6), Bytes("00007bfd" + size + common + acl + "00000010" + newest));
}

TEST(FileAttributes, SocketsAndBlockDevicesAreNoDirectories) {
  EXPECT_FALSE(Attributes("00000004 0000c1ed", 3).is_directory);
  EXPECT_FALSE(Attributes("00000004 000061ed", 3).is_directory);
}

TEST(FileAttributes, EndWithTheirData) {
  const SftpFileAttributes cut = Attributes("00000001 0000", 3, kEndOfData);
  EXPECT_TRUE(cut.loaded);
  EXPECT_EQ(cut.size, -1);
  EXPECT_FALSE(cut.known_size());
  Attributes("80000000 ffffffff 00000000", 3, kEndOfData);
}

TEST(FileAttributes, SettingOneMarksIt) {
  SftpFileAttributes old = Attributes("00000000", 3);
  old.SetPermissions(0600);
  old.SetModifyTime(1500);
  old.SetCreateTime(9000);
  old.SetAcl("a");
  EXPECT_EQ(Written(old, 3), Bytes("0000000c 00000180 00000001 00000001"));

  const struct {
    void (*set)(SftpFileAttributes&);
    const char* version_4;
  } cases[] = {
      {[](auto& record) { record.SetOwner("u"); }, "00000080 01 0000000175 00000000"},
      {[](auto& record) { record.SetGroup("g"); }, "00000080 01 00000000 0000000167"},
      {[](auto& record) { record.SetAcl("a"); }, "00000040 01 0000000161"},
      {[](auto& record) { record.SetAccessTime(1500); }, "00000008 01 0000000000000001"},
      {[](auto& record) { record.SetCreateTime(1500); }, "00000010 01 0000000000000001"},
      {[](auto& record) { record.SetModifyTime(1500); }, "00000020 01 0000000000000001"},
  };
  for (const auto& [set, version_4] : cases) {
    SftpFileAttributes newer = Attributes("00000000 01", 4);
    set(newer);
    EXPECT_EQ(Written(newer, 4), Bytes(version_4));
  }
}

TEST(FileAttributes, OldVersionsNeedNumbersForOwnerAndGroup) {
  SftpFileAttributes attributes = Attributes("00000002 00000005 00000006", 3);
  for (const char* owner : {"alice", "", "12x", "4294967296"}) {
    attributes.SetOwner(owner);
    EXPECT_EQ(Written(attributes, 3, kSftpInvalidAttributes), "") << owner;
    EXPECT_EQ(Written(attributes, 4), Bytes("00000000 01")) << owner;
  }
  attributes.SetOwner("4294967294");
  EXPECT_EQ(Written(attributes, 3), Bytes("00000002 fffffffe 00000006"));
  attributes.SetGroup("staff");
  EXPECT_EQ(Written(attributes, 3, kSftpInvalidAttributes), "");

  WireBuffer packet;
  ErrorText error;
  EXPECT_EQ(SetStatRequest(SSH_FXP_SETSTAT, "f", attributes, 3, packet, error),
            kSftpInvalidAttributes);
  EXPECT_EQ(packet, "");
  EXPECT_EQ(error.text(), "The owner and the group must be numbers for SFTP version 3.");
}

TEST(FileAttributes, ParsesOctal) {
  EXPECT_EQ(ParsePermissionsOctal("0644"), 420U);
  EXPECT_EQ(ParsePermissionsOctal(""), 0U);
  EXPECT_FALSE(ParsePermissionsOctal("0x1"));
  EXPECT_FALSE(ParsePermissionsOctal("8"));
}

TEST(Requests, OpenFlagsFollowPurposeAndVersion) {
  const struct {
    OpenPurpose purpose;
    std::string version_3;
    std::string version_5;
  } cases[] = {
      {OpenPurpose::kRead, "00000001", "00000081 00000002"},
      {OpenPurpose::kReplace, "0000001a", "00000102 00000001"},
      {OpenPurpose::kCreate, "0000002a", "00000102 00000000"},
      {OpenPurpose::kResume, "00000002", "00000102 00000002"},
      {OpenPurpose::kAppend, "0000000e", "00000106 0000000b"},
      {OpenPurpose::kStoreAttributes, "00000002", "00000102 00000002"},
  };
  const std::string head = "00000000 03 00000000 0000000166";
  for (const auto& [purpose, version_3, version_5] : cases) {
    EXPECT_EQ(OpenRequest("f", purpose, TransferMode::kText, 3),
              Bytes(head + version_3 + "00000000"));
    EXPECT_EQ(OpenRequest("f", purpose, TransferMode::kBinary, 5),
              Bytes(head + version_5 + "00000000 01"));
  }
  EXPECT_EQ(OpenRequest("f", OpenPurpose::kRead, TransferMode::kText, 4),
            Bytes(head + "00000041 00000000 01"));
  EXPECT_EQ(OpenRequest("f", OpenPurpose::kRead, TransferMode::kText, 6),
            Bytes(head + "00000081 00000022 00000000 01"));
}

TEST(Requests, RenameHasAFlagsWordOfZeroFromVersion5) {
  const std::string paths = "00000000 12 00000000 000000016f 000000016e";
  for (const int version : {2, 3, 4}) {
    EXPECT_EQ(RenameRequest("o", "n", version), Bytes(paths)) << version;
  }
  for (const int version : {5, 6}) {
    EXPECT_EQ(RenameRequest("o", "n", version), Bytes(paths + "00000000")) << version;
  }
}

TEST(RemotePath, Joins) {
  const char* const cases[][3] = {
      {"/home/a/", "x/./y//z", "/home/a/x/y/z"},
      {"/home/a", ".", "/home/a"},
      {"/home/a", "../b/", "/home/a/../b"},
      {"/home/a", "/x/./y\\z/", "/x/./y\\z/"},
      {"", "d\\e", "d/e"},
      {"/", "", "/"},
      {"", ".", ""},
  };
  for (const auto& [base, name, joined] : cases) {
    EXPECT_EQ(JoinRemotePath(base, name, Backslash::kSeparator), joined);
  }
  EXPECT_EQ(JoinRemotePath("", "d\\e", Backslash::kLiteral), "d\\e");
}

TEST(LineEndConverter, DoesNotDependOnWhereBlocksEnd) {
  const char* const cases[][4] = {
      {"\r\n", "\n", "a\r\nb\r\r\n\n\r\n\r", "a\nb\r\n\n\n\r"},
      {"\n", "\r\n", "\na\r\n\n", "\r\na\r\r\n\r\n"},
      {"aab", "-", "aaabaabaa", "a--aa"},
  };
  for (const auto& [from, to, input, expected] : cases) {
    const std::string_view text = input;
    for (std::size_t block = 1; block <= text.size(); ++block) {
      LineEndConverter converter(from, to);
      Str out;
      for (std::size_t at = 0; at < text.size(); at += block) {
        converter.ConvertLineEnds(text.substr(at, block), out);
      }
      converter.Finish(out);
      EXPECT_EQ(out, expected) << "in blocks of " << block;
    }
  }
}

TEST(SftpPacketLog, DescribesPackets) {
  const char* const cases[][2] = {
      {"05 00000007 0000000461626364 0000000000000000 00008000",
       "(5): SSH_FXP_READ, RequestId: 7, Size: 25 (Len=32768)"},
      {"11 00000001 000000022f61", "(17): SSH_FXP_STAT, RequestId: 1, Size: 11 (Path=/a)"},
      {"67 00000002 0000000178", "(103): SSH_FXP_DATA, RequestId: 2, Size: 10 (Len=1)"},
      {"01 00000003", "(1): SSH_FXP_INIT, Size: 5"},
      {"", "(0): Unknown, RequestId: 0, Size: 0"},
  };
  for (const auto& [hex, line] : cases) {
    EXPECT_EQ(SftpFormatPacketLog(Bytes(hex), PacketDirection::kOutgoing),
              std::string("[SFTP] Outgoing packet type ") + line);
  }
}

TEST(DirList, FormatsTimes) {
  SftpSettings settings{.use_server_file_time = true};
  LocalCalendar calendar;
  EXPECT_EQ(FormatFileTime(999, settings, calendar), "01/01/1970 00:00:00");
  settings.file_time_format = "yyyy-MM-dd";
  EXPECT_EQ(FormatFileTime(1'000'000'000'000, settings, calendar), "2001-09-09");
}

}  // namespace
}  // namespace corvane
