#pragma once

#include <cstdint>
#include <utility>

#include "platform/system.h"

namespace corvane::platform {

// Any handle or opaque pointer of the operating system.
using NativeHandle = std::uintptr_t;

// Owns one handle and gives it to `Close` in the end; `kNone` stands for no handle. Closing keeps
// the thread's last error, so a failure can still be reported after its clean-up has run.
template <void (*Close)(NativeHandle) noexcept, NativeHandle kNone = 0>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(NativeHandle handle) : handle_(handle) {}
  explicit UniqueHandle(const void* handle) : handle_(reinterpret_cast<NativeHandle>(handle)) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~UniqueHandle() { reset(); }

  explicit operator bool() const { return handle_ != kNone; }
  NativeHandle get() const { return handle_; }

  // The handle as the pointer type that the system knows it by.
  template <typename Pointer>
  Pointer as() const {
    return reinterpret_cast<Pointer>(handle_);
  }

  [[nodiscard]] NativeHandle release() noexcept { return std::exchange(handle_, kNone); }

  void reset(NativeHandle handle = kNone) noexcept {
    const NativeHandle old = std::exchange(handle_, handle);
    if (old == kNone) return;
    const std::uint32_t error = LastSystemError();
    Close(old);
    SetLastSystemError(error);
  }

 private:
  NativeHandle handle_ = kNone;
};

}  // namespace corvane::platform
