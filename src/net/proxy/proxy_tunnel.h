#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/bytes.h"
#include "core/str.h"
#include "net/proxy/masked_text.h"

namespace corvane {

// All that a tunnel needs of its connection.
class TunnelLink {
 public:
  // One send call, which raises no event; kSocketWouldBlock when not all was taken. The logs get
  // `traced`, which is as long as the bytes, in their place.
  [[nodiscard]] virtual int SendRaw(ByteView bytes, ByteView traced, std::size_t& sent) = 0;

 protected:
  ~TunnelLink() = default;
};

// Where the tunnel is to lead, and who asks for it.
struct TunnelOrder {
  Str host;
  std::int32_t port = 0;
  SmallStr user;
  SmallStr password;
};

struct TunnelFailure {
  Str text;    // The error text of the connect.
  Str report;  // The text of the background error before it.
  // A proxy that turned the request down by the status of its reply still holds the connection,
  // which is then left to whoever connected; every other failure closes it.
  bool by_status = false;
};

// The dialogue in which a proxy is asked to open a tunnel. It never waits and raises no event: its
// owner feeds it, and looks at its state after each call.
class ProxyTunnel {
 public:
  enum class State { kInProgress, kOpen, kFailed };

  ProxyTunnel(TunnelLink& link, TunnelOrder order) : link_(link), order_(std::move(order)) {}
  ProxyTunnel(const ProxyTunnel&) = delete;
  ProxyTunnel& operator=(const ProxyTunnel&) = delete;
  virtual ~ProxyTunnel() = default;

  // Sends the first request.
  virtual void Start() = 0;
  // Takes the proxy's bytes, however they are cut, and returns how many were its own: all of them
  // while it is in progress. Once it is open, the rest came through the tunnel.
  std::size_t OnDataIn(ByteView bytes);
  // Sends what the link did not take before.
  void Flush();

  State state() const { return state_; }
  const TunnelFailure& failure() const { return failure_; }

 protected:
  // Takes at least one byte, and none beyond the end of a reply.
  virtual std::size_t Read(ByteView bytes) = 0;

  const TunnelOrder& order() const { return order_; }
  void Send(const MaskedText& request);

  void Succeed() { state_ = State::kOpen; }
  void Fail(std::string_view text) { Fail(text, text); }
  void Fail(std::string_view text, std::string_view report);
  // Fails because of the status of the proxy's reply.
  void Refuse(std::string_view text, std::string_view report);

 private:
  TunnelLink& link_;
  TunnelOrder order_;
  State state_ = State::kInProgress;
  MaskedText unsent_;
  TunnelFailure failure_;
};

}  // namespace corvane
