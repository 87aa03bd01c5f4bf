#pragma once

#include <cstdint>
#include <deque>
#include <utility>

#include "core/date_time.h"
#include "core/str.h"
#include "sftp/sftp_settings.h"

namespace corvane {

struct DirEntry {
  SmallStr line;  // The server's long form; from version 4 the name.
  SmallStr name;
  std::int64_t size = 0;
  SmallStr time;  // When it was modified.
  bool is_directory = false;
};

// The entries of the last listing. They stay where they are until the list is cleared.
class SftpDirList {
 public:
  std::int32_t count() const { return static_cast<std::int32_t>(entries_.size()); }
  bool Contains(std::int64_t index) const { return index >= 0 && index < count(); }

  // An index that is out of range gives empty texts and zeros.
  const DirEntry& operator[](std::int64_t index) const;

  void Add(DirEntry entry) { entries_.push_back(std::move(entry)); }
  void Clear() noexcept { entries_.clear(); }

 private:
  std::deque<DirEntry> entries_;
  DirEntry none_;
};

// An entry's time as the settings FileTimeFormat and UseServerFileTime ask for it.
Str FormatFileTime(std::int64_t millis, const SftpSettings& settings, LocalCalendar& calendar);

}  // namespace corvane
