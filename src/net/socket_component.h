#pragma once

#include <cstdint>
#include <string_view>

#include "core/component_root.h"
#include "core/scope_guard.h"
#include "core/setting.h"
#include "net/socket_settings.h"
#include "net/traffic_recording.h"
#include "platform/message_window.h"
#include "platform/socket.h"

namespace corvane {

// The level that waits. It owns the hidden window, the socket, the timeout and the interrupt
// request; every blocking operation above is a loop over its wait step.
class SocketComponent : public ComponentRoot, private platform::WindowHandler {
 public:
  // Finishes construction, on the thread that will own the object.
  virtual void Init();

  [[nodiscard]] int Config(const ConfigItem& item, Str& answer) override;

  // In seconds, or with TimeoutInMilliseconds in those; 0 is none. Setting it disarms the deadline.
  std::int32_t GetTimeout() const;
  void SetTimeout(std::int32_t timeout);

  // The address of the connection, or else the IPv4 address to connect from, or else the machine's
  // name. Valid until the next call.
  const Str& GetLocalHost();
  [[nodiscard]] int SetLocalHost(std::string_view host);

 protected:
  // One wait step: it handles one window message, or the socket's state when polling, and sleeps
  // up to `wait_millis` if there is none. Events run inside it. It fails with kInterrupted on an
  // interrupt request ("Interrupted."), after the deadline ("Timeout."), on WM_QUIT or WM_CLOSE,
  // and when the window or the object has been destroyed.
  [[nodiscard]] int WaitForEvents(std::int32_t wait_millis);
  [[nodiscard]] int WaitForEvents() { return WaitForEvents(select_wait_millis_); }

  // Arms the deadline anew.
  void StartTimeout();
  // The same, for traffic, which does not count with AbsoluteTimeout.
  void NoteActivity();
  bool DeadlinePassed() const;

  // Runs `wait` under a timeout of its own, in the unit of SetTimeout.
  template <typename Wait>
  int WithTimeout(std::int32_t timeout, Wait&& wait) {
    const ScopeExit restore([this, millis = timeout_millis_, deadline = deadline_] {
      timeout_millis_ = millis;
      if (absolute_timeout_) {
        deadline_ = deadline;
      } else {
        StartTimeout();
      }
    });
    SetTimeout(timeout);
    StartTimeout();
    return wait();
  }

  // The next wait step takes the request and fails.
  void RequestInterrupt() { interrupt_requested_ = true; }
  void ClearInterruptRequest() { interrupt_requested_ = false; }
  bool interrupt_requested() const { return interrupt_requested_ || abandoned(); }

  platform::Socket& socket() { return socket_; }
  const platform::Socket& socket() const { return socket_; }

  // Has these socket events reported to OnSocketEvent, by either way of waiting; 0 stops that.
  [[nodiscard]] int AsyncSelect(std::uint32_t events);
  // After a send that would block: asks for a write event when there is room again.
  void AwaitWritable() { watched_events_ |= platform::kSocketWrite; }
  // Asks for a read event although nothing may have arrived, for bytes that were kept back.
  void PostRead();
  void DiscardSocketEvents();

  virtual void OnSocketEvent(std::uint32_t event, int error) = 0;
  // Whether a read event would be acted on now.
  virtual bool WantsData() const = 0;
  // The address that the connection comes from, if there is one.
  virtual Str ConnectedLocalHost() const = 0;

  // Resolves a host as UseIPv6 asks, and notes which family is now in use.
  [[nodiscard]] int ResolveHost(std::string_view host, bool use_get_addr_info,
                                platform::IpAddress& address);
  bool ipv6_in_use() const { return ipv6_in_use_; }
  bool use_get_addr_info() const { return use_get_addr_info_; }
  const platform::IpAddress& local_address() const { return local_address_; }

  // Shows bytes that crossed the socket to the debug log and the recording.
  void TraceData(TrafficDirection direction, ByteView bytes);
  TrafficRecording& recording() { return recording_; }

  TlsSettings& tls_settings() { return tls_settings_; }
  const ProxyAuthSettings& proxy_auth_settings() const { return proxy_auth_settings_; }

 private:
  enum class Ipv6Mode { kOff, kOn, kFirst };

  void WindowProc(const platform::SocketMessage& message) noexcept override;
  bool IgnoresOtherMessages() const noexcept override;

  [[nodiscard]] bool DispatchOrSleep(std::int32_t wait_millis);
  void PollSocket(std::int32_t wait_millis);
  void ReportReadiness(const platform::Readiness& ready);
  bool ReportUnreadClose();
  bool TakeWatched(std::uint32_t event);
  [[nodiscard]] int TakeInterruptRequest();

  void SetTimeoutInMilliseconds(bool on);
  [[nodiscard]] int SetUseWindowsMessages(bool on);
  void SetUseIpv6(SettingValue value);
  std::uint32_t MillisPerTimeoutUnit() const;

  platform::MessageWindow window_;
  platform::Socket socket_;
  std::uint32_t watched_events_ = 0;
  bool read_posted_ = false;

  std::int32_t select_wait_millis_ = 20;
  bool use_windows_messages_ = true;
  bool ignore_external_events_ = false;
  bool ignore_other_window_events_ = false;
  bool dispatching_ = false;
  bool window_ran_out_of_memory_ = false;
  bool interrupt_requested_ = false;

  std::int64_t timeout_millis_ = 0;
  std::int64_t deadline_ = 0;  // A tick count; 0 is none.
  bool timeout_in_milliseconds_ = false;
  bool absolute_timeout_ = false;

  Ipv6Mode ipv6_mode_ = Ipv6Mode::kOff;
  bool ipv6_in_use_ = false;
  bool use_get_addr_info_ = true;
  platform::IpAddress local_address_;
  Str local_host_text_;

  TrafficRecording recording_;
  QosSettings qos_settings_;
  TlsSettings tls_settings_;
  ProxyAuthSettings proxy_auth_settings_;
};

}  // namespace corvane
