#pragma once

#include <type_traits>
#include <utility>

namespace corvane {

// Gives a variable a value until the scope ends, however it ends, and then its old one.
template <typename T>
class [[nodiscard]] ScopedValue {
 public:
  ScopedValue(T& variable, std::type_identity_t<T> value)
      : variable_(variable), old_(std::exchange(variable, std::move(value))) {}
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
  ~ScopedValue() { variable_ = std::move(old_); }

 private:
  T& variable_;
  T old_;
};

// Runs a clean-up when the scope ends, however it ends. The clean-up must not throw, so it must
// not allocate or raise an event.
template <typename CleanUp>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(CleanUp clean_up) : clean_up_(std::move(clean_up)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() { clean_up_(); }

 private:
  CleanUp clean_up_;
};

}  // namespace corvane
