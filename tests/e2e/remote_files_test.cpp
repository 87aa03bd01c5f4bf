// Listings, names, directories, links and attributes, against servers of every version.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hex.h"
#include "core/wire_buffer.h"
#include "e2e/sftp_host.h"

namespace corvane::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using testing::UnorderedElementsAre;

class Client : public SftpHost {
 public:
  using SftpHost::SftpHost;

  void Choose(const std::string& name) { Set(CORVANESSH_PROPERTY_REMOTE_FILE, name); }
  bool IsLoggedOn() { return GetInt(CORVANESSH_PROPERTY_IS_LOGGED_ON) != 0; }

  // Makes a file that belongs to the server's user.
  void Put(const std::string& name, const std::string& content) {
    Write("source", content);
    ASSERT_TRUE(Succeeds(Move(kUpload, "source", name)));
  }

  std::vector<std::string> List(const std::string& mask) {
    Choose(mask);
    EXPECT_TRUE(Succeeds(Do(CORVANESSH_METHOD_LIST_REMOTE_DIR)));
    std::vector<std::string> names;
    for (int i = 0; i < GetInt(CORVANESSH_PROPERTY_LISTING_COUNT); ++i) {
      names.push_back(GetText(CORVANESSH_PROPERTY_LISTING_NAME, i));
    }
    return names;
  }
};

class EveryVersion : public testing::TestWithParam<int> {
 protected:
  const int version = GetParam();
  Client host{SftpServer(version)};
};
INSTANTIATE_TEST_SUITE_P(, EveryVersion, testing::Range(1, 7));

TEST_P(EveryVersion, ListsWithMasks) {
  for (int i = 0; i < 250; ++i) host.Write("many" + std::to_string(i), "");
  host.Write("ä.txt", "12345");
  host.Write("B.TXT", "");
  ASSERT_TRUE(host.Succeeds(host.Do(CORVANESSH_METHOD_CREATE_REMOTE_DIR, {"sub"})));

  EXPECT_EQ(host.List("many*").size(), 250U);
  EXPECT_THAT(host.List(""), Contains("sub"));
  EXPECT_THAT(host.List("*.txt"), UnorderedElementsAre("ä.txt", "B.TXT"));
  EXPECT_THAT(host.List("s?b"), ElementsAre("sub"));
  EXPECT_TRUE(host.GetInt(CORVANESSH_PROPERTY_LISTING_IS_DIRECTORY, 0));

  host.Apply("IgnoreFileMaskCasing=false");
  host.Apply("FileTimeFormat=yyyy");
  ASSERT_THAT(host.List("*.txt"), ElementsAre("ä.txt"));
  EXPECT_EQ(host.GetInt64(CORVANESSH_PROPERTY_LISTING_SIZE, 0), 5);
  EXPECT_THAT(host.GetText(CORVANESSH_PROPERTY_LISTING_TIME, 0), StartsWith("20"));
  EXPECT_THAT(host.GetText(CORVANESSH_PROPERTY_LISTING_LINE, 0),
              StartsWith(version < 4 ? "-rw" : "ä.txt"));
  EXPECT_EQ(host.begun, host.done);
}

TEST_P(EveryVersion, MakesRenamesAndRemoves) {
  for (int twice = 0; twice < 2; ++twice) {
    ASSERT_TRUE(host.Succeeds(host.Do(CORVANESSH_METHOD_CREATE_REMOTE_DIR, {"a/b/c"})));
  }
  host.Put("a/old", "content");
  ASSERT_TRUE(host.Succeeds(host.Set(CORVANESSH_PROPERTY_REMOTE_PATH, "a/b/..")));
  EXPECT_EQ(host.GetText(CORVANESSH_PROPERTY_REMOTE_PATH), host.dir / "a/");

  host.Choose("old");
  EXPECT_TRUE(host.GetInt(CORVANESSH_PROPERTY_REMOTE_FILE_FOUND));
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_RENAME_REMOTE, {"b\\new"}),
            version == 1 ? CORVANESSH_ERROR_SFTP_RENAME_UNSUPPORTED : 0);
  const std::string name = version == 1 ? "a/old" : "a/b/new";
  EXPECT_TRUE(host.Holds(name, "content"));

  EXPECT_TRUE(host.Succeeds(host.Do(CORVANESSH_METHOD_REMOVE_FILE, {host.dir / name})));
  EXPECT_FALSE(host.GetInt(CORVANESSH_PROPERTY_REMOTE_FILE_FOUND));
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_REMOVE_FILE, {"old"}), CORVANESSH_ERROR_SFTP_REQUEST_FAILED);
  EXPECT_THAT(host.error_text(), StartsWith("File delete failed [2]: "));
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_REMOVE_REMOTE_DIR, {"b"}),
            CORVANESSH_ERROR_SFTP_REQUEST_FAILED);
  EXPECT_TRUE(host.Succeeds(host.Do(CORVANESSH_METHOD_REMOVE_REMOTE_DIR, {"b/c"})));
  EXPECT_FALSE(host.Exists("a/b/c"));
}

TEST_P(EveryVersion, StoresAttributesButNeverTheSize) {
  constexpr std::int64_t kModified = 1'000'000'000'000;
  host.Put("file", "short");
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_STORE_ATTRIBUTES), CORVANESSH_ERROR_SFTP_INVALID_ATTRIBUTES);
  ASSERT_TRUE(host.Succeeds(host.Set(CORVANESSH_PROPERTY_PERMISSIONS_OCTAL, "660")));
  ASSERT_TRUE(host.Succeeds(host.SetInt64(CORVANESSH_PROPERTY_ATTR_MODIFY_TIME, kModified)));
  EXPECT_EQ(host.GetInt64(CORVANESSH_PROPERTY_ATTR_SIZE), 5);

  host.Write("file", "has grown since");
  ASSERT_TRUE(host.Succeeds(host.Do(CORVANESSH_METHOD_STORE_ATTRIBUTES)));
  EXPECT_TRUE(host.Holds("file", "has grown since"));
  EXPECT_EQ(host.GetInt64(CORVANESSH_PROPERTY_ATTR_SIZE), 15);
  EXPECT_EQ(host.GetInt64(CORVANESSH_PROPERTY_ATTR_MODIFY_TIME), kModified);
  EXPECT_THAT(host.GetText(CORVANESSH_PROPERTY_PERMISSIONS_OCTAL), EndsWith("660"));

  ASSERT_TRUE(host.Succeeds(host.Do(CORVANESSH_METHOD_CREATE_REMOTE_DIR, {"sub"})));
  host.Choose("sub");
  ASSERT_TRUE(host.Succeeds(host.Set(CORVANESSH_PROPERTY_ATTR_PERMISSIONS, 0771)));
  ASSERT_TRUE(host.Succeeds(host.Do(CORVANESSH_METHOD_STORE_ATTRIBUTES)));
  EXPECT_TRUE(host.GetInt(CORVANESSH_PROPERTY_ATTR_IS_DIRECTORY));
  EXPECT_EQ(host.GetInt(CORVANESSH_PROPERTY_ATTR_PERMISSIONS) & 0777, 0771);

  host.Choose("missing");
  EXPECT_EQ(host.Set(CORVANESSH_PROPERTY_ATTR_OWNER, "0"), CORVANESSH_ERROR_SFTP_REQUEST_FAILED);

  ASSERT_TRUE(host.Succeeds(host.Set(CORVANESSH_PROPERTY_REMOTE_PATH, "sub")));
  host.Choose("");
  ASSERT_TRUE(host.Succeeds(host.Set(CORVANESSH_PROPERTY_ATTR_PERMISSIONS, 0775)));
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_STORE_ATTRIBUTES),
            version < 4 ? 0 : CORVANESSH_ERROR_SFTP_FILE_MISSING);
}

// What the server reports of its own, and the host cannot set, is not sent back.
TEST(RemoteFiles, StoresAttributesOnAServerThatRefusesItsOwn) {
  for (const int version : {3, 4, 5, 6}) {
    SCOPED_TRACE(version);
    Client host(StartPeer(
        "asyncssh", {{"sftp_version", std::to_string(version)}, {"fault", "strict_attributes"}}));
    host.Put("file", "");
    host.Choose("file");
    ASSERT_TRUE(host.Succeeds(host.Set(CORVANESSH_PROPERTY_PERMISSIONS_OCTAL, "600")));
    EXPECT_TRUE(host.Succeeds(host.Do(CORVANESSH_METHOD_STORE_ATTRIBUTES)));
    EXPECT_THAT(host.GetText(CORVANESSH_PROPERTY_PERMISSIONS_OCTAL), EndsWith("600"));
  }
}

TEST(RemoteFiles, AnOwnerThatIsNoNumberIsNotSent) {
  Client host(SftpServer(3), {"LogSSHPackets=true"});
  host.Put("file", "");
  ASSERT_TRUE(host.Succeeds(host.Set(CORVANESSH_PROPERTY_ATTR_OWNER, "alice")));
  EXPECT_THAT(host.status_texts, Contains(StartsWith("[SFTP] Incoming packet type (105)")));
  host.status_texts.clear();
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_STORE_ATTRIBUTES), CORVANESSH_ERROR_SFTP_INVALID_ATTRIBUTES);
  EXPECT_THAT(host.status_texts, IsEmpty());
}

TEST(RemoteFiles, AttributesAreNeverThoseOfAnotherFile) {
  Client host(SftpServer(3));
  ASSERT_TRUE(host.Succeeds(host.Do(CORVANESSH_METHOD_CREATE_REMOTE_DIR, {"sub"})));
  host.Write("file", "1");
  host.Put("sub/file", "22");

  host.On(CORVANESSH_EVENT_LISTING_ENTRY, [&](Event& event) {
    EXPECT_EQ(host.GetInt64(CORVANESSH_PROPERTY_ATTR_SIZE), event.Int64(3));
  });
  host.List("*");
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_STORE_ATTRIBUTES), CORVANESSH_ERROR_SFTP_INVALID_ATTRIBUTES);
  host.List("file");
  EXPECT_EQ(host.GetInt64(CORVANESSH_PROPERTY_ATTR_SIZE), 1);
  host.Set(CORVANESSH_PROPERTY_REMOTE_PATH, "sub");
  EXPECT_EQ(host.GetInt(CORVANESSH_PROPERTY_LISTING_COUNT), 0);
  EXPECT_EQ(host.GetInt64(CORVANESSH_PROPERTY_ATTR_SIZE), 2);
  host.Apply("ResetRemotePath=" + host.dir.path());
  EXPECT_EQ(host.GetInt64(CORVANESSH_PROPERTY_ATTR_SIZE), 1);

  // The host turns to another file while those of the first are being fetched.
  host.Choose("file");
  host.Apply("LogSSHPackets=true");
  host.On(CORVANESSH_EVENT_STATUS_TEXT, [&](Event&) { host.Choose("sub/file"); });
  EXPECT_EQ(host.Set(CORVANESSH_PROPERTY_ATTR_PERMISSIONS, 0), CORVANESSH_ERROR_INTERRUPTED);
  EXPECT_EQ(host.GetInt64(CORVANESSH_PROPERTY_ATTR_SIZE), 2);
}

// The remote path stays, so the other server sees the same file, which has grown meanwhile.
TEST(RemoteFiles, AttributesAreForgottenWithTheConnection) {
  const Peer other = SftpServer(4);
  Client host(SftpServer(3), {"LogSSHPackets=true"});
  host.Put("file", "short");
  ASSERT_TRUE(host.Succeeds(host.Set(CORVANESSH_PROPERTY_PERMISSIONS_OCTAL, "600")));
  ASSERT_TRUE(host.Succeeds(host.Do(CORVANESSH_METHOD_LOG_OFF)));

  host.Write("file", "has grown since");
  host.PointAt(other);
  ASSERT_TRUE(host.Succeeds(host.LogOn()));
  host.status_texts.clear();
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_STORE_ATTRIBUTES), CORVANESSH_ERROR_SFTP_INVALID_ATTRIBUTES);
  EXPECT_THAT(host.status_texts, IsEmpty());
  EXPECT_EQ(host.GetInt64(CORVANESSH_PROPERTY_ATTR_SIZE), 15);
}

TEST(RemoteFiles, ResolvesLinksAndPaths) {
  Client host(SftpServer(3));
  EXPECT_EQ(host.Apply("ReadLink=link"), "");
  EXPECT_EQ(host.Apply("SendSFTPPacket=1000000000000000012e"), "");
  EXPECT_FALSE(host.IsLoggedOn());
  ASSERT_TRUE(host.Succeeds(host.LogOn()));

  WireBuffer names;
  WireBufWriteString(names, std::string_view("target"));
  WireBufWriteString(names, host.dir / "link");
  EXPECT_THAT(host.Apply("SendSFTPPacket=1400000000" + std::string(ToHex(names))),
              StartsWith("650000000200000000"));
  EXPECT_EQ(host.Apply("SendSFTPPacket=14"), "");
  EXPECT_EQ(host.Apply("ReadLink=" + host.dir / "link"), "target");
  EXPECT_EQ(host.Apply("ReadLink=/no/link"), "");
  EXPECT_EQ(host.error_text(),
            "Cannot resolve symbol link \"/no/link\": link target does not exist.");

  EXPECT_EQ(host.Set(CORVANESSH_PROPERTY_REMOTE_PATH, "/no/dir"),
            CORVANESSH_ERROR_SFTP_PATH_NOT_FOUND);
  EXPECT_EQ(host.GetText(CORVANESSH_PROPERTY_REMOTE_PATH), host.dir / "");

  host.Do(CORVANESSH_METHOD_LOG_OFF);
  EXPECT_EQ(host.Apply("NegotiatedProtocolVersion"), "0");
  EXPECT_TRUE(host.Succeeds(host.Set(CORVANESSH_PROPERTY_REMOTE_PATH, "/no/dir")));
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_LIST_REMOTE_DIR), CORVANESSH_ERROR_SFTP_PATH_NOT_FOUND);
  EXPECT_THAT(host.error_text(), StartsWith("Could not resolve initial remote path \"/no/dir\": "));
  EXPECT_FALSE(host.IsLoggedOn());
}

TEST(RemoteFiles, ARefusedCallDoesNotChangeTheRunningOne) {
  Client host(SftpServer(3));
  host.Write("doomed", "");
  host.Write("spared", "");
  host.On(CORVANESSH_EVENT_STATUS_TEXT, [&](Event&) {
    EXPECT_EQ(host.Do(CORVANESSH_METHOD_REMOVE_FILE, {"spared"}), CORVANESSH_ERROR_BUSY);
  });
  ASSERT_TRUE(host.Succeeds(host.Do(CORVANESSH_METHOD_REMOVE_FILE, {"doomed"})));
  EXPECT_FALSE(host.Exists("doomed"));
  EXPECT_TRUE(host.Exists("spared"));
}

TEST(RemoteFiles, AbortStopsAListingAndOtherwiseDisconnects) {
  Client host(SftpServer(3));
  for (int i = 0; i < 250; ++i) host.Write(std::to_string(i), "");
  host.On(CORVANESSH_EVENT_LISTING_ENTRY, [&](Event&) { host.Do(CORVANESSH_METHOD_ABORT); });
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_LIST_REMOTE_DIR), CORVANESSH_ERROR_INTERRUPTED);
  EXPECT_LT(host.GetInt(CORVANESSH_PROPERTY_LISTING_COUNT), 250);
  EXPECT_TRUE(host.IsLoggedOn());
  EXPECT_TRUE(host.Succeeds(host.Do(CORVANESSH_METHOD_REMOVE_FILE, {"0"})));

  host.Do(CORVANESSH_METHOD_ABORT);
  EXPECT_FALSE(host.IsLoggedOn());

  const auto abort_at = [&](const std::string& text) {
    host.On(CORVANESSH_EVENT_STATUS_TEXT, [&host, text](Event& event) {
      if (event.Text(0).find(text) != std::string::npos) host.Do(CORVANESSH_METHOD_ABORT);
    });
    return host.Do(CORVANESSH_METHOD_REMOVE_FILE, {"1"});
  };
  host.Apply("LogSSHPackets=true");
  EXPECT_EQ(abort_at("Successfully opened"), CORVANESSH_ERROR_INTERRUPTED);
  EXPECT_EQ(abort_at("Negotiated SFTP"), CORVANESSH_ERROR_INTERRUPTED);
  EXPECT_EQ(abort_at("SSH_FXP_REMOVE"), CORVANESSH_ERROR_DISCONNECTED);
  EXPECT_FALSE(host.IsLoggedOn());
}

TEST(RemoteFiles, FallsBackToTheShell) {
  Client host(StartPeer(
      "openssh", {{"config", "ForceCommand /usr/lib/openssh/sftp-server"}, {"subsystem", "no"}}));
  EXPECT_TRUE(host.Succeeds(host.LogOn()));
  EXPECT_THAT(host.status_texts, Contains(HasSubstr("attempting fallback")));
}

TEST(RemoteFiles, SettingsAreKeptWithinTheirLimits) {
  Host host;
  const char* const cases[][3] = {
      {"MaxFileData", "1000", "4096"},
      {"MaxFileData", "200000", "131072"},
      {"MaxFileData", "0", "131072"},
      {"MaxOutstandingPackets", "500", "128"},
      {"StartByte", "0x100000000", "4294967296"},
      {"DisableRealPath", "yes", "1"},
  };
  for (const auto& [name, value, answer] : cases) {
    host.Apply(std::string(name) + "=" + value);
    EXPECT_EQ(host.Apply(name), answer);
  }
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_APPLY_SETTING, {"TransferMode=2"}),
            CORVANESSH_ERROR_INVALID_VALUE);

  host.Do(CORVANESSH_METHOD_RESET_SESSION);
  EXPECT_EQ(host.Apply("MaxFileData"), "32768");
  EXPECT_EQ(host.Apply("MaxOutstandingPackets"), "128");
  EXPECT_TRUE(host.GetInt(CORVANESSH_PROPERTY_OVERWRITE));
}

}  // namespace
}  // namespace corvane::test
