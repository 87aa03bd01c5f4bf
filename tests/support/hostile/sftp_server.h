#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "sftp/protocol.h"
#include "support/hostile/conduct.h"
#include "support/hostile/wire.h"

namespace corvane::test {

// Contents by absolute path. There is one directory, the root.
using MemoryFiles = std::map<std::string, std::string>;

inline constexpr SftpStatus SSH_FX_FAILURE = static_cast<SftpStatus>(4);

// Answers SFTP requests honestly, in whichever of the versions 1 to 6 the client asks for.
class SftpServer {
 public:
  // Both must outlive it.
  SftpServer(MemoryFiles& files, const Conduct& conduct) : files_(files), conduct_(conduct) {}

  // The request and the reply are without their lengths.
  std::string Answer(std::string_view request);

  std::size_t open_handles() const { return handles_.size(); }

 private:
  struct OpenFile {
    std::string path;
    bool appends = false;
    std::size_t names_read = 0;
  };

  std::string AnswerForPath(std::uint8_t type, const std::string& path, FieldReader& fields);
  std::string AnswerForHandle(std::uint8_t type, const std::string& handle, FieldReader& fields);
  std::string Open(const std::string& path, FieldReader& fields);
  std::string Read(const std::string& content, FieldReader& fields) const;
  std::string Write(const OpenFile& file, FieldReader& fields);
  std::string ReadNames(OpenFile& directory) const;

  std::string NewHandle(OpenFile file);
  std::string Status(SftpStatus status, std::string_view text = "") const;
  std::string Name(const std::string& name, std::uint64_t size) const;
  std::string Attributes(std::uint64_t size) const;

  MemoryFiles& files_;
  const Conduct& conduct_;
  std::uint32_t version_ = 0;
  std::uint32_t id_ = 0;  // Of the request that is being answered.
  std::map<std::string, OpenFile> handles_;
  int handles_made_ = 0;
};

}  // namespace corvane::test
