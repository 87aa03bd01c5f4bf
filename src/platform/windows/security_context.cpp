#include "platform/security_context.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "platform/windows/sspi_api.h"

namespace corvane::platform {
namespace {

void SetField(unsigned char*& field, ULONG& length, const char* text) {
  length = static_cast<ULONG>(std::strlen(text));
  field = length != 0 ? reinterpret_cast<unsigned char*>(const_cast<char*>(text)) : nullptr;
}

// Gives `value` a name that the package has allocated, and frees that.
void TakeName(const char* name, std::string& value) {
  const ContextBuffer owner(name);
  value = name != nullptr ? name : "";
}

SecurityStatus QueryUserName(const SecurityContext& context, std::string& value) {
  SecPkgContext_NamesA names{};
  const SecurityStatus status = QueryAttribute(context, SECPKG_ATTR_NAMES, &names);
  if (status >= 0) TakeName(names.sUserName, value);
  return status;
}

SecurityStatus QueryNativeClientName(const SecurityContext& context, std::string& value) {
  SecPkgContext_NativeNamesA names{};
  const SecurityStatus status = QueryAttribute(context, SECPKG_ATTR_NATIVE_NAMES, &names);
  if (status < 0) return status;
  const ContextBuffer server_name(names.sServerName);
  TakeName(names.sClientName, value);
  return status;
}

SecurityStatus QueryEndpointBindings(const SecurityContext& context, std::string& value) {
  SecPkgContext_Bindings bindings{};
  const SecurityStatus status = QueryAttribute(context, SECPKG_ATTR_ENDPOINT_BINDINGS, &bindings);
  if (status < 0) return status;
  const ContextBuffer owner(bindings.Bindings);
  value.assign(owner.as<const char*>(), bindings.BindingsLength);
  return status;
}

void FreeNetApiBuffer(NativeHandle buffer) noexcept {
  NetApiFunctionTable().free_buffer(reinterpret_cast<void*>(buffer));
}

}  // namespace

void FreeSecurityCredentials(SecurityHandle handle) noexcept {
  SecHandle credentials = ToSystem(handle);
  CallSspi(SspiFunctionTable().FreeCredentialsHandle, &credentials);
}

void DeleteSecurityContextHandle(SecurityHandle handle) noexcept {
  SecHandle context = ToSystem(handle);
  CallSspi(SspiFunctionTable().DeleteSecurityContext, &context);
}

SecurityStatus AcquireSecurityCredentials(const char* package, SecurityRole role,
                                          const std::optional<SecurityIdentity>& identity,
                                          SecurityCredentials& credentials) {
  SEC_WINNT_AUTH_IDENTITY_A fields{.Flags = SEC_WINNT_AUTH_IDENTITY_ANSI};
  if (identity) {
    SetField(fields.User, fields.UserLength, identity->user);
    SetField(fields.Domain, fields.DomainLength, identity->domain);
    SetField(fields.Password, fields.PasswordLength, identity->password);
  }
  return AcquireCredentialsWith(package, role, identity ? &fields : nullptr, credentials);
}

SecurityStatus StepSecurityContext(const SecurityCredentials& credentials, SecurityContext& context,
                                   const SecurityLeg& leg, std::span<std::uint8_t> token,
                                   std::size_t& size) {
  SecBuffer inputs[] = {BufferOf(SECBUFFER_TOKEN, leg.input.value_or(token.first(0))),
                        BufferOf(SECBUFFER_CHANNEL_BINDINGS, leg.channel_bindings)};
  SecBufferDesc input_list{SECBUFFER_VERSION, leg.channel_bindings.empty() ? 1U : 2U, inputs};
  SecBufferDesc* const input = leg.input ? &input_list : nullptr;
  SecBuffer output = BufferOf(SECBUFFER_TOKEN, token);
  SecBufferDesc output_list{SECBUFFER_VERSION, 1, &output};

  SecHandle owner = ToSystem(credentials.get());
  SecHandle handle = ToSystem(context.get());
  SecHandle* const existing = context ? &handle : nullptr;
  const auto representation = static_cast<ULONG>(leg.representation);
  ULONG granted = 0;
  TimeStamp expiry{};
  const SecurityStatus status =
      leg.role == SecurityRole::kServer
          ? CallSspi(SspiFunctionTable().AcceptSecurityContext, &owner, existing, input,
                     leg.requests, representation, &handle, &output_list, &granted, &expiry)
          : CallSspi(SspiFunctionTable().InitializeSecurityContextA, &owner, existing,
                     const_cast<char*>(leg.target), leg.requests, 0, representation, input, 0,
                     &handle, &output_list, &granted, &expiry);
  if (status >= 0) context.in_out() = FromSystem(handle);
  size = output.cbBuffer;
  return status;
}

SecurityStatus SignWithSecurityContext(const SecurityContext& context,
                                       std::span<const std::uint8_t> data,
                                       std::span<std::uint8_t> signature, std::size_t& size) {
  // A package may write to a data buffer.
  const std::vector<std::uint8_t> copy(data.begin(), data.end());
  SecBuffer buffers[] = {BufferOf(SECBUFFER_DATA, copy), BufferOf(SECBUFFER_TOKEN, signature)};
  SecBufferDesc list{SECBUFFER_VERSION, std::size(buffers), buffers};
  SecHandle handle = ToSystem(context.get());
  const SecurityStatus status = CallSspi(SspiFunctionTable().MakeSignature, &handle, 0, &list, 0);
  size = buffers[1].cbBuffer;
  return status;
}

SecurityStatus QuerySecurityContext(const SecurityContext& context, ContextAttribute attribute,
                                    std::string& value) {
  switch (attribute) {
    case ContextAttribute::kUserName:
      return QueryUserName(context, value);
    case ContextAttribute::kNativeClientName:
      return QueryNativeClientName(context, value);
    default:
      return QueryEndpointBindings(context, value);
  }
}

std::string SecurityStatusText(SecurityStatus status) {
  constexpr DWORD kFlags =
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS;
  char text[1024];
  return {text, FormatMessageA(kFlags, nullptr, status, 0, text, std::size(text), nullptr)};
}

std::uint32_t QueryDnsDomainName(const char* domain, std::string& dns_name) {
  const NetApi& api = NetApiFunctionTable();
  if (api.get_dc_name == nullptr || api.free_buffer == nullptr) return ERROR_PROC_NOT_FOUND;
  DOMAIN_CONTROLLER_INFOA* info = nullptr;
  const DWORD error = api.get_dc_name(nullptr, domain, nullptr, nullptr, DS_RETURN_DNS_NAME, &info);
  if (error != ERROR_SUCCESS) return error;
  const UniqueHandle<FreeNetApiBuffer> owner(info);
  dns_name = info->DomainName != nullptr ? info->DomainName : "";
  return ERROR_SUCCESS;
}

}  // namespace corvane::platform
