/*
 * Collects the server's greeting line by line, however the input is cut up, until a line begins
 * with "SSH-". Other lines are dropped but still count towards the size limit, and bytes behind
 * the identification line stay in the input for the next reader.
 */
#include "ssh/kex/version_reader.h"

#include "core/errors.h"

namespace corvane {
namespace {

constexpr std::size_t kMaxGreetingSize = 1024 * 1024;

}  // namespace

int VersionReader::Read(MutableBytes& input, ErrorText& error) {
  while (!done_ && !input.empty()) {
    const std::size_t line_feed = ByteView(input).text().find('\n');
    const bool complete = line_feed != std::string_view::npos;
    const std::size_t count = complete ? line_feed + 1 : input.size();
    total_size_ += count;
    if (total_size_ > kMaxGreetingSize) {
      return error.Fail(kBadServerVersion, "The server sent too much text before its SSH version.");
    }
    line_.AppendBytes(input.first(count));
    input = input.subspan(count);
    // The unfinished line stays in line_, and the next Read appends to it.
    if (!complete) break;
    done_ = line_.view().starts_with("SSH-");
    if (!done_) line_.Clear();
  }
  return kOk;
}

std::string_view SshFindVersionStart(std::string_view greeting) {
  // The match includes the line feed before "SSH-", hence the step of one past it.
  const std::size_t line_feed = greeting.find("\nSSH-");
  return line_feed == std::string_view::npos ? greeting : greeting.substr(line_feed + 1);
}

int SshCheckVersionLine(std::string_view line, ErrorText& error) {
  if (line.starts_with("SSH-2.0-") || line.starts_with("SSH-1.99-")) return kOk;
  return error.Fail(kBadServerVersion, "Unrecognized remote SSH version string format: ", line);
}

}  // namespace corvane
