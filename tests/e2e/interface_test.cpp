// Ids, forms, slots and the error epilogue.

#include <gmock/gmock.h>

#include "e2e/host.h"
#include "support/files.h"

namespace corvane::test {
namespace {

using namespace std::literals;
using testing::ElementsAre;

constexpr int kWide = CORVANESSH_FORM_WIDE;

TEST(Properties, StartWithTheirDefaults) {
  CorvaneSSH_SFTP* object = CorvaneSSH_SFTP_Create(nullptr, nullptr, nullptr);
  const auto number = [&](int id) { return CorvaneSSH_SFTP_Get(object, id, 0, nullptr); };
  const auto text = [&](int id) { return std::string(reinterpret_cast<const char*>(number(id))); };

  EXPECT_STREQ(CorvaneSSH_SFTP_GetLastError(object), "");
  EXPECT_EQ(text(CORVANESSH_PROPERTY_VERSION), "CORVANESSH_VERSION_16_0_6335");
  EXPECT_EQ(number(CORVANESSH_PROPERTY_SERVER_PORT), 22);
  EXPECT_EQ(number(CORVANESSH_PROPERTY_TIMEOUT_SECONDS), 60);
  EXPECT_EQ(number(CORVANESSH_PROPERTY_USER_AUTH_MODE), 2);
  EXPECT_EQ(number(CORVANESSH_PROPERTY_OVERWRITE), 0);
  EXPECT_EQ(number(CORVANESSH_PROPERTY_ACTION_IDLE), 1);
  EXPECT_EQ(text(CORVANESSH_PROPERTY_REMOTE_PATH), ".");
  EXPECT_EQ(text(CORVANESSH_PROPERTY_CLIENT_KEY_STORE), "MY");
  EXPECT_EQ(text(CORVANESSH_PROPERTY_SSH_COMPRESSION_ALGORITHMS), "none,zlib");
  CorvaneSSH_SFTP_Destroy(object);
}

TEST(Properties, KeepWhatIsStoredInEveryForm) {
  Host host;
  for (const int id : {CORVANESSH_PROPERTY_FIREWALL_PASSWORD, CORVANESSH_PROPERTY_FIREWALL_USER,
                       CORVANESSH_PROPERTY_LOCAL_FILE, CORVANESSH_PROPERTY_REMOTE_FILE,
                       CORVANESSH_PROPERTY_CLIENT_KEY_STORE,
                       CORVANESSH_PROPERTY_CLIENT_KEY_STORE_PASSWORD, CORVANESSH_PROPERTY_SSH_HOST,
                       CORVANESSH_PROPERTY_LOGON_PASSWORD, CORVANESSH_PROPERTY_LOGON_USER}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(host.Set(id + kWide, u"grün"), 0);
    EXPECT_EQ(host.GetText(id), "grün");
    EXPECT_EQ(host.Set(id + CORVANESSH_FORM_BYTES, "€"), 0);
    EXPECT_EQ(host.GetWideText(id), u"€");
    EXPECT_EQ(host.Set(id + kWide, 0), 0);
    EXPECT_EQ(host.GetText(id), "");
  }
  for (const int form : {0, 10000, 20000}) {
    for (const int id :
         {CORVANESSH_PROPERTY_FIREWALL_PORT, CORVANESSH_PROPERTY_LOCAL_PORT,
          CORVANESSH_PROPERTY_USER_AUTH_MODE, CORVANESSH_PROPERTY_SERVER_PORT,
          CORVANESSH_PROPERTY_CLIENT_KEY_STORE_TYPE, CORVANESSH_PROPERTY_TIMEOUT_SECONDS}) {
      EXPECT_EQ(host.Set(id + form, id + form), 0);
      EXPECT_EQ(host.GetInt(id + form), id + form);
    }
    EXPECT_EQ(host.SetInt64(CORVANESSH_PROPERTY_START_BYTE + form, (1LL << 40) + form), 0);
    EXPECT_EQ(host.GetInt64(CORVANESSH_PROPERTY_START_BYTE + form), (1LL << 40) + form);
  }
}

TEST(Properties, CountBytesInTheUnitsOfTheirForm) {
  Host host;
  host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE, "a\0€"sv);
  EXPECT_EQ(host.GetBytes(CORVANESSH_PROPERTY_CLIENT_KEY_STORE), "a\0€"sv);
  std::int32_t length = 0;
  CorvaneSSH_SFTP_Get(host.object(), CORVANESSH_PROPERTY_CLIENT_KEY_STORE + kWide, 0, &length);
  EXPECT_EQ(length, 3);
}

TEST(Errors, AreStoredOnlyByCallsThatRan) {
  Host host;
  EXPECT_EQ(host.Set(CORVANESSH_PROPERTY_SSH_ENCRYPTION_ALGORITHMS, "x"), 1005);

  EXPECT_EQ(host.Set(CORVANESSH_PROPERTY_LISTING_COUNT, 1), -1);
  EXPECT_EQ(host.Set(51, 1), -1);
  EXPECT_EQ(host.Set(CORVANESSH_PROPERTY_START_BYTE, 0), -1);
  EXPECT_EQ(CorvaneSSH_SFTP_Do(host.object(), CORVANESSH_METHOD_LOG_ON, 0, nullptr, nullptr), -1);
  EXPECT_EQ(host.GetInt(CORVANESSH_PROPERTY_CODE_PAGE), 65001);
  EXPECT_EQ(host.error_code(), 1005);

  EXPECT_EQ(host.GetInt(kWide), 0);
  EXPECT_EQ(host.error_code(), 0);
  EXPECT_EQ(host.Do(19), 0);
  EXPECT_EQ(host.error_text(), "No known encryption algorithms found in algorithm list \"x\".");

  host.Apply("CodePage=12345");
  EXPECT_EQ(host.Set(CORVANESSH_PROPERTY_LOGON_USER + kWide, u"u"), 434);
  // A text is converted before a read-only property refuses it; a number, or the value of an id
  // that names no property, is never converted.
  EXPECT_EQ(host.Set(CORVANESSH_PROPERTY_LISTING_NAME + kWide, u"u"), 434);
  EXPECT_EQ(host.Set(CORVANESSH_PROPERTY_LISTING_COUNT + kWide, 1), -1);
  EXPECT_EQ(host.Set(51 + kWide, u"u"), -1);
  EXPECT_EQ(host.error_code(), 0);
}

TEST(Listing, HasNoEntryOutOfRange) {
  Host host;
  EXPECT_EQ(CorvaneSSH_SFTP_CheckIndex(host.object(), CORVANESSH_PROPERTY_LISTING_LINE, 0), 280);
  EXPECT_EQ(CorvaneSSH_SFTP_CheckIndex(host.object(), CORVANESSH_PROPERTY_ATTR_ACL, -1), 0);
  EXPECT_EQ(host.GetText(CORVANESSH_PROPERTY_LISTING_NAME, -1), "");
  EXPECT_EQ(host.error_code(), 432);
  EXPECT_EQ(host.GetInt64(CORVANESSH_PROPERTY_LISTING_SIZE, 0), 0);
  EXPECT_EQ(host.error_code(), 0);
}

TEST(Methods, ReturnTextsInTheFormOfTheCallAndBytesAsTheyAre) {
  Host host;
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_BYTES_TO_HEX, {"\0\xAB"sv}), 0);
  EXPECT_EQ(host.result().Text(1), "00ab");
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_BYTES_TO_HEX + kWide, {u"ü"}), 0);
  EXPECT_EQ(host.result().WideText(1), u"c3bc");
  EXPECT_EQ(host.result().Length(0), 2u);
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_HEX_TO_BYTES + kWide, {u"00abc"}), 0);
  EXPECT_EQ(host.result().Bytes(1), "\0\xAB\xFF"sv);
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_APPLY_SETTING + kWide, {u"Nothing"}), -1);
  EXPECT_EQ(host.result().WideText(1), u"");

  ASSERT_EQ(host.Do(CORVANESSH_METHOD_APPEND_REQUEST_FIELD, {"\x01", "s", "field"}), 0);
  const std::string payload = host.result().Bytes(3);
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_READ_REQUEST_FIELD, {payload, "%s"}), 0);
  EXPECT_EQ(host.result().Text(2), "field");
  EXPECT_EQ(host.Do(CORVANESSH_METHOD_READ_REQUEST_FIELD_BYTES, {payload, "%i"}), 0);
  EXPECT_EQ(host.result().Bytes(2), "5");
}

TEST(Methods, ReadRequestFieldShowsEachNumberAsItsTypeHasIt) {
  const struct {
    std::string_view payload;
    const char* name;
    const char* field;
  } cases[] = {
      {"\x50\xFF", "%b", "255"},
      {"\x50\xFF\xFF\xFF\xFF", "%i", "-1"},
      {"\x50\x7F\xFF\xFF\xFF", "%i", "2147483647"},
      {"\x50\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", "%l", "18446744073709551615"},
      {"\x50\x80\0\0\0\0\0\0\0"sv, "%l", "9223372036854775808"},
      {"\x62\xFF\xFF\xFF\xFE\0\0\0\0\0"sv, "channelId", "-2"},
  };
  Host host;
  for (const auto& [payload, name, field] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(host.Do(CORVANESSH_METHOD_READ_REQUEST_FIELD, {payload, name}), 0);
    EXPECT_EQ(host.result().Text(2), field);
  }
}

// The outer object fills in the default text of a code that comes without one.
TEST(Errors, OfTheRequestFieldsHaveTheirOwnTextOrNone) {
  constexpr int kRead = CORVANESSH_METHOD_READ_REQUEST_FIELD;
  constexpr int kReadBytes = CORVANESSH_METHOD_READ_REQUEST_FIELD_BYTES;
  constexpr int kAppend = CORVANESSH_METHOD_APPEND_REQUEST_FIELD;
  const std::string_view cut = "\x62\0\0"sv;
  const char* const none = "[1120] (no description available)";
  const struct {
    int method;
    std::vector<Param> params;
    int code;
    const char* text;
  } cases[] = {
      {kRead, {cut, "channelId"}, 1120, none},
      {kRead, {"\x50", "%x"}, 1500, "Cannot read parameter: field type unknown."},
      {kReadBytes, {cut, "%i"}, 1120, none},
      {kAppend, {cut, "x", "1"}, 1500, "Cannot write parameter: field type unknown."},
  };
  Host host;
  for (const auto& row : cases) {
    SCOPED_TRACE(&row - cases);
    EXPECT_EQ(host.Set(CORVANESSH_PROPERTY_SSH_ENCRYPTION_ALGORITHMS, "x"), 1005);
    EXPECT_EQ(host.Do(row.method, row.params), row.code);
    EXPECT_EQ(host.error_text(), row.text);
  }
}

TEST(Settings, TakeAnIndexOfMinusOneForNone) {
  const struct {
    const char* item;
    int code;
    const char* text;
  } cases[] = {
      {"RecordLength[-1]=5", CORVANESSH_ERROR_REFUSED, "Unknown config setting."},
      {"RecordLength(-1)", CORVANESSH_ERROR_REFUSED, "Unknown config setting."},
      {"RecordLength[0]=5", CORVANESSH_ERROR_INVALID_CHANNEL_ID, "Invalid channel id."},
  };
  Host host;
  for (const auto& c : cases) {
    EXPECT_EQ(host.Do(CORVANESSH_METHOD_APPLY_SETTING, {c.item}), c.code) << c.item;
    EXPECT_EQ(host.error_text(), c.text) << c.item;
  }
}

TEST(Events, ComeAgainInUtf16AndTakeTheirAnswersFromThere) {
  const Peer server = StartPeer("openssh", {{"keyboard_interactive", "yes"}});
  const TempDir dir(server.directory());
  WriteFile(dir / "größe", "€uro");
  Host host;
  host.PointAt(server);
  host.Apply("SSHAcceptAnyServerHostKey=false");
  host.Set(CORVANESSH_PROPERTY_LOGON_PASSWORD, "");

  const std::string narrow_password = server.password();
  const std::u16string password(narrow_password.begin(), narrow_password.end());
  std::vector<std::u16string> seen;
  host.On(CORVANESSH_EVENT_HOST_KEY_CHECK + kWide, [](Event& event) { event.Answer(6, 1); });
  host.On(CORVANESSH_EVENT_AUTH_PROMPT + kWide,
          [&](Event& event) { event.Answer(3, password.c_str()); });
  host.On(CORVANESSH_EVENT_TRANSFER_PROGRESS + kWide, [&](Event& event) {
    EXPECT_EQ(event.Int64(3), 6);
    EXPECT_EQ(event.Length(5), 4u);
    seen = {event.WideText(2), event.WideText(5)};
  });

  host.Set(CORVANESSH_PROPERTY_REMOTE_PATH, dir.path());
  EXPECT_TRUE(host.Succeeds(host.Download("größe", "")));
  EXPECT_THAT(seen, ElementsAre(u"größe", u"€uro"));
}

TEST(Events, MayDestroyTheObjectUnderItsOwnCall) {
  Host host;
  host.PointAt(StartPeer("openssh"));
  host.On(CORVANESSH_EVENT_STATUS_TEXT, [&](Event&) { host.Destroy(); });
  host.On(CORVANESSH_EVENT_STATUS_TEXT + kWide, [](Event&) { ADD_FAILURE(); });
  host.On(CORVANESSH_EVENT_LINK_DOWN, [](Event&) { ADD_FAILURE(); });
  EXPECT_EQ(host.LogOn(), CORVANESSH_ERROR_INTERRUPTED);
  EXPECT_EQ(host.status_texts.size(), 1u);
}

}  // namespace
}  // namespace corvane::test
