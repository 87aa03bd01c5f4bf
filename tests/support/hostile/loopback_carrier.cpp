#include <string>
#include <thread>
#include <utility>

#include "support/hostile/hostile_site.h"
#include "support/loopback.h"

namespace corvane::test {
namespace {

void Serve(BytePeer& peer, Connection& connection) {
  for (;;) {
    for (std::string piece; !(piece = peer.NextPiece()).empty();) {
      peer.NoteSent(piece.size());
      if (!connection.Send(piece)) return;
    }
    if (peer.hung_up()) return;
    if (peer.room() == 0) return connection.WaitForClose();

    const std::string bytes = connection.Receive();
    if (bytes.empty()) return;
    peer.Receive(bytes);
  }
}

class LoopbackCarrier final : public Carrier {
 public:
  explicit LoopbackCarrier(Accept accept) : accept_(std::move(accept)) {}

  ~LoopbackCarrier() override {
    thread_.request_stop();
    Connection::To(port());  // It wakes the thread.
  }

  int port() const override { return listener_.port(); }

 private:
  void Run(const std::stop_token& stop) {
    for (;;) {
      Connection connection = listener_.Accept();
      if (stop.stop_requested()) return;
      Serve(*accept_(), connection);
    }
  }

  Accept accept_;
  Listener listener_;
  std::jthread thread_{[this](const std::stop_token& stop) { Run(stop); }};
};

}  // namespace

std::unique_ptr<Carrier> Carrier::Start(Accept accept) {
  return std::make_unique<LoopbackCarrier>(std::move(accept));
}

}  // namespace corvane::test
