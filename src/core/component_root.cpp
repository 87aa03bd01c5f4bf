#include "core/component_root.h"

#include "core/setting.h"
#include "platform/code_page.h"

namespace corvane {
namespace {

constexpr std::uint32_t kShiftJisCodePage = 932;

// Stands in when nobody listens, so that raising an event needs no test.
EventSink silent_sink;

}  // namespace

ComponentRoot::ComponentRoot() : charset_mode_(platform::SystemCodePage() == kShiftJisCodePage) {}

int ComponentRoot::FillErrorText(int code) {
  if (code == kInterrupted) return Fail(code, "Interrupted.");
  if (code == kOutOfMemory) return Fail(code, "Out of memory.");
  if (code != kOk && error_.empty()) return Fail(code, SocketErrorText(code));
  return code;
}

int ComponentRoot::ConfigCall(std::string_view text, const char*& answer) {
  answer = "";
  Str result;
  const int code = Config(ConfigItemParse(text), result);
  if (!result.empty()) {
    config_result_ = std::move(result);
    answer = config_result_.c_str();
  }
  return code;
}

int ComponentRoot::Config(const ConfigItem& item, Str& answer) {
  const Setting settings[] = {
      QuerySetting("CodePage", [&] { return static_cast<std::int32_t>(code_page_); })
          .SetBy([&](std::uint32_t code_page) { code_page_ = code_page; }),
      NumberSetting("CharsetMode", charset_mode_),
      TextSetting("LogDebugFile", log_.path),
      NumberSetting("LogDebugOption", log_.options),
      QuerySetting("LastError", [&] { return error_text(); }).IgnoringSet(),
      QuerySetting("ZeroMemory", [] { return TrueOrFalse(ZeroMemoryEnabled()); })
          .SetBy(SetZeroMemoryEnabled),
  };
  if (const Setting* row = FindSetting(settings, item)) return row->Apply(item, answer);
  return Fail(kRefused, "Unknown config setting.");
}

void ComponentRoot::Abandon() noexcept {
  abandoned_ = true;
  if (running_calls_ == 0 && sink_ != nullptr) sink_->OnUnused();
}

EventSink& ComponentRoot::events() const {
  return sink_ != nullptr && !abandoned_ ? *sink_ : silent_sink;
}

void ComponentRoot::ClearError() {
  error_code_ = kOk;
  error_.Clear();
}

int ComponentRoot::ReportOutOfMemory() noexcept {
  OnOutOfMemory();
  // The text fits inside a Str, so setting it cannot throw.
  error_code_ = FillErrorText(kOutOfMemory);
  return kOutOfMemory;
}

int ComponentRoot::LeaveCall(int code) noexcept {
  --running_calls_;
  if (!abandoned_) return code;
  Abandon();
  return kInterrupted;
}

}  // namespace corvane
