#include "support/files.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace corvane::test {
namespace {

std::filesystem::path PathOf(const std::string& utf8) {
  return std::u8string(utf8.begin(), utf8.end());
}

}  // namespace

std::string FixturePath(std::string_view name) { return TESTS_DIR "/" + std::string(name); }

std::string ReadFile(const std::string& path) {
  std::ifstream file(PathOf(path), std::ios::binary | std::ios::ate);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::string content(static_cast<std::size_t>(file.tellg()), '\0');
  file.seekg(0).read(content.data(), std::ssize(content));
  return content;
}

void WriteFile(const std::string& path, std::string_view content) {
  std::ofstream file(PathOf(path), std::ios::binary);
  if (!file.write(content.data(), std::ssize(content)).flush()) {
    throw std::runtime_error("cannot write " + path);
  }
}

bool FileExists(const std::string& path) { return std::filesystem::exists(PathOf(path)); }

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator());
  return bytes;
}

TempDir::TempDir(const std::string& parent) {
  std::random_device random;
  do {
    path_ = parent + "/corvane-" + std::to_string(random());
  } while (!std::filesystem::create_directory(PathOf(path_)));
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(PathOf(path_), ignored);
}

}  // namespace corvane::test
