// Changing Base64 a character at a time rarely gives anything but noise, since a character more or
// less shifts all bits after it. This mutator changes the bytes behind it instead, half of the
// time.

#include <algorithm>
#include <random>
#include <string_view>

#include "core/base64.h"
#include "core/str_cat.h"
#include "fuzz/fuzzer.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t room);

namespace corvane::test {
namespace {

constexpr std::string_view kBase64Characters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=\r\n";
constexpr std::size_t kShortestRun = 24;
constexpr std::size_t kRoomToGrow = 64;

// The stretch of Base64 around a position, without the ends of other lines.
std::string_view RunAround(std::string_view text, std::size_t position) {
  const std::size_t start = text.find_last_not_of(kBase64Characters, position) + 1;
  std::string_view run = text.substr(start);
  run = run.substr(0, run.find_first_not_of(kBase64Characters));
  const std::size_t last_break = run.rfind('\n');
  if (last_break == std::string_view::npos) return run;
  run = run.substr(0, last_break);
  return run.substr(run.find('\n') + 1);
}

Str WithRunMutated(std::string_view text, std::string_view run) {
  Str bytes = Base64Decode(run);
  const std::size_t size = bytes.size();
  bytes.Resize(size + kRoomToGrow);
  bytes.Resize(LLVMFuzzerMutate(bytes.mutable_bytes().data(), size, bytes.size()));

  const bool wrapped = run.find('\n') != std::string_view::npos;
  const std::size_t start = run.data() - text.data();
  return StrCat(text.substr(0, start),
                Base64Encode(bytes, wrapped ? Base64Lines::kWrapped : Base64Lines::kOne),
                text.substr(start + run.size()));
}

}  // namespace
}  // namespace corvane::test

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                               std::size_t room, unsigned seed) {
  using namespace corvane::test;
  std::minstd_rand random(seed);
  const std::string_view text = corvane::ByteView(data, size).text();
  const std::string_view run = RunAround(text, random() % (size + 1));
  if (run.size() < kShortestRun || random() % 2 == 0) return LLVMFuzzerMutate(data, size, room);

  const corvane::Str mutant = WithRunMutated(text, run);
  if (mutant.size() > room) return size;
  std::ranges::copy(mutant.bytes(), data);
  return mutant.size();
}
