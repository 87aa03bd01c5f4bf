#pragma once

#include <array>
#include <cstdint>

#include "api/host_callback.h"
#include "api/methods.h"
#include "api/properties.h"
#include "sftp/sftp_client.h"

namespace corvane {

// The object that the host holds: the class chain, the way back to the host's callback, and the
// storage behind the pointers that the host is given. It translates between the C interface's ids,
// forms and slots and the tables of properties and methods.
class SftpComponent final : private HostCallback {
 public:
  SftpComponent(CorvaneSSH_SFTP_EventCallback callback, void* user_data);

  // Deletes the object: at once, or when the calls that are running on it have returned.
  void Destroy() noexcept { core_.Abandon(); }

  std::intptr_t GetProperty(std::int32_t id, std::int32_t index, std::int32_t* length) noexcept;
  int SetProperty(std::int32_t id, std::int64_t slot, std::int32_t length) noexcept;
  int DoMethod(std::int32_t id, std::int64_t* slots, std::int32_t* lengths) noexcept;
  int CheckIndex(std::int32_t id, std::int32_t index) const noexcept;

  const SftpClient& core() const { return core_; }

 private:
  // What one property or method has last handed to the host.
  struct Returned {
    std::int64_t number = 0;
    SmallStr narrow;
    WideStr wide;
  };

  ~SftpComponent() override = default;
  void OnUnused() noexcept override { delete this; }

  std::int64_t ReadProperty(const Property& property, bool wide, std::int32_t index,
                            std::int32_t* length);
  [[nodiscard]] int RunMethod(const Method& method, bool wide, std::int64_t* slots,
                              std::int32_t* lengths);
  [[nodiscard]] int ReadArgument(ValueType type, bool wide, std::int64_t slot, std::int32_t* length,
                                 Value& argument) const;
  [[nodiscard]] int ReturnResult(const Method& method, bool wide, const Str& result,
                                 std::int64_t* slots, std::int32_t* lengths);
  int StoreOutcome(int code);

  SftpClient core_;
  std::array<Returned, kLastPropertyId + 1> property_values_;
  std::array<Returned, kLastMethodId + 1> method_results_;
};

}  // namespace corvane
