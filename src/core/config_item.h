#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/str.h"
#include "core/text.h"

namespace corvane {

// What the host passed to ApplySetting: "Name=value", "Name[index]=value", or "Name" to ask.
struct ConfigItem {
  Str name;  // As written: a blank before the '=' is part of it.
  Str value;
  Str index_text;                     // Without blanks around it.
  std::optional<std::int32_t> index;  // None without brackets, and for an index of -1 as well.
  bool is_query = false;
};

// The value loses the blanks around it, and then a first and a last double quote, each on its
// own. With `escapes`, a value that began with a quote may hold \r, \n, \t and \<any other>.
ConfigItem ConfigItemParse(std::string_view text, bool escapes = false);

// Whether the value is "true", "yes" or "1", in any case.
bool ConfigItemIsTrue(const ConfigItem& item);

// The value as a number, of which T keeps the low bits.
template <typename T = std::int32_t>
T ConfigItemNumber(const ConfigItem& item) {
  return static_cast<T>(ParseNumber(item.value));
}

}  // namespace corvane
