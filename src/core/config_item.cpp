#include "core/config_item.h"

namespace corvane {
namespace {

// An index of -1 stands for none, so brackets that hold it are as good as none.
constexpr std::int32_t kNoIndex = -1;

void ParseName(std::string_view text, ConfigItem& item) {
  Str index;
  bool in_brackets = false;
  for (const char c : text) {
    if (c == '[' || c == '(') {
      in_brackets = true;
    } else if (c == ']' || c == ')') {
      in_brackets = false;
      const std::int32_t number = ParseInt(index);
      item.index = number != kNoIndex ? std::optional(number) : std::nullopt;
      item.index_text = StrTrimChar(index, ' ');
    } else {
      (in_brackets ? index : item.name).Append(1, c);
    }
  }
}

char Unescaped(char c) {
  switch (c) {
    case 'r':
      return '\r';
    case 'n':
      return '\n';
    case 't':
      return '\t';
    default:
      return c;
  }
}

Str ParseValue(std::string_view text, bool escapes) {
  text = StrTrimChar(text, ' ');
  const bool quoted = text.starts_with('"');
  if (quoted) text.remove_prefix(1);
  if (text.ends_with('"')) text.remove_suffix(1);
  if (!escapes || !quoted) return Str(text);

  Str value;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool escaped = text[i] == '\\' && i + 1 < text.size();
    value.Append(1, escaped ? Unescaped(text[++i]) : text[i]);
  }
  return value;
}

}  // namespace

ConfigItem ConfigItemParse(std::string_view text, bool escapes) {
  const std::size_t equals = text.find('=');
  ConfigItem item;
  ParseName(text.substr(0, equals), item);
  item.is_query = equals == std::string_view::npos;
  if (!item.is_query) item.value = ParseValue(text.substr(equals + 1), escapes);
  return item;
}

bool ConfigItemIsTrue(const ConfigItem& item) {
  return EqualsIgnoringCase(item.value, "TRUE") || EqualsIgnoringCase(item.value, "yes") ||
         item.value == "1";
}

}  // namespace corvane
