// Stands in for libFuzzer: runs a harness once on each file that is named or lies in a directory
// that is named.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <vector>

#include "fuzz/fuzzer.h"

namespace {

namespace fs = std::filesystem;

void Replay(const fs::path& path) {
  std::fprintf(stderr, "%s\n", path.c_str());
  // No spare byte follows the input, so that a read past its end is seen.
  std::vector<std::uint8_t> input(fs::file_size(path));
  std::ifstream file(path, std::ios::binary);
  file.read(reinterpret_cast<char*>(input.data()), std::ssize(input));
  corvane::test::Require(file.good(), "the input can be read");
  LLVMFuzzerTestOneInput(input.data(), input.size());
}

}  // namespace

int main(int count, char** arguments) {
  for (const fs::path path : std::span(arguments, count).subspan(1)) {
    if (!fs::is_directory(path)) {
      Replay(path);
      continue;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path)) {
      if (entry.is_regular_file()) Replay(entry.path());
    }
  }
}
