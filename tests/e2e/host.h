// A host program as the tests play it: everything here goes through the ten exported functions,
// which under Wine are those of the DLL as it ships.

#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "corvanessh/sftp.h"
#include "support/peer.h"

namespace corvane::test {

// The parameters of one event, while its callback runs.
class Event {
 public:
  Event(std::int64_t* params, std::int32_t* lengths) : params_(params), lengths_(lengths) {}

  int Int(int slot) const { return static_cast<int>(params_[slot]); }
  std::int64_t Int64(int slot) const { return *Pointer<std::int64_t>(slot); }
  std::string Text(int slot) const { return Pointer<char>(slot); }
  std::u16string WideText(int slot) const { return Pointer<char16_t>(slot); }
  std::string Bytes(int slot) const { return {Pointer<char>(slot), Length(slot)}; }
  std::size_t Length(int slot) const { return lengths_[slot]; }

  void Answer(int slot, int value) { params_[slot] = value; }
  // The text must outlive the callback.
  void Answer(int slot, const void* text) { params_[slot] = reinterpret_cast<std::intptr_t>(text); }

 private:
  template <typename T>
  const T* Pointer(int slot) const {
    return reinterpret_cast<const T*>(params_[slot]);
  }

  std::int64_t* params_;
  std::int32_t* lengths_;
};

// A parameter of a method.
struct Param {
  Param(int number) : value(number) {}
  Param(const char* text) : Param(std::string_view(text)) {}
  Param(const std::string& text) : Param(std::string_view(text)) {}
  Param(std::string_view bytes) : Param(bytes.data(), bytes.size()) {}
  Param(const char16_t* text) : Param(text, std::u16string_view(text).size()) {}
  Param(const void* data, std::size_t size)
      : value(reinterpret_cast<std::intptr_t>(data)), length(static_cast<std::int32_t>(size)) {}

  std::int64_t value;
  std::int32_t length = 0;
};

// One object of the library, with CodePage=65001 and a timeout of 30 seconds.
class Host {
 public:
  Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  ~Host() { Destroy(); }

  CorvaneSSH_SFTP* object() const { return object_; }
  void Destroy();

  int GetInt(int id, int index = 0);
  std::int64_t GetInt64(int id, int index = 0);
  std::string GetText(int id, int index = 0);
  std::u16string GetWideText(int id, int index = 0);
  std::string GetBytes(int id);

  // Takes an int, a text or bytes; a UTF-16 text needs the wide form of the id.
  int Set(int id, Param value);
  int SetInt64(int id, std::int64_t value);

  // Runs a method, whose result, if it has one, is then in result().
  int Do(int id, std::vector<Param> params = {});
  Event result() { return {slots_.data(), lengths_.data()}; }

  // The answer to a setting item that has to succeed.
  std::string Apply(const std::string& item);

  int error_code() const { return CorvaneSSH_SFTP_GetLastErrorCode(object_); }
  std::string error_text() const { return CorvaneSSH_SFTP_GetLastError(object_); }

  // For EXPECT_TRUE(host.Succeeds(host.Do(...))), which then shows the code and text of a failure.
  testing::AssertionResult Succeeds(int code) const;

  // Replaces the handler of an event. A handler for the wide form of an id asks for that form.
  void On(int event_id, std::function<void(Event&)> handler);

  // Runs after the handler of each event, with its id.
  std::function<void(int event_id)> after_any_event;

  // What OnStatusText and OnBackgroundError have brought, the latter as "code text".
  std::vector<std::string> status_texts;
  std::vector<std::string> background_errors;

  // Sets host, port, user and password for the server, and accepts any host key.
  void PointAt(const Peer& server);
  // Connects to where the object points.
  int LogOn() { return Set(CORVANESSH_PROPERTY_IS_LOGGED_ON, 1); }

  // Set LocalFile and RemoteFile, and run the method.
  int Download(const std::string& remote, const std::string& local);
  int Upload(const std::string& local, const std::string& remote);

 private:
  static std::int32_t Callback(void* host, std::int32_t event_id, std::int32_t count,
                               std::int64_t* params, std::int32_t* lengths);
  int Transfer(int method, const std::string& local, const std::string& remote);

  CorvaneSSH_SFTP* object_;
  std::map<int, std::function<void(Event&)>> handlers_;
  std::vector<std::int64_t> slots_;
  std::vector<std::int32_t> lengths_;
};

// Uploads a file of that size to the server that the host points at and downloads it again, and
// compares both copies.
testing::AssertionResult MovesAFile(Host& host, const Peer& server, std::size_t size = 100'000);

}  // namespace corvane::test
