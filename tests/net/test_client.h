/*
 * Gives tests access to the client and records what it reports. The client is its own event sink:
 * link steps, ups, downs and background errors go into log in the order they happen, and bytes
 * that arrive outside line mode go into data. Two hooks then run inside the client's own calls, so
 * a test can act in the middle of receiving or connecting. Neither record is cleared by a new
 * connection.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "net/msg_client.h"
#include "platform/process.h"

namespace corvane::test {

// The chain up to the message level, opened to tests, with a record of what it reports.
class TestClient : public MsgClient, private EventSink {
 public:
  // The timeout of 20 seconds makes a wait for something that never comes fail instead of hanging.
  TestClient() {
    platform::SocketStaticInit(nullptr);
    SetEventSink(*this);
    MsgClient::Init();
    SetTimeout(20);
  }

  using MsgClient::ConnectToHost;
  using MsgClient::DisconnectAndWait;
  using MsgClient::IsConnected;
  using MsgClient::reply_text;
  using MsgClient::RequestInterrupt;
  using MsgClient::SendBlocking;
  using MsgClient::SendCommandAndWait;
  using MsgClient::SetAcceptData;
  using MsgClient::SetEol;
  using MsgClient::SetLineMode;
  using MsgClient::WaitForEvents;
  using MsgClient::WaitForMessage;

  // The answer to a setting, or "error" and its code.
  std::string Apply(std::string_view item) {
    // Read only after kOk, because a string must not be built from a null pointer.
    const char* answer = nullptr;
    const int code = ConfigCall(item, answer);
    return code == kOk ? answer : "error " + std::to_string(code);
  }

  // Looks at the condition before it waits, so one that already holds costs no event. The first
  // wait that fails, for instance at the deadline, ends the loop with its code.
  [[nodiscard]] int WaitUntil(const std::function<bool()>& done) {
    while (!done()) RETURN_IF_ERROR(WaitForEvents());
    return kOk;
  }

  std::vector<std::string> log;
  std::string data;  // What arrived outside line mode.
  // Does nothing by default, since calling an empty std::function would throw.
  std::function<void()> on_data = [] {};
  std::function<void()> on_link_step = [] {};

 private:
  void DataIn(MutableBytes bytes, bool line_complete) override {
    // In line mode the base class collects the reply, and neither data nor the hook is touched.
    if (line_mode()) return MsgClient::DataIn(bytes, line_complete);
    data += ByteView(bytes).text();
    on_data();
  }

  void Note(std::string_view event, int code, std::string_view text) {
    log.emplace_back(StrCat(event, ' ', code, ' ', text).view());
  }
  void OnLinkStep(std::string_view step, int, std::string_view) override {
    log.emplace_back(step);
    // Runs after the entry is made, so the hook finds its own step at the end of the log.
    on_link_step();
  }
  void OnLinkUp(int code, std::string_view text) override { Note("up", code, text); }
  void OnLinkDown(int code, std::string_view text) override { Note("down", code, text); }
  void OnBackgroundError(int code, std::string_view text, std::string_view,
                         std::string_view) override {
    Note("error", code, text);
  }
};

}  // namespace corvane::test
