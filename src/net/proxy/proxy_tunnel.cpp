#include "net/proxy/proxy_tunnel.h"

#include "core/error_text.h"
#include "core/errors.h"
#include "platform/socket.h"

namespace corvane {

std::size_t ProxyTunnel::OnDataIn(ByteView bytes) {
  std::size_t taken = 0;
  while (state_ == State::kInProgress && taken < bytes.size()) taken += Read(bytes.subspan(taken));
  return taken;
}

void ProxyTunnel::Send(const MaskedText& request) {
  unsent_.Append(request);
  Flush();
}

void ProxyTunnel::Flush() {
  if (unsent_.text().empty()) return;
  std::size_t sent = 0;
  const int code = link_.SendRaw(unsent_.text(), unsent_.masked(), sent);
  unsent_.RemovePrefix(sent);
  if (code != kOk && code != platform::kSocketWouldBlock) Fail(SocketErrorText(code), "");
}

void ProxyTunnel::Fail(std::string_view text, std::string_view report) {
  failure_ = {.text = Str(text), .report = Str(report)};
  state_ = State::kFailed;
}

void ProxyTunnel::Refuse(std::string_view text, std::string_view report) {
  Fail(text, report);
  failure_.by_status = true;
}

}  // namespace corvane
