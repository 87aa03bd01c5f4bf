// The current user's proxy configuration, which only Windows keeps.

#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>

namespace corvane::test {

// One of the user's Internet settings, changed until the scope ends.
class ScopedInternetSetting {
 public:
  ScopedInternetSetting(const char* name, DWORD type, std::string_view value) : name_(name) {
    auto size = static_cast<DWORD>(old_.size());
    existed_ = RegGetValueA(HKEY_CURRENT_USER, kKey, name, RRF_RT_ANY, &old_type_, old_.data(),
                            &size) == ERROR_SUCCESS;
    old_.resize(size);
    Write(type, value);
  }
  ScopedInternetSetting(const char* name, const std::string& text)
      : ScopedInternetSetting(name, REG_SZ, text + '\0') {}
  ~ScopedInternetSetting() {
    if (existed_) {
      Write(old_type_, old_);
    } else {
      RegDeleteKeyValueA(HKEY_CURRENT_USER, kKey, name_);
    }
  }

 private:
  static constexpr char kKey[] = R"(Software\Microsoft\Windows\CurrentVersion\Internet Settings)";

  void Write(DWORD type, std::string_view value) {
    EXPECT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, kKey, name_, type, value.data(), value.size()),
              ERROR_SUCCESS);
  }

  const char* name_;
  bool existed_ = false;
  DWORD old_type_ = REG_NONE;
  std::string old_ = std::string(65536, '\0');
};

}  // namespace corvane::test
