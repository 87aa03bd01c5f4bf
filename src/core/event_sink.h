#pragma once

#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"
#include "corvanessh/sftp.h"

namespace corvane {

enum class TransferDirection {
  kUpload = CORVANESSH_DIRECTION_UPLOAD,
  kDownload = CORVANESSH_DIRECTION_DOWNLOAD,
};

struct ListingEntryEvent {
  std::string_view line;
  std::string_view name;
  bool is_directory = false;
  std::int64_t size = 0;
  std::string_view modified;
};

struct AuthPromptEvent {
  std::string_view name;
  std::string_view instruction;
  std::string_view prompt;
  bool echo = false;
};

struct HostKeyEvent {
  ByteView blob;
  std::string_view md5_fingerprint;
  std::string_view algorithm;
  std::string_view cert_subject;
  std::string_view cert_issuer;
};

// A transfer's names are not copied for its events, so they must outlast them.
struct TransferEvent {
  TransferDirection direction;
  const Str& local_file;
  const Str& remote_file;
};

struct ProgressEvent {
  std::int64_t byte_count = 0;
  int percent = 0;
  ByteView block;
};

// How the levels reach the host. Each event does nothing unless it is overridden.
//
// The host may call anything from any event, so whoever raises one must expect every property, the
// settings and the connection to have changed when it returns. Texts passed as views are copied
// before the host runs; bytes are not.
class EventSink {
 public:
  virtual ~EventSink() = default;

  virtual void OnLinkUp(int /*code*/, std::string_view /*text*/) {}
  virtual void OnLinkStep(std::string_view /*step*/, int /*code*/, std::string_view /*text*/) {}
  virtual void OnListingEntry(const ListingEntryEvent& /*entry*/) {}
  virtual void OnLinkDown(int /*code*/, std::string_view /*text*/) {}
  virtual void OnTransferDone(const TransferEvent& /*transfer*/) {}
  virtual void OnBackgroundError(int /*code*/, std::string_view /*text*/,
                                 std::string_view /*local_file*/,
                                 std::string_view /*remote_file*/) {}
  virtual void OnAuthPacket(Str& /*hex_packet*/) {}
  virtual void OnAuthPrompt(const AuthPromptEvent& /*prompt*/, Str& /*response*/) {}
  virtual void OnHostKeyCheck(const HostKeyEvent& /*key*/, bool& /*accept*/) {}
  virtual void OnStatusText(std::string_view /*text*/) {}
  virtual void OnTransferBegin(const TransferEvent& /*transfer*/) {}
  virtual void OnTransferProgress(const TransferEvent& /*transfer*/,
                                  const ProgressEvent& /*progress*/, bool& /*cancel*/) {}

  // The last call into an object that the host has destroyed is returning: it may be freed now.
  virtual void OnUnused() noexcept {}
};

}  // namespace corvane
