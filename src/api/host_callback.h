#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "core/component_root.h"
#include "core/event_sink.h"
#include "corvanessh/sftp.h"

namespace corvane {

// Delivers a component's events to the host's callback, and brings the answers back.
class HostCallback : public EventSink {
 public:
  // With a null callback the events go nowhere.
  HostCallback(const ComponentRoot& source, CorvaneSSH_SFTP_EventCallback callback, void* user_data)
      : source_(source), callback_(callback), user_data_(user_data) {}

  void OnLinkUp(int code, std::string_view text) override;
  void OnLinkStep(std::string_view step, int code, std::string_view text) override;
  void OnListingEntry(const ListingEntryEvent& entry) override;
  void OnLinkDown(int code, std::string_view text) override;
  void OnTransferDone(const TransferEvent& transfer) override;
  void OnBackgroundError(int code, std::string_view text, std::string_view local_file,
                         std::string_view remote_file) override;
  void OnAuthPacket(Str& hex_packet) override;
  void OnAuthPrompt(const AuthPromptEvent& prompt, Str& response) override;
  void OnHostKeyCheck(const HostKeyEvent& key, bool& accept) override;
  void OnStatusText(std::string_view text) override;
  void OnTransferBegin(const TransferEvent& transfer) override;
  void OnTransferProgress(const TransferEvent& transfer, const ProgressEvent& progress,
                          bool& cancel) override;

 private:
  class Param;
  struct Slots;

  void Raise(std::int32_t event_id, std::initializer_list<Param> params);
  void RepeatWide(std::int32_t event_id, std::span<const Param> params, Slots& slots);
  std::int32_t Call(std::int32_t event_id, std::size_t count, Slots& slots) const;

  const ComponentRoot& source_;
  CorvaneSSH_SFTP_EventCallback callback_;
  void* user_data_;
};

}  // namespace corvane
