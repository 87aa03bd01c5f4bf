#include "core/setting.h"

namespace corvane {

Setting Setting::IgnoringSet() && {
  return std::move(*this).SetBy([](std::string_view) {});
}

int Setting::Apply(const ConfigItem& item, Str& answer) const {
  return item.is_query ? query(answer) : set(SettingValue(item));
}

const Setting* FindSetting(std::span<const Setting> settings, const ConfigItem& item) {
  for (const Setting& row : settings) {
    const bool has_form = item.is_query ? row.query != nullptr : row.set != nullptr;
    if (has_form && EqualsIgnoringCase(row.name, item.name)) return &row;
  }
  return nullptr;
}

Setting BoolSetting(std::string_view name, bool& field) {
  return QuerySetting(name, [&] { return TrueOrFalse(field); }).SetBy([&](bool on) { field = on; });
}

Setting FlagSetting(std::string_view name, bool& field) { return NumberSetting(name, field); }

}  // namespace corvane
