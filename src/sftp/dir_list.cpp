#include "sftp/dir_list.h"

namespace corvane {

const DirEntry& SftpDirList::operator[](std::int64_t index) const {
  return Contains(index) ? entries_[index] : none_;
}

Str FormatFileTime(std::int64_t millis, const SftpSettings& settings, LocalCalendar& calendar) {
  const std::int64_t seconds = millis / kMillisPerSecond;
  const std::string_view pattern = settings.file_time_format;
  return TimeFormatPattern(
      pattern.empty() ? "MM/dd/yyyy HH:mm:ss" : pattern,
      settings.use_server_file_time ? UtcDateTime(seconds) : calendar.At(seconds));
}

}  // namespace corvane
