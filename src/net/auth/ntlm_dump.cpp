#include "net/auth/ntlm_dump.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "core/errors.h"
#include "core/hex.h"
#include "core/str_cat.h"
#include "core/wide_text.h"
#include "net/auth/ntlm_message.h"

namespace corvane {
namespace {

enum class FieldForm { kPlain, kUtf16, kHex };

FieldForm FormOfNames(std::uint64_t flags) {
  return (flags & NTLMSSP_NEGOTIATE_UNICODE) != 0 ? FieldForm::kUtf16 : FieldForm::kPlain;
}

Str FieldText(ByteView value, FieldForm form) {
  if (form == FieldForm::kHex) return ToHex(value);
  if (form == FieldForm::kPlain) return Str(value.text());
  WideStr wide;
  for (ByteReader reader(value); reader.rest().size() >= sizeof(char16_t);) {
    wide.Append(1, static_cast<char16_t>(ByteBufReadUintLE(reader, sizeof(char16_t))));
  }
  Str text;
  IgnoreError(StrFromWide(text, wide, kUtf8CodePage));
  return text;
}

Str AvIdText(std::uint16_t id) {
  static constexpr std::pair<std::uint16_t, const char*> kNamed[] = {
      {1, "1 (Server name)"},     {2, "2 (Domain name)"}, {3, "3 (DNS server name)"},
      {4, "4 (DNS domain name)"}, {7, "7 (Timestamp)"},
  };
  for (const auto& [known, text] : kNamed) {
    if (known == id) return text;
  }
  return StrCat(id);
}

class NtlmDump {
 public:
  NtlmDump(ByteView token, Str& log) : token_(token), reader_(token), log_(log) {}

  void Message();

 private:
  void Negotiate();
  void Challenge();
  void Authenticate();

  bool HeaderHolds(std::size_t count, std::initializer_list<NtlmSecurityBuffer> fields) const;
  void FlagsLine(std::uint64_t flags);
  void VersionLine(ByteView version);
  void FieldLine(std::string_view label, NtlmSecurityBuffer field, FieldForm form);

  ByteView token_;
  ByteReader reader_;
  Str& log_;
};

void NtlmDump::Message() {
  StrAppend(log_, "Found NTLM token:\r\n\tLength: ", token_.size(), "\r\n");
  StrAppend(log_, "\tNTLMSSP Signature: ", ByteBufReadCStr(reader_), "\r\n");
  switch (static_cast<NtlmMessageType>(ByteBufReadUintLE(reader_, 4))) {
    case NtlmMessageType::kNegotiate:
      return Negotiate();
    case NtlmMessageType::kChallenge:
      return Challenge();
    case NtlmMessageType::kAuthenticate:
      return Authenticate();
  }
}

void NtlmDump::Negotiate() {
  log_.Append("\tNTLM Message Type: Negotiate\r\n");
  FlagsLine(ByteBufReadUintLE(reader_, 4));
  const NtlmSecurityBuffer domain = NtlmReadSecurityBuffer(reader_);
  const NtlmSecurityBuffer workstation = NtlmReadSecurityBuffer(reader_);
  if (HeaderHolds(kNtlmVersionSize, {domain, workstation})) VersionLine(reader_.rest());
  FieldLine("Supplied Domain", domain, FieldForm::kPlain);
  FieldLine("Supplied Workstation", workstation, FieldForm::kPlain);
}

void NtlmDump::Challenge() {
  const NtlmChallenge challenge(token_);
  log_.Append("\tNTLM Message Type: Challenge\r\n");
  FlagsLine(challenge.flags);
  FieldLine("Target Name: ", challenge.target_name, FormOfNames(challenge.flags));
  StrAppend(log_, "\tChallenge: ", ToHex(challenge.server_challenge), "\r\n");
  if ((challenge.flags & NTLMSSP_NEGOTIATE_LOCAL_CALL) != 0) {
    StrAppend(log_, "\tReserved: ", ToHex(challenge.reserved), "\r\n");
  }
  if ((challenge.flags & NTLMSSP_NEGOTIATE_VERSION) != 0) VersionLine(challenge.version);

  log_.Append("\tTarget Information: ");
  for (const auto& pair : NtlmReadAvPairs(challenge.target_info.In(token_).value_or(ByteView()))) {
    StrAppend(log_, "Type: ", AvIdText(pair.id), ", Data: ", pair.value.text(), '\t');
  }
  log_.Append("\r\n");
}

void NtlmDump::Authenticate() {
  log_.Append("\tNTLM Message Type: Authenticate\r\n");
  const NtlmSecurityBuffer lm_response = NtlmReadSecurityBuffer(reader_);
  const NtlmSecurityBuffer nt_response = NtlmReadSecurityBuffer(reader_);
  const NtlmSecurityBuffer domain = NtlmReadSecurityBuffer(reader_);
  const NtlmSecurityBuffer user = NtlmReadSecurityBuffer(reader_);
  const NtlmSecurityBuffer workstation = NtlmReadSecurityBuffer(reader_);
  const NtlmSecurityBuffer key = NtlmReadSecurityBuffer(reader_);

  const auto fields = {lm_response, nt_response, domain, user, workstation, key};
  std::uint64_t flags = 0;
  if (HeaderHolds(4, fields)) {
    flags = ByteBufReadUintLE(reader_, 4);
    FlagsLine(flags);
    if (HeaderHolds(kNtlmVersionSize, fields)) VersionLine(reader_.rest());
  }
  FieldLine("Domain Name", domain, FormOfNames(flags));
  FieldLine("User", user, FormOfNames(flags));
  FieldLine("Workstation", workstation, FormOfNames(flags));
  FieldLine("LM/LMv2 Response", lm_response, FieldForm::kHex);
  FieldLine("NTLM/NTLMv2 Response", nt_response, FieldForm::kHex);
  FieldLine("Session Key", key, FieldForm::kHex);
}

// Older headers are shorter, which shows only in where the payload begins.
bool NtlmDump::HeaderHolds(std::size_t count,
                           std::initializer_list<NtlmSecurityBuffer> fields) const {
  const std::size_t end = reader_.position() + count;
  return end <= token_.size() && std::ranges::all_of(fields, [&](const NtlmSecurityBuffer& field) {
           return field.length == 0 || field.offset >= end;
         });
}

void NtlmDump::FlagsLine(std::uint64_t flags) {
  StrAppend(log_, "\tFlags: 0x", Hex(flags), "\r\n");
}

void NtlmDump::VersionLine(ByteView version) {
  if (version.size() < kNtlmVersionSize) return;
  StrAppend(log_, "\tOS Version: Version ", version[0], '.', version[1], " (Build ",
            LoadLittleEndian<std::uint16_t>(&version[2]), "); NTLM Current Revision ",
            version[kNtlmVersionSize - 1], "\r\n");
}

void NtlmDump::FieldLine(std::string_view label, NtlmSecurityBuffer field, FieldForm form) {
  if (field.length == 0) return;
  field.length = std::min(field.length, field.max_length);
  if (const auto value = field.In(token_)) {
    StrAppend(log_, '\t', label, ": ", FieldText(*value, form), "\r\n");
  }
}

}  // namespace

void NtlmTokenDump(ByteView token, Str& log) { NtlmDump(token, log).Message(); }

}  // namespace corvane
