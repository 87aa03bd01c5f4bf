#include "net/socket_options.h"

#include "platform/system.h"

namespace corvane {
namespace {

using platform::SocketOption;

constexpr std::uint32_t kDefaultKeepAliveTime = 7'200'000;
constexpr std::uint32_t kDefaultKeepAliveInterval = 1000;

// Before Vista the system does not tune its buffers.
constexpr std::int32_t kBufferSizeBeforeVista = 64 * 1024;

// 0 leaves the size to the system.
std::int32_t DefaultBufferSize() {
  return platform::GetOsVersion() < platform::kWindowsVista ? kBufferSizeBeforeVista : 0;
}

}  // namespace

SocketOptions::SocketOptions(platform::Socket& socket)
    : socket_(socket),
      in_buffer_size_(DefaultBufferSize()),
      out_buffer_size_(DefaultBufferSize()) {}

int SocketOptions::SetInBufferSize(std::int32_t size) {
  return SetBufferSize(SocketOption::kReceiveBuffer, in_buffer_size_, size);
}

int SocketOptions::SetOutBufferSize(std::int32_t size) {
  return SetBufferSize(SocketOption::kSendBuffer, out_buffer_size_, size);
}

int SocketOptions::SetBufferSize(SocketOption option, std::int32_t& stored, std::int32_t size) {
  stored = size;
  return size != 0 && socket_.is_open() ? socket_.SetOption(option, size) : kOk;
}

int SocketOptions::SetLinger(bool on) {
  if (socket_.is_open()) {
    const std::uint16_t seconds = on ? linger_seconds_ : 0;
    RETURN_IF_ERROR(socket_.SetLinger(!on || seconds != 0, seconds));
  }
  linger_ = on;
  return kOk;
}

int SocketOptions::SetNoDelay(bool on) {
  if (socket_.is_open()) RETURN_IF_ERROR(socket_.SetOption(SocketOption::kNoDelay, on));
  no_delay_ = on;
  return kOk;
}

int SocketOptions::SetKeepAlive(bool on) {
  if (socket_.is_open()) RETURN_IF_ERROR(socket_.SetOption(SocketOption::kKeepAlive, on));
  keep_alive_ = on;
  if (!socket_.is_open() || !on || (keep_alive_time_ == 0 && keep_alive_interval_ == 0)) return kOk;
  return socket_.SetKeepAliveTimes(
      keep_alive_time_ != 0 ? keep_alive_time_ : kDefaultKeepAliveTime,
      keep_alive_interval_ != 0 ? keep_alive_interval_ : kDefaultKeepAliveInterval);
}

int SocketOptions::SetKeepAliveTiming(std::int32_t& stored, std::int32_t millis) {
  stored = millis;
  return SetKeepAlive(keep_alive_ || keep_alive_time_ > 0 || keep_alive_interval_ > 0);
}

void SocketOptions::SetShareLocalPort(bool on) {
  if (on && socket_.is_open()) IgnoreError(socket_.SetOption(SocketOption::kReuseAddress, true));
  share_local_port_ = on;
}

void SocketOptions::ApplyAll() {
  SetShareLocalPort(share_local_port_);
  SetKeepAlive(keep_alive_);
  SetLinger(linger_);
  SetInBufferSize(in_buffer_size_);
  SetOutBufferSize(out_buffer_size_);
  IgnoreError(socket_.SetOption(SocketOption::kOobInline, true));
  if (no_delay_) SetNoDelay(true);
}

std::vector<Setting> SocketOptions::Settings() {
  return {
      NumberSetting("InBufferSize", in_buffer_size_).SetBy([this](std::int32_t size) {
        return SetInBufferSize(size);
      }),
      NumberSetting("OutBufferSize", out_buffer_size_).SetBy([this](std::int32_t size) {
        return SetOutBufferSize(size);
      }),
      FlagSetting("Linger", linger_).SetBy([this](bool on) { return SetLinger(on); }),
      NumberSetting("LingerTime", linger_seconds_).SetBy([this](std::uint16_t seconds) {
        linger_seconds_ = seconds;
        return SetLinger(linger_);
      }),
      BoolSetting("TcpNoDelay", no_delay_).SetBy([this](bool on) { return SetNoDelay(on); }),
      FlagSetting("TCPKeepAlive", keep_alive_).SetBy([this](bool on) { return SetKeepAlive(on); }),
      NumberSetting("KeepAliveTime", keep_alive_time_).SetBy([this](std::int32_t millis) {
        return SetKeepAliveTiming(keep_alive_time_, millis);
      }),
      NumberSetting("KeepAliveInterval", keep_alive_interval_).SetBy([this](std::int32_t millis) {
        return SetKeepAliveTiming(keep_alive_interval_, millis);
      }),
      BoolSetting("ShareLocalPort", share_local_port_).SetBy([this](bool on) {
        SetShareLocalPort(on);
      }),
  };
}

}  // namespace corvane
