// Local files for tests. Paths are in UTF-8 and in Unix form, which Wine accepts too.

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane::test {

// The full path of a file that is given relative to tests/.
std::string FixturePath(std::string_view name);

// Both throw std::runtime_error on failure.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, std::string_view content);

bool FileExists(const std::string& path);

// Bytes without a pattern, the same for the same seed.
std::string RandomBytes(std::size_t size, unsigned seed = 1);

// A new directory that is removed in the end, with all that is in it.
class TempDir {
 public:
  explicit TempDir(const std::string& parent = "/tmp");
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

}  // namespace corvane::test
