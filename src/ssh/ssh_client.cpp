#include "ssh/ssh_client.h"

#include "core/setting.h"
#include "core/str_list.h"
#include "core/text.h"
#include "ssh/channel_request_codec.h"
#include "ssh/host_key/host_certificate.h"

namespace corvane {

int SshClient::Config(const ConfigItem& item, Str& answer) {
  const Setting settings[] = {
      FlagSetting("AcceptAnyServerCert", trust_.accept_any),
      FlagSetting("SSHAcceptAnyServerHostKey", trust_.accept_any),
      TextSetting("SSHAcceptServerHostKeyFingerPrint", trust_.fingerprint),
      TextSetting("SSHAcceptServerCAKey", trust_.ca_key).SetBy([&](std::string_view key) {
        return SetAcceptServerCAKey(key);
      }),

      QuerySetting("AuthModeList", [&] { return StrListJoinComma(auth_.mode_list); })
          .SetBy([&](std::string_view list) { auth_.mode_list = StrListSplitComma(list); }),
      FlagSetting("UseNone", auth_.use_none),
      FlagSetting("DoNotRepeatAuthMethods", auth_.do_not_repeat_methods),
      TextSetting("PasswordPrompt", auth_.password_prompt),
      TextSetting("SSHPubKeyAuthSigAlgorithms", auth_.signature_algorithms),
      TextSetting("SignedSSHCert", auth_.signed_certificate),
      NumberSetting("AllowRejectedSignature", auth_.allow_rejected_signature),
      QuerySetting("GSSAPIMechanisms", [&] { return static_cast<int>(auth_.gssapi_mechanisms); })
          .SetBy([&](int value) { auth_.gssapi_mechanisms = GssApiMechanisms{value}; }),
      TextSetting("KerberosRealm", auth_.kerberos_realm),
      TextSetting("KerberosSPN", auth_.kerberos_spn),
      FlagSetting("KerberosDelegation", auth_.kerberos_delegation),

      NumberSetting("AutoReconnect", reconnection_.mode),
      NumberSetting("MaxRetryCount", reconnection_.max_attempts),
      NumberSetting("RetryInterval", reconnection_.interval_seconds),
  };
  if (const Setting* row = FindSetting(settings, item)) return row->Apply(item, answer);
  return SshTransport::Config(item, answer);
}

void SshClient::Reset() {
  reconnection_.Disarm();
  SshTransport::Reset();
  static_cast<Credentials&>(auth_) = {};
  client_key_.ResetSelection();
  trust_.trusted_key.ResetSelection();
}

// The server shows its certificate only if the client prefers that to the bare key.
int SshClient::SetAcceptServerCAKey(std::string_view key) {
  trust_.ca_key = key;
  StrList names;
  if (!key.empty()) StrListAdd(names, kRsaCertificateAlgorithm);
  for (const SmallStr& name : StrListSplitComma(settings().public_key_algorithms)) {
    if (StrTrim(name) != kRsaCertificateAlgorithm) StrListAdd(names, StrTrim(name));
  }
  return SetPublicKeyAlgorithms(StrListJoinComma(names));
}

int SshClient::SetTrustedHostKey(ByteView encoded) {
  return ResultOf(trust_.trusted_key, trust_.trusted_key.SetEncoded(encoded));
}

int SshClient::SetClientKeyEncoded(ByteView encoded) {
  return ResultOf(client_key_, PreparedClientKey().SetEncoded(encoded));
}

int SshClient::SetClientKeyStore(ByteView source) {
  return ResultOf(client_key_, PreparedClientKey().SetStore(source));
}

int SshClient::SetClientKeySubject(std::string_view subject) {
  return ResultOf(client_key_, PreparedClientKey().SelectSubject(subject));
}

// Who will sign with a DSA key has to be known when the key is loaded.
CertHandler& SshClient::PreparedClientKey() {
  client_key_.set_own_dsa(use_platform_dsa_provider() ? OwnDsa::kOff : OwnDsa::kOn);
  return client_key_;
}

int SshClient::ResultOf(const CertHandler& handler, int code) {
  return code == kOk ? kOk : Fail(code, handler.error_text());
}

int SshClient::ResultOf(const ErrorText& words, int code) {
  return code == kOk ? kOk : Fail(code, words.text());
}

// A failure has the codec's words, or none, never those of an earlier failure.
int SshClient::SetChannelRequestField(ByteView payload, std::string_view type,
                                      std::string_view value, Str& result) {
  StartTimeout();
  ErrorText codec;
  return ResultOf(codec, AppendRequestField(payload, type, value, result, codec));
}

int SshClient::GetChannelRequestField(ByteView payload, std::string_view name, Str& result) {
  StartTimeout();
  ErrorText codec;
  return ResultOf(codec, ReadRequestField(payload, name, result, codec));
}

}  // namespace corvane
