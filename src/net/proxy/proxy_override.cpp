#include "net/proxy/proxy_override.h"

#include <algorithm>

#include "core/str_list.h"
#include "core/text.h"

namespace corvane {
namespace {

// Unlike WildcardMatch, a star ends at the first occurrence of what follows it.
bool MatchesEntry(std::string_view host, std::string_view entry) {
  for (std::size_t star; (star = entry.find('*')) != std::string_view::npos;) {
    if (!host.starts_with(entry.substr(0, star))) return false;
    host.remove_prefix(star);
    entry.remove_prefix(std::min(entry.find_first_not_of('*', star), entry.size()));
    if (entry.empty()) return true;

    const std::size_t next = host.find(entry.substr(0, entry.find('*')));
    if (next == std::string_view::npos) return false;
    host.remove_prefix(next);
  }
  return host == entry;
}

// An entry counts for the port when it begins with that number, whatever follows: "22.*" too.
bool IsPortEntry(std::string_view entry, std::int32_t port) {
  return port > 0 && ParseInt(entry) == port;
}

}  // namespace

bool ProxyOverrideMatches(std::string_view list, std::string_view host, std::int32_t port) {
  if (list.empty()) return false;
  if (host.empty()) return true;
  const Str name = StrToUpperAscii(StrTrimChar(host, ' '));
  return std::ranges::any_of(StrListSplit(StrToUpperAscii(list), ';'), [&](const SmallStr& item) {
    const std::string_view entry = StrTrimChar(item, ' ');
    return !entry.empty() && (IsPortEntry(entry, port) || MatchesEntry(name, entry));
  });
}

}  // namespace corvane
