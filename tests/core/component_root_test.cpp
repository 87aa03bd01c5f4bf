#include "core/component_root.h"

#include <gtest/gtest.h>

#include "support/printers.h"

namespace corvane {
namespace {

TEST(ConfigItem, TrimsBlanksAndThenEachQuote) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"K=  \"a b\"  ", "a b"}, {"K=abc\"", "abc"},    {"K=\"abc", "abc"}, {"K=", ""}, {"K=\"", ""},
      {"K=\ta=b", "\ta=b"},     {"K=\"a\\n\"", "a\\n"}};
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(ConfigItemParse(text).value, value) << text;
    EXPECT_FALSE(ConfigItemParse(text).is_query);
  }
  EXPECT_EQ(ConfigItemParse("K=\"a\\n\\\"b\\", true).value, "a\n\"b\\");
}

TEST(ConfigItem, TakesTheIndexOutOfTheName) {
  const ConfigItem item = ConfigItemParse("Ke[ 3 )y");
  EXPECT_EQ(item.name, "Key");
  EXPECT_EQ(item.index_text, "3");
  EXPECT_EQ(item.index, 0);
  EXPECT_TRUE(item.is_query);
  EXPECT_EQ(ConfigItemParse("Key(3)=x").index, 3);
  EXPECT_EQ(ConfigItemParse("Key=[3]").index, std::nullopt);
  EXPECT_EQ(ConfigItemParse("Key[-1]=x").index, std::nullopt);
  EXPECT_EQ(ConfigItemParse("Key[-1]=x").index_text, "-1");
}

TEST(ComponentRoot, AnswersItsSettings) {
  const struct {
    const char *set, *query, *answer;
  } cases[] = {
      {"codepage=0x3A98", "CodePage", "15000"},
      {"CharsetMode=255", "CharsetMode", "-1"},
      {"LogDebugOption=-1", "LogDebugOption", "4294967295"},
      {"ZeroMemory=yes", "ZeroMemory", "True"},
      {"ZeroMemory=on", "ZeroMemory", "False"},
      {"LastError=x", "LastError", ""},
  };
  ComponentRoot root;
  const char* answer = nullptr;
  for (const auto& c : cases) {
    EXPECT_EQ(root.ConfigCall(c.set, answer), kOk);
    EXPECT_STREQ(answer, "");
    EXPECT_EQ(root.ConfigCall(c.query, answer), kOk);
    EXPECT_STREQ(answer, c.answer);
  }
  EXPECT_EQ(root.ConfigCall("CodePage = 65001", answer), kRefused);
  EXPECT_EQ(root.error_text(), "Unknown config setting.");
}

TEST(ComponentRoot, GivesCodesTheirDefaultTexts) {
  ComponentRoot root;
  root.FillErrorText(10061);
  root.FillErrorText(kIndexOutOfRange);
  EXPECT_EQ(root.error_text(), "[10061] Connection refused");
  root.FillErrorText(kInterrupted);
  EXPECT_EQ(root.error_text(), "Interrupted.");
  EXPECT_EQ(SocketErrorText(kIndexOutOfRange), "[432] (no description available)");
}

TEST(ComponentRoot, TurnsAFailedAllocationIntoACode) {
  ComponentRoot root;
  EXPECT_EQ(root.RunGuarded([]() -> int { throw std::bad_alloc(); }), kOutOfMemory);
  EXPECT_EQ(root.error_code(), kOutOfMemory);
  EXPECT_EQ(root.error_text(), "Out of memory.");
}

TEST(ComponentRoot, IsReleasedOnlyWhenItsOutermostCallReturns) {
  struct Owner : EventSink {
    void OnUnused() noexcept override { ++releases; }
    int releases = 0;
  } owner;
  ComponentRoot root;
  root.SetEventSink(owner);

  const int code = root.RunGuarded([&] {
    root.RunGuarded([&] { return root.Abandon(), kOk; });
    EXPECT_EQ(owner.releases, 0);
    return kOk;
  });
  EXPECT_EQ(code, kInterrupted);
  EXPECT_EQ(owner.releases, 1);
}

}  // namespace
}  // namespace corvane
