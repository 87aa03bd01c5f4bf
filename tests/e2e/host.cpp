/*
 * Turns the library's C functions into C++ calls for the tests. Values go in through Set and Do as
 * 64-bit slots with lengths, and come back through Get as numbers or as addresses that the getters
 * read at once. Events arrive in Callback, which finds its Host by the context pointer given at
 * creation, records some texts and then runs the handlers. Do keeps the slots of its last call for
 * result().
 */
#include "e2e/host.h"

#include <utility>

#include "support/files.h"

namespace corvane::test {
namespace {

template <typename T>
const T* GetPointer(CorvaneSSH_SFTP* object, int id, int index, std::int32_t* length = nullptr) {
  return reinterpret_cast<const T*>(CorvaneSSH_SFTP_Get(object, id, index, length));
}

}  // namespace

// Callback gets this pointer back, so the Host has to stay at its address while the object lives.
Host::Host() : object_(CorvaneSSH_SFTP_Create(Callback, this, nullptr)) {
  Apply("CodePage=65001");
  Set(CORVANESSH_PROPERTY_TIMEOUT_SECONDS, 30);
}

// object_ is null before the library is called, so a later Destroy, such as the destructor's, does
// not pass the old pointer again.
void Host::Destroy() { CorvaneSSH_SFTP_Destroy(std::exchange(object_, nullptr)); }

int Host::GetInt(int id, int index) {
  return static_cast<int>(CorvaneSSH_SFTP_Get(object_, id, index, nullptr));
}

std::int64_t Host::GetInt64(int id, int index) {
  return *GetPointer<std::int64_t>(object_, id, index);
}

std::string Host::GetText(int id, int index) { return GetPointer<char>(object_, id, index); }

std::u16string Host::GetWideText(int id, int index) {
  return GetPointer<char16_t>(object_, id + CORVANESSH_FORM_WIDE, index);
}

std::string Host::GetBytes(int id) {
  std::int32_t length = 0;
  const char* bytes = GetPointer<char>(object_, id, 0, &length);
  return bytes != nullptr ? std::string(bytes, length) : "";
}

int Host::Set(int id, Param value) {
  return CorvaneSSH_SFTP_Set(object_, id, 0, value.value, value.length);
}

// Passes the address of value, which lives until Set returns.
int Host::SetInt64(int id, std::int64_t value) { return Set(id, {&value, 0}); }

// Adds one zero slot after the caller's parameters as room for an answer: Apply passes its item in
// slot 0 and reads the answer from slot 1. The count given to the library includes this slot.
int Host::Do(int id, std::vector<Param> params) {
  // Events may run methods too, so the members get the slots only afterwards.
  params.emplace_back(0);
  std::vector<std::int64_t> slots;
  std::vector<std::int32_t> lengths;
  for (const Param& param : params) {
    slots.push_back(param.value);
    lengths.push_back(param.length);
  }
  const int code = CorvaneSSH_SFTP_Do(object_, id, static_cast<std::int32_t>(slots.size()),
                                      slots.data(), lengths.data());
  slots_ = std::move(slots);
  lengths_ = std::move(lengths);
  return code;
}

std::string Host::Apply(const std::string& item) {
  const int code = Do(CORVANESSH_METHOD_APPLY_SETTING, {item});
  EXPECT_TRUE(Succeeds(code)) << item;
  return code == CORVANESSH_OK ? result().Text(1) : "";
}

testing::AssertionResult Host::Succeeds(int code) const {
  if (code == CORVANESSH_OK) return testing::AssertionSuccess();
  // After Destroy there is no object to ask for a text, so the code stands alone.
  return testing::AssertionFailure() << code << ": " << (object_ != nullptr ? error_text() : "");
}

void Host::On(int event_id, std::function<void(Event&)> handler) {
  handlers_[event_id] = std::move(handler);
}

std::int32_t Host::Callback(void* host, std::int32_t event_id, std::int32_t /*count*/,
                            std::int64_t* params, std::int32_t* lengths) {
  Host& self = *static_cast<Host*>(host);
  Event event(params, lengths);
  // Recorded before the handler runs, so a handler already finds the text in status_texts.
  if (event_id == CORVANESSH_EVENT_STATUS_TEXT) self.status_texts.push_back(event.Text(0));
  if (event_id == CORVANESSH_EVENT_BACKGROUND_ERROR) {
    self.background_errors.push_back(std::to_string(event.Int(0)) + " " + event.Text(1));
  }
  if (self.handlers_.contains(event_id)) {
    const auto handler = self.handlers_[event_id];  // A copy, so that it can replace itself.
    handler(event);
  }
  if (self.after_any_event) self.after_any_event(event_id);
  // Asks for the event again in its wide form if a handler is registered under the wide id.
  return self.handlers_.contains(event_id + CORVANESSH_FORM_WIDE) ? CORVANESSH_REPEAT_WIDE : 0;
}

void Host::PointAt(const Peer& server) {
  Set(CORVANESSH_PROPERTY_SSH_HOST, "127.0.0.1");
  Set(CORVANESSH_PROPERTY_SERVER_PORT, server.port());
  Set(CORVANESSH_PROPERTY_LOGON_USER, server.user());
  Set(CORVANESSH_PROPERTY_LOGON_PASSWORD, server.password());
  Apply("SSHAcceptAnyServerHostKey=true");
}

int Host::Download(const std::string& remote, const std::string& local) {
  return Transfer(CORVANESSH_METHOD_DOWNLOAD_FILE, local, remote);
}

int Host::Upload(const std::string& local, const std::string& remote) {
  return Transfer(CORVANESSH_METHOD_UPLOAD_FILE, local, remote);
}

int Host::Transfer(int method, const std::string& local, const std::string& remote) {
  Set(CORVANESSH_PROPERTY_LOCAL_FILE, local);
  Set(CORVANESSH_PROPERTY_REMOTE_FILE, remote);
  return Do(method);
}

testing::AssertionResult MovesAFile(Host& host, const Peer& server, std::size_t size) {
  const TempDir dir(server.directory());
  const std::string content = RandomBytes(size);
  WriteFile(dir / "source", content);

  if (auto up = host.Succeeds(host.Upload(dir / "source", dir / "remote")); !up) return up;
  if (auto down = host.Succeeds(host.Download(dir / "remote", dir / "copy")); !down) return down;
  // The peer's directory can be read directly, so the uploaded file is compared without the
  // library's help. It is checked first: "remote differs" points to the upload, "copy differs" to
  // the download.
  for (const char* copy : {"remote", "copy"}) {
    if (ReadFile(dir / copy) != content) return testing::AssertionFailure() << copy << " differs";
  }
  return testing::AssertionSuccess();
}

}  // namespace corvane::test
