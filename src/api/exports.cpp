#include <mutex>
#include <new>

#include "api/sftp_component.h"
#include "corvanessh/sftp.h"
#include "platform/process.h"

using corvane::kOk;
using corvane::SftpComponent;

namespace {

// A null object is what a failed Create leaves the host with.
constexpr std::int32_t kNoObject = corvane::kOutOfMemory;

std::mutex create_lock;

SftpComponent& ComponentOf(CorvaneSSH_SFTP* object) {
  return *reinterpret_cast<SftpComponent*>(object);
}

}  // namespace

std::int32_t CorvaneSSH_SFTP_StaticInit(void* module_instance) {
  corvane::platform::SocketStaticInit(module_instance);
  return kOk;
}

std::int32_t CorvaneSSH_SFTP_StaticDestroy() {
  corvane::platform::SocketStaticCleanup();
  return kOk;
}

CorvaneSSH_SFTP* CorvaneSSH_SFTP_Create(CorvaneSSH_SFTP_EventCallback callback, void* user_data,
                                        void* /*reserved*/) try {
  const std::lock_guard lock(create_lock);
  return reinterpret_cast<CorvaneSSH_SFTP*>(new SftpComponent(callback, user_data));
} catch (const std::bad_alloc&) {
  return nullptr;
}

std::int32_t CorvaneSSH_SFTP_Destroy(CorvaneSSH_SFTP* object) {
  if (object != nullptr) ComponentOf(object).Destroy();
  return kOk;
}

std::intptr_t CorvaneSSH_SFTP_Get(CorvaneSSH_SFTP* object, std::int32_t property_id,
                                  std::intptr_t index, std::int32_t* length) {
  if (object == nullptr) return 0;
  return ComponentOf(object).GetProperty(property_id, static_cast<std::int32_t>(index), length);
}

std::int32_t CorvaneSSH_SFTP_Set(CorvaneSSH_SFTP* object, std::int32_t property_id,
                                 std::intptr_t /*index*/, std::intptr_t value,
                                 std::int32_t length) {
  if (object == nullptr) return kNoObject;
  return ComponentOf(object).SetProperty(property_id, value, length);
}

std::int32_t CorvaneSSH_SFTP_Do(CorvaneSSH_SFTP* object, std::int32_t method_id,
                                std::int32_t /*param_count*/, std::int64_t* params,
                                std::int32_t* param_lengths) {
  if (object == nullptr) return kNoObject;
  return ComponentOf(object).DoMethod(method_id, params, param_lengths);
}

std::int32_t CorvaneSSH_SFTP_CheckIndex(CorvaneSSH_SFTP* object, std::int32_t property_id,
                                        std::int32_t index) {
  if (object == nullptr) return kNoObject;
  return ComponentOf(object).CheckIndex(property_id, index);
}

const char* CorvaneSSH_SFTP_GetLastError(CorvaneSSH_SFTP* object) {
  return object != nullptr ? ComponentOf(object).core().error_text().c_str() : nullptr;
}

std::int32_t CorvaneSSH_SFTP_GetLastErrorCode(CorvaneSSH_SFTP* object) {
  return object != nullptr ? ComponentOf(object).core().error_code() : kNoObject;
}
