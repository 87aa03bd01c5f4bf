#include "net/socket_component.h"

#include <string>

#include "core/date_time.h"
#include "net/resolver.h"
#include "platform/clock.h"
#include "platform/process.h"

namespace corvane {
namespace {

Str WinsockVersionText() {
  const platform::WinsockState winsock = platform::GetWinsockState();
  return StrCat(winsock.major_version, '.', winsock.minor_version);
}

}  // namespace

void SocketComponent::Init() {
  if (!window_.Exists()) window_ = platform::MessageWindow::Create(*this);
}

int SocketComponent::Config(const ConfigItem& item, Str& answer) {
  const Setting settings[] = {
      NumberSetting("SelectWaitMillis", select_wait_millis_),
      BoolSetting("AbsoluteTimeout", absolute_timeout_),
      FlagSetting("TimeoutInMilliseconds", timeout_in_milliseconds_).SetBy([&](bool on) {
        SetTimeoutInMilliseconds(on);
      }),
      QuerySetting("WinsockStatus", [] { return platform::GetWinsockState().status; })
          .IgnoringSet(),
      QuerySetting("WinsockVersion", WinsockVersionText).IgnoringSet(),
      BoolSetting("IgnoreExternalEvents", ignore_external_events_),
      BoolSetting("IgnoreOtherWindowEvents", ignore_other_window_events_),
      FlagSetting("UseWindowsMessages", use_windows_messages_).SetBy([&](bool on) {
        return SetUseWindowsMessages(on);
      }),
      BoolSetting("UseIPv6", ipv6_in_use_).SetBy([&](SettingValue value) { SetUseIpv6(value); }),
      BoolSetting("UseGetAddrInfo", use_get_addr_info_),
      TextSetting("RecordToFile", recording_.file_path()),
      QuerySetting("RecordToString", [&] { return recording_.text(); })
          .SetBy([&](std::string_view value) {
            recording_.set_keeps_text(EqualsIgnoringCase(value, "on"));
          }),
  };
  if (const Setting* row = FindSetting(settings, item)) return row->Apply(item, answer);

  const auto stored = StoredSettings(qos_settings_, tls_settings_, proxy_auth_settings_);
  if (const Setting* row = FindSetting(stored, item)) return row->Apply(item, answer);
  return ComponentRoot::Config(item, answer);
}

int SocketComponent::SetUseWindowsMessages(bool on) {
  if (socket_.is_open()) {
    return Fail(kWaitModeInUse,
                "UseWindowsMessages cannot be changed at this time. A connection is in progress.");
  }
  use_windows_messages_ = on;
  return kOk;
}

std::uint32_t SocketComponent::MillisPerTimeoutUnit() const {
  return timeout_in_milliseconds_ ? 1 : kMillisPerSecond;
}

std::int32_t SocketComponent::GetTimeout() const {
  return static_cast<std::int32_t>(timeout_millis_ / MillisPerTimeoutUnit());
}

void SocketComponent::SetTimeout(std::int32_t timeout) {
  deadline_ = 0;
  timeout_millis_ = std::int64_t{static_cast<std::uint32_t>(timeout)} * MillisPerTimeoutUnit();
}

void SocketComponent::SetTimeoutInMilliseconds(bool on) {
  const std::int32_t timeout = GetTimeout();
  timeout_in_milliseconds_ = on;
  SetTimeout(timeout);
}

void SocketComponent::StartTimeout() {
  deadline_ = timeout_millis_ != 0 ? platform::TickMillis() + timeout_millis_ : 0;
}

void SocketComponent::NoteActivity() {
  if (!absolute_timeout_) StartTimeout();
}

bool SocketComponent::DeadlinePassed() const {
  return deadline_ != 0 && platform::TickMillis() > deadline_;
}

void SocketComponent::SetUseIpv6(SettingValue value) {
  const bool first = static_cast<std::string_view>(value) == "2";
  ipv6_in_use_ = first || static_cast<bool>(value);
  ipv6_mode_ = first ? Ipv6Mode::kFirst : ipv6_in_use_ ? Ipv6Mode::kOn : Ipv6Mode::kOff;
}

int SocketComponent::ResolveHost(std::string_view host, bool use_get_addr_info,
                                 platform::IpAddress& address) {
  if (ipv6_mode_ != Ipv6Mode::kOff) {
    const int code = ResolveIpv6(host, address);
    if (ipv6_mode_ == Ipv6Mode::kFirst && !host.empty()) ipv6_in_use_ = code == kOk;
    if (ipv6_in_use_) return code;
  }
  return ResolveIpv4(host, address, use_get_addr_info);
}

int SocketComponent::SetLocalHost(std::string_view host) {
  ClearError();
  platform::IpAddress address;
  RETURN_IF_ERROR(ResolveHost(host, /*use_get_addr_info=*/false, address));
  local_address_ = address;
  return kOk;
}

const Str& SocketComponent::GetLocalHost() {
  local_host_text_ = ConnectedLocalHost();
  if (local_host_text_.empty() && local_address_.family == platform::AddressFamily::kIpv4) {
    local_host_text_ = AddressText(local_address_);
  }
  if (local_host_text_.empty()) {
    std::string name;
    if (const int code = platform::GetHostName(name)) error().Set(SocketErrorText(code));
    local_host_text_ = name;
  }
  return local_host_text_;
}

void SocketComponent::TraceData(TrafficDirection direction, ByteView bytes) {
  if ((debug_log().options & DebugLog::kWithoutTraffic) == 0) {
    LogDataBlock(debug_log(), direction == TrafficDirection::kSent ? "SEND" : "RECEIVE", bytes);
  }
  recording_.RecordData(direction, bytes);
}

}  // namespace corvane
