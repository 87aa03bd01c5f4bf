// A host, a hostile server and their files, and the errands that the host runs there. Whatever is
// done to an errand, the same is asked of it afterwards.

#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "e2e/host.h"
#include "support/files.h"
#include "support/hostile/hostile_site.h"

namespace corvane::test {

// Natively a connection is simulated and costs little. Through the DLL, tests sample their cases.
#ifdef _WIN32
inline constexpr bool kSimulated = false;
#else
inline constexpr bool kSimulated = true;
#endif

class Scene;

struct Errand {
  const char* name;
  void (*prepare)(Scene& scene);
  // Allocates nothing but what the library does.
  int (*run)(Scene& scene);
  // Whether all that it was to do has been done.
  bool (*fulfilled)(Scene& scene);
};

// Logging on, by password unless the name says otherwise.
extern const Errand kLogOn;
extern const Errand kLogOnWithNewPassword;
extern const Errand kLogOnByPrompts;
extern const Errand kLogOnByOwnPackets;
extern const Errand kLogOnByKey;

// These log on while they prepare. A download replaces a file that exists; a queue holds three
// files and, for a download, a fourth that is not there.
extern const Errand kRekey;
extern const Errand kDownload;
extern const Errand kUpload;
extern const Errand kAppend;
extern const Errand kDownloadQueue;
extern const Errand kUploadQueue;
extern const Errand kList;
// Stores attributes, makes a directory, renames and removes, and stops at the first failure.
extern const Errand kChores;

using Settings = std::vector<std::string>;

// The settings for each way of waiting, and of transferring.
inline const Settings kWaitModes = {"UseWindowsMessages=true", "UseWindowsMessages=false"};
inline const Settings kTransferModes = {"AsyncTransfer=true", "AsyncTransfer=false"};

class Scene {
 public:
  // Blocks are small, so that a small file takes several.
  static constexpr std::size_t kBlockSize = 4096;
  static constexpr std::size_t kFileSize = 2 * kBlockSize + 1000;

  // The conduct is that of the first connection.
  explicit Scene(Conduct conduct = {}, const Settings& settings = {},
                 std::size_t file_size = kFileSize);

  int Run(const Errand& errand);

  // What holds after any errand that has returned `code`: neither the server nor the host has had
  // cause to complain, with 0 the errand is fulfilled, and any other code comes with a text. The
  // file that a download was to replace is as it was, or holds the front of the new content.
  testing::AssertionResult Holds(const Errand& errand, int code);
  // The object, unless it was destroyed, is idle, logs on again and fetches a file.
  testing::AssertionResult Recovers();
  // The same, but over the connection that it has, if any. No remote file is left open there.
  testing::AssertionResult GoesOn();

  // Has the server send SSH_MSG_IGNORE, and does not wait for that.
  void Nudge();

  // The file that a single transfer moves, and where a download puts it.
  const std::string& content() const { return content_; }
  std::string copy_path() const { return dir / "copy"; }

  const TempDir dir;
  HostileSite site;
  Host host;

  // The remote files of OnBackgroundError, and the names of OnListingEntry.
  std::vector<std::string> failed_files;
  std::vector<std::string> listed_names;
  // What the host has seen go wrong in the calls that it made from events.
  std::vector<std::string> broken_promises;

 private:
  void Point();
  testing::AssertionResult Fetches();

  std::string content_;
};

}  // namespace corvane::test
