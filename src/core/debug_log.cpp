#include "core/debug_log.h"

#include "core/date_time.h"
#include "core/errors.h"
#include "core/file_wrapper.h"
#include "core/str_cat.h"

namespace corvane {
namespace {

constexpr std::size_t kBytesPerRow = 32;

Str LogLinePrefix(const DebugLog& log) {
  return StrCat('[', reinterpret_cast<std::intptr_t>(log.owner), ']',
                TimeFormatPattern("[yyyy/MM/dd HH:mm:ss] ", LocalDateTime(TimeNowUnixSeconds())));
}

Str LogHexDump(ByteView bytes) {
  Str rows;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    StrAppend(rows, UpperHex(bytes[i], 2), (i + 1) % kBytesPerRow == 0 ? "\r\n" : " ");
  }
  return rows;
}

}  // namespace

int LogTextLine(const DebugLog& log, std::string_view text) {
  if (!log.enabled()) return kOk;
  const Str entry = StrCat(LogLinePrefix(log), text, "\r\n");
  FileWrapper file;
  RETURN_IF_ERROR(FileOpenAppendA(file, log.path));
  return FileWrite(file, entry);
}

int LogDataBlock(const DebugLog& log, std::string_view label, ByteView bytes) {
  if (!log.enabled()) return kOk;
  Str block = StrCat("------", label, "------(", bytes.size(), " bytes)\r\n");
  if ((log.options & DebugLog::kHexRows) != 0) {
    block.Append(LogHexDump(bytes));
  } else {
    block.AppendBytes(bytes);
  }
  return LogTextLine(log, block);
}

void RecordWriteEscaped(Str& out, ByteView bytes) {
  constexpr std::string_view kSpecial = "\\$\"{}[]";
  for (const char c : bytes.text()) {
    if (kSpecial.find(c) != std::string_view::npos) {
      StrAppend(out, '\\', c);
    } else if ((c >= ' ' && c <= '~') || c == '\r' || c == '\n') {
      StrAppend(out, c);
    } else {
      StrAppend(out, '\\', Octal(static_cast<std::uint8_t>(c), 3));
    }
  }
}

}  // namespace corvane
