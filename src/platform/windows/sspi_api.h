#pragma once

#include <windows.h>

// They need windows.h before them.
#define SECURITY_WIN32
#include <dsgetdc.h>
#include <lm.h>
#include <sspi.h>

#include <bit>

#include "platform/security_context.h"

namespace corvane::platform {

// Only the start and the stop of the process write the tables, so they are read without a lock.
// The entries of a missing library are null.

const SecurityFunctionTableA& SspiFunctionTable();

struct NetApi {
  decltype(&::DsGetDcNameA) get_dc_name = nullptr;
  decltype(&::NetApiBufferFree) free_buffer = nullptr;
};

const NetApi& NetApiFunctionTable();

// Does nothing for a library that is loaded already.
void LoadSecurityLibraries();
void FreeSecurityLibraries();

// As in CallSspi(SspiFunctionTable().MakeSignature, &context, ...).
template <typename... Parameters, typename... Arguments>
SecurityStatus CallSspi(SECURITY_STATUS (*entry)(Parameters...), Arguments... arguments) {
  return entry != nullptr ? entry(arguments...) : kSecurityEntryMissing;
}

inline SecHandle ToSystem(SecurityHandle handle) { return std::bit_cast<SecHandle>(handle); }
inline SecurityHandle FromSystem(SecHandle handle) { return std::bit_cast<SecurityHandle>(handle); }

// The interface has no const, even where it only reads.
inline SecBuffer BufferOf(ULONG type, std::span<const std::uint8_t> bytes) {
  return {static_cast<ULONG>(bytes.size()), type, const_cast<std::uint8_t*>(bytes.data())};
}

// `data` is the record that the package defines for this, or null.
SecurityStatus AcquireCredentialsWith(const char* package, SecurityRole role, void* data,
                                      SecurityCredentials& credentials);
SecurityStatus QueryAttribute(const SecurityContext& context, ULONG attribute, void* answer);

void FreeContextBufferHandle(NativeHandle buffer) noexcept;

// Memory that a package has allocated for its caller.
using ContextBuffer = UniqueHandle<FreeContextBufferHandle>;

}  // namespace corvane::platform
