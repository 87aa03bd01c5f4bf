#include "api/host_callback.h"

#include <array>

#include "api/slot.h"
#include "core/wide_text.h"

namespace corvane {
namespace {

constexpr std::size_t kMaxParams = 7;

}  // namespace

// One parameter of an event. It lives as long as the call to Raise.
class HostCallback::Param {
 public:
  Param(int number) : type_(ValueType::kInt), number_(number) {}
  Param(TransferDirection direction) : Param(static_cast<int>(direction)) {}
  Param(std::int64_t number) : type_(ValueType::kInt64), number_(number) {}
  Param(std::string_view text) : type_(ValueType::kText), copy_(text), content_(copy_) {}
  Param(const Str& lasting_text) : type_(ValueType::kText), content_(lasting_text) {}
  Param(ByteView bytes) : type_(ValueType::kBytes), content_(bytes.empty() ? "" : bytes.text()) {}

  // The host may answer in these.
  Param(bool* flag) : Param(*flag) { flag_answer_ = flag; }
  Param(Str* text) : Param(text->view()) { text_answer_ = text; }

  Param(const Param&) = delete;
  Param& operator=(const Param&) = delete;

  void Put(std::int64_t& slot, std::int32_t& length) const {
    if (type_ == ValueType::kInt) {
      slot = number_;
    } else if (type_ == ValueType::kInt64) {
      slot = ToSlot(&number_);
    } else {
      slot = ToSlot(content_.data());
    }
    if (type_ == ValueType::kBytes) length = static_cast<std::int32_t>(content_.size());
  }

  // Numbers stay as the first call has left them.
  void PutWide(std::int64_t& slot, std::int32_t& length, WideStr& wide,
               std::uint32_t code_page) const {
    if (type_ == ValueType::kInt || type_ == ValueType::kInt64) return;
    slot = ToSlot(StrToWideOrEmpty(wide, content_, code_page));
    if (type_ == ValueType::kBytes) length = static_cast<std::int32_t>(wide.size());
  }

  void TakeAnswer(std::int64_t slot) const {
    if (flag_answer_ != nullptr) *flag_answer_ = static_cast<std::int32_t>(slot) != 0;
    if (text_answer_ != nullptr) *text_answer_ = TextIn(slot);
  }

  void TakeWideAnswer(std::int64_t slot, std::uint32_t code_page) const {
    if (text_answer_ == nullptr) return TakeAnswer(slot);
    IgnoreError(StrFromWide(*text_answer_, TextIn<char16_t>(slot), code_page));
  }

 private:
  ValueType type_;
  std::int64_t number_ = 0;
  Str copy_;
  std::string_view content_;
  bool* flag_answer_ = nullptr;
  Str* text_answer_ = nullptr;
};

struct HostCallback::Slots {
  std::array<std::int64_t, kMaxParams> values{};
  std::array<std::int32_t, kMaxParams> lengths{};
};

void HostCallback::Raise(std::int32_t event_id, std::initializer_list<Param> params) {
  if (callback_ == nullptr) return;
  const std::span list(params);
  Slots slots;
  for (std::size_t i = 0; i < list.size(); ++i) list[i].Put(slots.values[i], slots.lengths[i]);

  const std::int32_t reply = Call(event_id, list.size(), slots);
  if (source_.abandoned()) return;
  if (reply == CORVANESSH_REPEAT_WIDE) return RepeatWide(event_id, list, slots);
  for (std::size_t i = 0; i < list.size(); ++i) list[i].TakeAnswer(slots.values[i]);
}

void HostCallback::RepeatWide(std::int32_t event_id, std::span<const Param> params, Slots& slots) {
  std::array<WideStr, kMaxParams> wide;
  for (std::size_t i = 0; i < params.size(); ++i) {
    params[i].PutWide(slots.values[i], slots.lengths[i], wide[i], source_.code_page());
  }

  Call(event_id + CORVANESSH_FORM_WIDE, params.size(), slots);
  if (source_.abandoned()) return;
  for (std::size_t i = 0; i < params.size(); ++i) {
    params[i].TakeWideAnswer(slots.values[i], source_.code_page());
  }
}

std::int32_t HostCallback::Call(std::int32_t event_id, std::size_t count, Slots& slots) const {
  return callback_(user_data_, event_id, static_cast<std::int32_t>(count), slots.values.data(),
                   slots.lengths.data());
}

void HostCallback::OnLinkUp(int code, std::string_view text) {
  Raise(CORVANESSH_EVENT_LINK_UP, {code, text});
}

void HostCallback::OnLinkStep(std::string_view step, int code, std::string_view text) {
  Raise(CORVANESSH_EVENT_LINK_STEP, {step, code, text});
}

void HostCallback::OnListingEntry(const ListingEntryEvent& entry) {
  Raise(CORVANESSH_EVENT_LISTING_ENTRY,
        {entry.line, entry.name, entry.is_directory, entry.size, entry.modified});
}

void HostCallback::OnLinkDown(int code, std::string_view text) {
  Raise(CORVANESSH_EVENT_LINK_DOWN, {code, text});
}

void HostCallback::OnTransferDone(const TransferEvent& transfer) {
  Raise(CORVANESSH_EVENT_TRANSFER_DONE,
        {transfer.direction, transfer.local_file, transfer.remote_file});
}

void HostCallback::OnBackgroundError(int code, std::string_view text, std::string_view local_file,
                                     std::string_view remote_file) {
  Raise(CORVANESSH_EVENT_BACKGROUND_ERROR, {code, text, local_file, remote_file});
}

void HostCallback::OnAuthPacket(Str& hex_packet) {
  Raise(CORVANESSH_EVENT_AUTH_PACKET, {&hex_packet});
}

void HostCallback::OnAuthPrompt(const AuthPromptEvent& prompt, Str& response) {
  Raise(CORVANESSH_EVENT_AUTH_PROMPT,
        {prompt.name, prompt.instruction, prompt.prompt, &response, prompt.echo});
}

void HostCallback::OnHostKeyCheck(const HostKeyEvent& key, bool& accept) {
  constexpr std::string_view kNote;
  Raise(CORVANESSH_EVENT_HOST_KEY_CHECK, {key.blob, key.md5_fingerprint, key.algorithm,
                                          key.cert_subject, key.cert_issuer, kNote, &accept});
}

void HostCallback::OnStatusText(std::string_view text) {
  Raise(CORVANESSH_EVENT_STATUS_TEXT, {text});
}

void HostCallback::OnTransferBegin(const TransferEvent& transfer) {
  Raise(CORVANESSH_EVENT_TRANSFER_BEGIN,
        {transfer.direction, transfer.local_file, transfer.remote_file});
}

void HostCallback::OnTransferProgress(const TransferEvent& transfer, const ProgressEvent& progress,
                                      bool& cancel) {
  Raise(CORVANESSH_EVENT_TRANSFER_PROGRESS,
        {transfer.direction, transfer.local_file, transfer.remote_file, progress.byte_count,
         progress.percent, progress.block, &cancel});
}

}  // namespace corvane
