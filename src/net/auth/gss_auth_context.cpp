#include "net/auth/gss_auth_context.h"

namespace corvane {
namespace {

constexpr std::size_t kTokenRoom = 16384;

}  // namespace

GssAuthContext::GssAuthContext(platform::SecurityRole role) : SspiAuthContext(role) {
  SetPackage("KERBEROS");
}

int GssAuthContext::ProcessToken(Str& token, std::string_view target, ByteView input, bool& more) {
  const Str target_name(target);
  platform::SecurityLeg leg{.role = role(),
                            .target = target_name.c_str(),
                            .requests = platform::kRequestMutualAuth |
                                        platform::kRequestConnection | platform::kRequestIntegrity |
                                        (delegation_ ? platform::kRequestDelegation : 0),
                            .input = input};
  if (role() == platform::SecurityRole::kClient) {
    leg.representation = platform::DataRepresentation::kNetwork;
    if (!has_context()) leg.input.reset();
  }
  return ConsumeToken(token, leg, kTokenRoom, more);
}

}  // namespace corvane
