#pragma once

#include <cstdint>
#include <new>
#include <string_view>

#include "core/config_item.h"
#include "core/debug_log.h"
#include "core/error_text.h"
#include "core/errors.h"
#include "core/event_sink.h"
#include "core/str.h"

namespace corvane {

// The lowest level of the class chain: the last error, the code page, the debug log, the way to
// the host, and the end of the chain of settings.
class ComponentRoot {
 public:
  ComponentRoot();
  ComponentRoot(const ComponentRoot&) = delete;
  ComponentRoot& operator=(const ComponentRoot&) = delete;
  virtual ~ComponentRoot() = default;

  void SetEventSink(EventSink& sink) { sink_ = &sink; }

  std::uint32_t code_page() const { return code_page_; }
  void set_code_page(std::uint32_t code_page) { code_page_ = code_page; }

  int error_code() const { return error_code_; }
  void set_error_code(int code) { error_code_ = code; }
  const Str& error_text() const { return error_.text(); }

  // Gives a code its default text, and returns it. Apart from kInterrupted and kOutOfMemory, no
  // code replaces a text that is there.
  int FillErrorText(int code);

  // The ApplySetting method. `answer` stays valid until a later item is answered.
  [[nodiscard]] int ConfigCall(std::string_view text, const char*& answer);

  // Each level takes the items that it knows and hands the others to the level below.
  [[nodiscard]] virtual int Config(const ConfigItem& item, Str& answer);

  // The guard around every way in from outside: the exports and the window procedure. It returns
  // the code of `call`, kOutOfMemory if that threw, or kInterrupted if the host destroyed the
  // object meanwhile. In the last case the object may be gone when this returns.
  template <typename Call>
  int RunGuarded(Call&& call) noexcept {
    ++running_calls_;
    try {
      return LeaveCall(call());
    } catch (const std::bad_alloc&) {
      return LeaveCall(ReportOutOfMemory());
    }
  }

  // The host has destroyed the object. No further event fires, every wait fails, and the sink gets
  // OnUnused as soon as no call is running, which may be at once.
  void Abandon() noexcept;
  bool abandoned() const { return abandoned_; }

 protected:
  // An allocation failed and the stack has been unwound to the guard. A level that may have been
  // left with half a packet drops the connection here, without allocating.
  virtual void OnOutOfMemory() noexcept {}

  EventSink& events() const;
  const DebugLog& debug_log() const { return log_; }

  ErrorText& error() { return error_; }
  void ClearError();

  template <typename... Pieces>
  [[nodiscard]] int Fail(int code, const Pieces&... pieces) {
    return error_.Fail(code, pieces...);
  }

  // Runs a clean-up after a failure, whose text survives whatever the clean-up does.
  template <typename CleanUp>
  void KeepingErrorText(CleanUp&& clean_up) {
    ErrorText kept = error_;
    clean_up();
    error_ = std::move(kept);
  }

 private:
  int ReportOutOfMemory() noexcept;
  int LeaveCall(int code) noexcept;

  int error_code_ = kOk;
  ErrorText error_;
  std::uint32_t code_page_ = 0;
  std::int8_t charset_mode_;  // Only stored.
  Str config_result_;
  DebugLog log_{.owner = this};

  EventSink* sink_ = nullptr;
  int running_calls_ = 0;
  bool abandoned_ = false;
};

}  // namespace corvane
