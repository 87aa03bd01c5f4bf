#include "api/sftp_component.h"

#include "core/wide_text.h"

namespace corvane {
namespace {

constexpr char kVersionText[] = "CORVANESSH_VERSION_16_0_6335";

// An id without the form that was added to it.
struct FormedId {
  std::int32_t id;
  std::int32_t form;
};

FormedId SplitId(std::int32_t id, std::int32_t highest_form) {
  for (std::int32_t form = highest_form; form > 0; form -= CORVANESSH_FORM_WIDE) {
    if (id > form) return {id - form, form};
  }
  return {id, 0};
}

std::int32_t LengthOf(const auto& text) { return static_cast<std::int32_t>(text.size()); }

}  // namespace

SftpComponent::SftpComponent(CorvaneSSH_SFTP_EventCallback callback, void* user_data)
    : HostCallback(core_, callback, user_data) {
  core_.SetEventSink(*this);
  core_.Init();
  SetPropertyDefaults(core_);
}

std::intptr_t SftpComponent::GetProperty(std::int32_t id, std::int32_t index,
                                         std::int32_t* length) noexcept {
  const FormedId asked = SplitId(id, CORVANESSH_FORM_BYTES);
  if (asked.id == CORVANESSH_PROPERTY_VERSION) return ToSlot(kVersionText);
  if (asked.id == CORVANESSH_PROPERTY_CODE_PAGE) return core_.code_page();

  std::int64_t slot = 0;
  const int code = core_.RunGuarded([&] {
    core_.set_error_code(kOk);
    if (const Property* property = FindProperty(asked.id)) {
      slot = ReadProperty(*property, asked.form != 0, index, length);
    }
    return kOk;
  });
  return code == kOk ? slot : 0;
}

std::int64_t SftpComponent::ReadProperty(const Property& property, bool wide, std::int32_t index,
                                         std::int32_t* length) {
  const Value value = property.get(core_, index);
  Returned& returned = property_values_[property.id];
  if (property.type == ValueType::kInt) return static_cast<std::int32_t>(value);
  if (property.type == ValueType::kInt64) {
    returned.number = static_cast<std::int64_t>(value);
    return ToSlot(&returned.number);
  }

  if (CheckIndex(property.id, index) != kOk) core_.set_error_code(kIndexOutOfRange);
  const auto hand_out = [&](const auto& text) {
    if (property.type == ValueType::kBytes && length != nullptr) *length = LengthOf(text);
    return ToSlot(text.c_str());
  };
  const std::string_view content = value;
  if (!wide) return hand_out(returned.narrow = content);
  StrToWideOrEmpty(returned.wide, content, core_.code_page());
  return hand_out(returned.wide);
}

int SftpComponent::CheckIndex(std::int32_t id, std::int32_t index) const noexcept {
  const bool indexed =
      id >= CORVANESSH_PROPERTY_LISTING_LINE && id <= CORVANESSH_PROPERTY_LISTING_IS_DIRECTORY;
  return indexed && !core_.dir_list().Contains(index) ? kBadIndex : kOk;
}

int SftpComponent::SetProperty(std::int32_t id, std::int64_t slot, std::int32_t length) noexcept {
  return core_.RunGuarded([&] {
    const FormedId asked = SplitId(id, CORVANESSH_FORM_BYTES);
    const Property* property = FindProperty(asked.id);
    if (property == nullptr) return kRefused;

    // In the wide form, bytes end with a NUL like a text, and a text that cannot be converted is
    // refused before a read-only property is.
    const bool wide = asked.form == CORVANESSH_FORM_WIDE;
    const bool as_text = wide && property->type == ValueType::kBytes;
    const bool converted = wide && (property->type == ValueType::kText || as_text);
    if (!property->set && !converted) return kRefused;
    Value value;
    RETURN_IF_ERROR(
        ReadArgument(as_text ? ValueType::kText : property->type, wide, slot, &length, value));
    if (!property->set) return kRefused;
    return StoreOutcome(property->set(core_, value));
  });
}

int SftpComponent::DoMethod(std::int32_t id, std::int64_t* slots, std::int32_t* lengths) noexcept {
  return core_.RunGuarded([&] {
    const FormedId asked = SplitId(id, CORVANESSH_FORM_WIDE);
    const Method* method = FindMethod(asked.id);
    if (method == nullptr) return StoreOutcome(kOk);
    if (slots == nullptr && method->NeedsSlots()) return kRefused;
    if (lengths == nullptr && method->NeedsLengths()) return kRefused;
    return RunMethod(*method, asked.form != 0, slots, lengths);
  });
}

int SftpComponent::RunMethod(const Method& method, bool wide, std::int64_t* slots,
                             std::int32_t* lengths) {
  MethodCall call{.client = core_};
  // The host finds a result even when memory runs out on the way.
  if (method.result) RETURN_IF_ERROR(ReturnResult(method, wide, "", slots, lengths));
  for (std::size_t i = 0; i < method.ParameterCount(); ++i) {
    std::int32_t* const length = lengths != nullptr ? &lengths[i] : nullptr;
    RETURN_IF_ERROR(ReadArgument(*method.parameters[i], wide, slots[i], length, call.arguments[i]));
  }
  const int code = method.run(call);
  if (method.result) RETURN_IF_ERROR(ReturnResult(method, wide, call.result, slots, lengths));
  return StoreOutcome(code);
}

// The length is used only for bytes, and afterwards counts them in their narrow form.
int SftpComponent::ReadArgument(ValueType type, bool wide, std::int64_t slot, std::int32_t* length,
                                Value& argument) const {
  if (type == ValueType::kInt) {
    argument = static_cast<std::int32_t>(slot);
  } else if (type == ValueType::kInt64) {
    if (slot == 0) return kRefused;
    argument = *PointerIn<std::int64_t>(slot);
  } else if (!wide) {
    argument = type == ValueType::kText ? TextIn(slot) : UnitsIn(slot, *length);
  } else {
    const auto units =
        type == ValueType::kText ? TextIn<char16_t>(slot) : UnitsIn<char16_t>(slot, *length);
    Str narrow;
    RETURN_IF_ERROR(StrFromWide(narrow, units, core_.code_page()));
    if (type == ValueType::kBytes) *length = LengthOf(narrow);
    argument = narrow;
  }
  return kOk;
}

int SftpComponent::ReturnResult(const Method& method, bool wide, const Str& result,
                                std::int64_t* slots, std::int32_t* lengths) {
  const std::size_t position = method.ParameterCount();
  Returned& returned = method_results_[method.id];
  if (method.result == ValueType::kBytes) lengths[position] = LengthOf(result);

  if (result.empty()) {
    // Empty in either form. The last answer to a query thus outlasts any setting that is applied.
    slots[position] = ToSlot(u"");
  } else if (wide && method.result == ValueType::kText) {
    RETURN_IF_ERROR(StrToWide(returned.wide, result, core_.code_page()));
    slots[position] = ToSlot(returned.wide.c_str());
  } else {
    returned.narrow = result.view();
    slots[position] = ToSlot(returned.narrow.c_str());
  }
  return kOk;
}

int SftpComponent::StoreOutcome(int code) {
  if (core_.error_text().empty()) core_.FillErrorText(code);
  core_.set_error_code(code);
  return code;
}

}  // namespace corvane
