/*
 * Fills a text up to whole blocks and strips the filling again; except with kNone and kZeros, the
 * last byte tells how much to strip.
 */
#include "crypto/cipher/padding.h"

#include <cstdint>
#include <limits>

#include "core/errors.h"
#include "crypto/random.h"

namespace corvane {

int AppendPadding(CipherPadding padding, std::size_t block_size, Str& text) {
  if (padding == CipherPadding::kNone) return kOk;
  // Between 1 and block_size: with blocks of 8, a text of 13 bytes gets 3 and one of 16 gets 8.
  const std::size_t count = block_size - text.size() % block_size;
  if (padding == CipherPadding::kZeros) {
    text.Append(count, '\0');
    return kOk;
  }
  if (count > std::numeric_limits<std::uint8_t>::max()) return kInvalidPadding;
  if (padding == CipherPadding::kIso10126) {
    RETURN_IF_ERROR(SystemRandomFill(text.Extend(count - 1)));
  } else {
    text.Append(count - 1, padding == CipherPadding::kPkcs7 ? static_cast<char>(count) : '\0');
  }
  text.AppendByte(static_cast<std::uint8_t>(count));
  return kOk;
}

int RemovePadding(CipherPadding padding, Str& text) {
  if (padding == CipherPadding::kNone) return kOk;
  if (padding == CipherPadding::kZeros) {
    // If there is nothing but zeros, npos + 1 wraps to 0 and the text becomes empty.
    text.Resize(text.view().find_last_not_of('\0') + 1);
    return kOk;
  }
  if (text.empty() || text.bytes().back() > text.size()) return kInvalidPadding;
  text.Resize(text.size() - text.bytes().back());
  return kOk;
}

}  // namespace corvane
