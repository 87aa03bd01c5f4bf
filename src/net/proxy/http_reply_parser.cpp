#include "net/proxy/http_reply_parser.h"

#include <algorithm>
#include <utility>

#include "core/text.h"

namespace corvane {

std::string_view TakeWord(std::string_view& text) {
  const std::string_view word = text.substr(0, text.find(' '));
  text.remove_prefix(std::min(text.find_first_not_of(' ', word.size()), text.size()));
  return word;
}

HttpReplyParser::Progress HttpReplyParser::Read(ByteView& bytes) {
  if (part_ == Part::kBody) return SkipBody(bytes);

  const std::size_t end = bytes.text().find('\n');
  const bool line_ends = end != std::string_view::npos;
  const std::size_t count = line_ends ? end + 1 : bytes.size();
  size_ += count;
  if (size_ > kMaxSize) return Progress::kTooLong;

  line_.AppendBytes(bytes.first(count));
  bytes = bytes.subspan(count);
  if (!line_ends) return Progress::kGoingOn;
  return OnLine(StrTrimTrailingCrlf(std::exchange(line_, Str())));
}

HttpReplyParser::Progress HttpReplyParser::SkipBody(ByteView& bytes) {
  const std::int64_t count = std::min<std::int64_t>(body_left_, std::ssize(bytes));
  bytes = bytes.subspan(count);
  body_left_ -= count;
  if (body_left_ > 0) return Progress::kGoingOn;
  if (!chunked_) return Progress::kComplete;
  part_ = Part::kChunkSize;
  return Progress::kGoingOn;
}

HttpReplyParser::Progress HttpReplyParser::OnLine(std::string_view line) {
  switch (part_) {
    case Part::kStatusLine:
      OnStatusLine(line);
      return Progress::kStatusRead;
    case Part::kHeaders:
      if (line.empty()) return OnEndOfHeaders();
      OnHeader(line);
      return Progress::kGoingOn;
    case Part::kChunkSize:
      // The empty line is the end of the chunk before.
      if (!line.empty()) OnChunkSize(line);
      return Progress::kGoingOn;
    default:
      return line.empty() ? Progress::kComplete : Progress::kGoingOn;
  }
}

void HttpReplyParser::OnStatusLine(std::string_view line) {
  status_line_ = line;
  protocol_ = TakeWord(line);
  code_ = TakeWord(line);
  reason_ = line;
  part_ = Part::kHeaders;
}

void HttpReplyParser::OnHeader(std::string_view line) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  const std::string_view name = line.substr(0, colon);
  const std::string_view value = StrTrim(line.substr(colon + 1));
  if (EqualsIgnoringCase(name, "Content-Length")) {
    body_left_ = ParseInt64(value);
  } else if (EqualsIgnoringCase(name, "Transfer-Encoding")) {
    chunked_ = chunked_ || EqualsIgnoringCase(value, "Chunked");
  } else if (EqualsIgnoringCase(name, "Proxy-Authenticate")) {
    StrListAdd(challenges_, value);
    // Parts of it go into the next request, where a bare CR could end a line (RFC 9112
    // section 2.2).
    std::ranges::replace(challenges_.back().mutable_bytes(), '\r', ' ');
  }
}

HttpReplyParser::Progress HttpReplyParser::OnEndOfHeaders() {
  if (is_success() || (!chunked_ && body_left_ <= 0)) return Progress::kComplete;
  part_ = chunked_ ? Part::kChunkSize : Part::kBody;
  return Progress::kGoingOn;
}

void HttpReplyParser::OnChunkSize(std::string_view line) {
  body_left_ = ParseHex64(line);
  part_ = body_left_ > 0 ? Part::kBody : Part::kTrailers;
}

}  // namespace corvane
