#include "platform/tls_channel.h"

#include <algorithm>

#include "platform/windows/sspi_api.h"

// It needs windows.h before it.
#include <schannel.h>

namespace corvane::platform {
namespace {

constexpr ULONG kRequests = ISC_REQ_REPLAY_DETECT | ISC_REQ_SEQUENCE_DETECT |
                            ISC_REQ_CONFIDENTIALITY | ISC_REQ_ALLOCATE_MEMORY |
                            ISC_REQ_EXTENDED_ERROR | ISC_REQ_STREAM;

SecBufferDesc ListOf(std::span<SecBuffer> buffers) {
  return {SECBUFFER_VERSION, static_cast<ULONG>(buffers.size()), buffers.data()};
}

// The first of the buffers that has this type and is not empty, or an empty one.
SecBuffer FindBuffer(std::span<const SecBuffer> buffers, ULONG type) {
  const auto found = std::ranges::find_if(buffers, [type](const SecBuffer& buffer) {
    return buffer.BufferType == type && buffer.cbBuffer != 0;
  });
  return found != buffers.end() ? *found : SecBuffer{};
}

std::span<const std::uint8_t> BytesOf(const SecBuffer& buffer) {
  if (buffer.pvBuffer == nullptr) return {};
  return {static_cast<const std::uint8_t*>(buffer.pvBuffer), buffer.cbBuffer};
}

TlsLeg Initialize(const SecurityCredentials& credentials, SecurityContext& context,
                  const char* target, std::span<SecBuffer> inputs) {
  SecBufferDesc input_list = ListOf(inputs);
  SecBuffer output{.BufferType = SECBUFFER_TOKEN};
  SecBufferDesc output_list = ListOf({&output, 1});
  SecHandle owner = ToSystem(credentials.get());
  SecHandle handle = ToSystem(context.get());
  ULONG granted = 0;
  TimeStamp expiry{};
  const SecurityStatus status =
      CallSspi(SspiFunctionTable().InitializeSecurityContextA, &owner, context ? &handle : nullptr,
               const_cast<char*>(target), kRequests, 0, SECURITY_NATIVE_DREP,
               inputs.empty() ? nullptr : &input_list, 0, &handle, &output_list, &granted, &expiry);
  if (status >= 0) context.in_out() = FromSystem(handle);

  const ContextBuffer token_owner(output.pvBuffer);
  const auto token = BytesOf(output);
  return {.status = status,
          .token = {token.begin(), token.end()},
          .unused = FindBuffer(inputs, SECBUFFER_EXTRA).cbBuffer,
          .tells_peer = (granted & ISC_RET_EXTENDED_ERROR) != 0};
}

template <typename Token>
TlsLeg Control(const SecurityCredentials& credentials, SecurityContext& context, Token token,
               std::span<SecBuffer> inputs) {
  SecBuffer buffer{sizeof(token), SECBUFFER_TOKEN, &token};
  SecBufferDesc list = ListOf({&buffer, 1});
  SecHandle handle = ToSystem(context.get());
  const SecurityStatus status = CallSspi(SspiFunctionTable().ApplyControlToken, &handle, &list);
  return status < 0 ? TlsLeg{.status = status} : Initialize(credentials, context, nullptr, inputs);
}

}  // namespace

SecurityStatus AcquireTlsCredentials(const TlsCredentialRequest& request,
                                     SecurityCredentials& credentials) {
  const bool is_client = request.role == SecurityRole::kClient;
  std::vector<ALG_ID> algorithms(request.algorithms.begin(), request.algorithms.end());
  PCCERT_CONTEXT certificate = nullptr;

  SCHANNEL_CRED fields{.dwVersion = SCHANNEL_CRED_VERSION};
  if (request.certificate != nullptr) {
    certificate = reinterpret_cast<PCCERT_CONTEXT>(request.certificate->handle());
    fields.cCreds = 1;
    fields.paCred = &certificate;
  }
  fields.cSupportedAlgs = static_cast<DWORD>(algorithms.size());
  fields.palgSupportedAlgs = algorithms.empty() ? nullptr : algorithms.data();
  fields.grbitEnabledProtocols = request.enabled_protocols;
  fields.dwMinimumCipherStrength = request.minimum_cipher_strength;
  fields.dwFlags =
      (request.use_default_credentials ? SCH_CRED_USE_DEFAULT_CREDS : SCH_CRED_NO_DEFAULT_CREDS) |
      (is_client ? SCH_CRED_MANUAL_CRED_VALIDATION : 0);
  return AcquireCredentialsWith(request.provider, request.role, &fields, credentials);
}

TlsLeg BeginTlsHandshake(const SecurityCredentials& credentials, SecurityContext& context,
                         const char* target, std::span<const std::uint8_t> alpn) {
  SecBuffer input = BufferOf(SECBUFFER_APPLICATION_PROTOCOLS, alpn);
  return Initialize(credentials, context, target, {&input, alpn.empty() ? 0U : 1U});
}

TlsLeg ContinueTlsHandshake(const SecurityCredentials& credentials, SecurityContext& context,
                            std::span<std::uint8_t> input) {
  SecBuffer inputs[] = {BufferOf(SECBUFFER_TOKEN, input), {}};
  return Initialize(credentials, context, nullptr, inputs);
}

TlsLeg MakeTlsCloseNotify(const SecurityCredentials& credentials, SecurityContext& context) {
  return Control(credentials, context, DWORD{SCHANNEL_SHUTDOWN}, {});
}

TlsLeg MakeTlsAlert(const SecurityCredentials& credentials, SecurityContext& context,
                    TlsAlert alert) {
  const SCHANNEL_ALERT_TOKEN token{SCHANNEL_ALERT, alert.level, alert.description};
  SecBuffer empty[1] = {};
  return Control(credentials, context, token, empty);
}

SecurityStatus QueryTlsStreamSizes(const SecurityContext& context, TlsStreamSizes& sizes) {
  SecPkgContext_StreamSizes answer{};
  const SecurityStatus status = QueryAttribute(context, SECPKG_ATTR_STREAM_SIZES, &answer);
  sizes = {answer.cbHeader, answer.cbMaximumMessage, answer.cbTrailer};
  return status;
}

SecurityStatus QueryTlsConnectionInfo(const SecurityContext& context, TlsConnectionInfo& info) {
  SecPkgContext_ConnectionInfo answer{};
  const SecurityStatus status = QueryAttribute(context, SECPKG_ATTR_CONNECTION_INFO, &answer);
  info = {answer.dwProtocol,     answer.aiCipher, answer.dwCipherStrength, answer.aiHash,
          answer.dwHashStrength, answer.aiExch,   answer.dwExchStrength};
  return status;
}

SecurityStatus QueryTlsServerCertificate(const SecurityContext& context, Certificate& certificate) {
  PCCERT_CONTEXT answer = nullptr;
  const SecurityStatus status =
      QueryAttribute(context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, static_cast<void*>(&answer));
  certificate = Certificate(status == kSecurityOk ? answer : nullptr);
  return status;
}

SecurityStatus EncryptTlsRecord(const SecurityContext& context, const TlsStreamSizes& sizes,
                                std::span<std::uint8_t> record, std::size_t& size) {
  const auto data = record.subspan(sizes.header, record.size() - sizes.header - sizes.trailer);
  SecBuffer buffers[] = {BufferOf(SECBUFFER_STREAM_HEADER, record.first(sizes.header)),
                         BufferOf(SECBUFFER_DATA, data),
                         BufferOf(SECBUFFER_STREAM_TRAILER, record.last(sizes.trailer)),
                         {}};
  SecBufferDesc list = ListOf(buffers);
  SecHandle handle = ToSystem(context.get());
  const SecurityStatus status = CallSspi(SspiFunctionTable().EncryptMessage, &handle, 0, &list, 0);
  size = std::size_t{buffers[0].cbBuffer} + buffers[1].cbBuffer + buffers[2].cbBuffer;
  return status;
}

TlsDecrypted DecryptTlsRecord(const SecurityContext& context, std::span<std::uint8_t> input) {
  SecBuffer buffers[] = {BufferOf(SECBUFFER_DATA, input), {}, {}, {}};
  SecBufferDesc list = ListOf(buffers);
  SecHandle handle = ToSystem(context.get());
  const SecurityStatus status =
      CallSspi(SspiFunctionTable().DecryptMessage, &handle, &list, 0, nullptr);
  const auto results = std::span(buffers).subspan(1);
  return {.status = status,
          .plaintext = BytesOf(FindBuffer(results, SECBUFFER_DATA)),
          .unused = FindBuffer(results, SECBUFFER_EXTRA).cbBuffer};
}

}  // namespace corvane::platform
