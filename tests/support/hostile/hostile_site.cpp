#include "support/hostile/hostile_site.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "support/hostile/hostile_server.h"

namespace corvane::test {

// A server that holds the site's lock while it works, and keeps its counts.
class HostileSite::Visit final : public BytePeer {
 public:
  explicit Visit(HostileSite& site)
      : site_(site), server_(site.files_, std::exchange(site.next_conduct_, {})) {
    site_.bytes_sent_ = site_.open_handles_ = 0;
  }

  std::size_t room() const override { return server_.room(); }
  std::string_view NextPiece() override { return server_.NextPiece(); }
  bool hung_up() const override { return server_.hung_up(); }

  void Receive(std::string_view bytes) override {
    const std::lock_guard lock(site_.mutex_);
    server_.Receive(bytes);
    site_.open_handles_ = server_.sftp().open_handles();
    std::ranges::move(server_.TakeComplaints(), std::back_inserter(site_.complaints_));
  }

  void NoteSent(std::size_t count) override {
    const std::lock_guard lock(site_.mutex_);
    server_.NoteSent(count);
    site_.bytes_sent_ += count;
  }

 private:
  HostileSite& site_;
  HostileServer server_;
};

HostileSite::HostileSite()
    : carrier_(Carrier::Start([this] {
        const std::lock_guard lock(mutex_);
        return std::make_unique<Visit>(*this);
      })) {}

void HostileSite::Expect(Conduct conduct) {
  const std::lock_guard lock(mutex_);
  next_conduct_ = std::move(conduct);
}

MemoryFiles HostileSite::files() const {
  const std::lock_guard lock(mutex_);
  return files_;
}

void HostileSite::set_files(MemoryFiles files) {
  const std::lock_guard lock(mutex_);
  files_ = std::move(files);
}

std::size_t HostileSite::bytes_sent() const {
  const std::lock_guard lock(mutex_);
  return bytes_sent_;
}

std::vector<std::string> HostileSite::complaints() const {
  const std::lock_guard lock(mutex_);
  return complaints_;
}

std::size_t HostileSite::open_handles() const {
  const std::lock_guard lock(mutex_);
  return open_handles_;
}

}  // namespace corvane::test
