#include "platform/windows/sspi_api.h"

#include "platform/windows/system_library.h"

namespace corvane::platform {
namespace {

SystemLibrary secur32;
SecurityFunctionTableA sspi;

SystemLibrary netapi32;
NetApi net_api;

void LoadSecur32() {
  secur32 = SystemLibrary(L"secur32.dll");
  INIT_SECURITY_INTERFACE_A init = nullptr;
  secur32.Bind(init, "InitSecurityInterfaceA");
  if (const SecurityFunctionTableA* table = init != nullptr ? init() : nullptr) sspi = *table;
}

void LoadNetapi32() {
  netapi32 = SystemLibrary(L"netapi32.dll");
  netapi32.Bind(net_api.get_dc_name, "DsGetDcNameA");
  netapi32.Bind(net_api.free_buffer, "NetApiBufferFree");
}

}  // namespace

const SecurityFunctionTableA& SspiFunctionTable() { return sspi; }

const NetApi& NetApiFunctionTable() { return net_api; }

void LoadSecurityLibraries() {
  if (!secur32) LoadSecur32();
  if (!netapi32) LoadNetapi32();
}

void FreeSecurityLibraries() {
  sspi = {};
  secur32 = {};
  net_api = {};
  netapi32 = {};
}

SecurityStatus AcquireCredentialsWith(const char* package, SecurityRole role, void* data,
                                      SecurityCredentials& credentials) {
  const ULONG use = role == SecurityRole::kServer ? SECPKG_CRED_INBOUND : SECPKG_CRED_OUTBOUND;
  SecHandle handle{};
  TimeStamp expiry{};
  const SecurityStatus status =
      CallSspi(SspiFunctionTable().AcquireCredentialsHandleA, nullptr, const_cast<char*>(package),
               use, nullptr, data, nullptr, nullptr, &handle, &expiry);
  if (status >= 0) credentials.in_out() = FromSystem(handle);
  return status;
}

SecurityStatus QueryAttribute(const SecurityContext& context, ULONG attribute, void* answer) {
  SecHandle handle = ToSystem(context.get());
  return CallSspi(SspiFunctionTable().QueryContextAttributesA, &handle, attribute, answer);
}

void FreeContextBufferHandle(NativeHandle buffer) noexcept {
  CallSspi(sspi.FreeContextBuffer, reinterpret_cast<void*>(buffer));
}

}  // namespace corvane::platform
