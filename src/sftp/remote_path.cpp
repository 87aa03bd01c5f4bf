#include "sftp/remote_path.h"

#include "core/str_cat.h"
#include "core/str_list.h"

namespace corvane {

Str JoinRemotePath(std::string_view base, std::string_view name, Backslash backslash) {
  if (name.starts_with('/')) return Str(name);

  Str path(base);
  if (!base.empty() && !base.ends_with('/')) path.Append("/");
  Tokenizer components(name, backslash == Backslash::kSeparator ? "/\\" : "/");
  for (std::string_view next = components.Next(); !next.empty(); next = components.Next()) {
    if (next != ".") StrAppend(path, next, '/');
  }
  if (path.size() > 1) path.Resize(path.size() - 1);
  return path;
}

}  // namespace corvane
