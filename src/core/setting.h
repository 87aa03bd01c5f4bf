// The rows of a level's table of settings:
//
//   int TcpClient::Config(const ConfigItem& item, Str& answer) {
//     const Setting settings[] = {
//         NumberSetting("MaxReceiveDataTime", max_receive_millis_),
//         BoolSetting("TcpNoDelay", no_delay_).SetBy([&](bool on) { return SetNoDelay(on); }),
//         QuerySetting("SocketHandle", [&] { return socket_.number(); }),
//     };
//     if (const Setting* row = FindSetting(settings, item)) return row->Apply(item, answer);
//     return SocketComponent::Config(item, answer);
//   }

#pragma once

#include <concepts>
#include <functional>
#include <span>
#include <string_view>
#include <utility>

#include "core/code_of_call.h"
#include "core/config_item.h"
#include "core/errors.h"
#include "core/str.h"
#include "core/str_cat.h"

namespace corvane {

// An item's value, as whichever of bool, integer and text a setter's parameter asks for.
class SettingValue {
 public:
  explicit SettingValue(const ConfigItem& item) : item_(item) {}

  template <std::integral T>
  operator T() const {
    if constexpr (std::same_as<T, bool>) {
      return ConfigItemIsTrue(item_);
    } else {
      return ConfigItemNumber<T>(item_);
    }
  }
  operator std::string_view() const { return item_.value; }

 private:
  const ConfigItem& item_;
};

// A row that lacks one of its two forms leaves items of that form to the next level.
struct Setting {
  std::string_view name;
  std::function<int(SettingValue value)> set;
  std::function<int(Str& answer)> query;

  // Replaces the set form. The setter takes a bool, an integer or a string_view, and returns a
  // code or nothing.
  template <typename Setter>
  Setting SetBy(Setter setter) && {
    set = [setter](SettingValue value) { return CodeOfCall(setter, value); };
    return std::move(*this);
  }

  // Accepts the set form and does nothing.
  Setting IgnoringSet() &&;

  [[nodiscard]] int Apply(const ConfigItem& item, Str& answer) const;
};

// The row that takes the item, or null. Case does not count.
const Setting* FindSetting(std::span<const Setting> settings, const ConfigItem& item);

// Answers with what `getter` returns, which is anything that StrCat takes. It has no set form.
template <typename Getter>
Setting QuerySetting(std::string_view name, Getter getter) {
  return {.name = name, .query = [getter](Str& answer) {
            answer = StrCat(getter());
            return kOk;
          }};
}

// Has only a set form.
template <typename Setter>
Setting CommandSetting(std::string_view name, Setter setter) {
  return Setting{.name = name}.SetBy(setter);
}

template <std::integral T>
Setting NumberSetting(std::string_view name, T& field) {
  return QuerySetting(name, [&] { return field; }).SetBy([&](T value) { field = value; });
}

template <std::size_t kCapacity>
Setting TextSetting(std::string_view name, BasicStr<char, kCapacity>& field) {
  return QuerySetting(name, [&] { return field.view(); }).SetBy([&](std::string_view value) {
    field = value;
  });
}

// A boolean that answers "True" or "False".
Setting BoolSetting(std::string_view name, bool& field);

// A boolean that answers "1" or "0".
Setting FlagSetting(std::string_view name, bool& field);

}  // namespace corvane
