#include "api/methods.h"

#include <algorithm>

#include "core/code_of_call.h"
#include "core/hex.h"
#include "core/table.h"

namespace corvane {
namespace {

using enum ValueType;
using Client = SftpClient;

// Passes the arguments at these positions to an operation of the client.
template <auto kOperation, std::size_t... kPositions>
int Forward(MethodCall& call) {
  return CodeOfCall(kOperation, call.client, call.arguments[kPositions]...);
}

// The same for one that takes the place for its result last.
template <auto kOperation, std::size_t... kPositions>
int ForwardForResult(MethodCall& call) {
  return CodeOfCall(kOperation, call.client, call.arguments[kPositions]..., call.result);
}

int ApplySetting(MethodCall& call) {
  const char* answer = "";
  const int code = call.client.ConfigCall(call.arguments[0], answer);
  call.result = answer;
  return code;
}

int HexToBytes(MethodCall& call) {
  StrAppendFromHex(call.result, call.arguments[0]);
  return kOk;
}

int BytesToHex(MethodCall& call) {
  StrAppendHex(call.result, call.arguments[0]);
  return kOk;
}

int LogOff(MethodCall& call) { return call.client.SetConnected(false); }

constexpr Method kMethods[] = {
    {CORVANESSH_METHOD_APPEND_FILE, Forward<&Client::Append>},
    {CORVANESSH_METHOD_APPLY_SETTING, ApplySetting, {kText}, kText},
    {CORVANESSH_METHOD_HEX_TO_BYTES, HexToBytes, {kText}, kBytes},
    {CORVANESSH_METHOD_REMOVE_FILE, Forward<&Client::RemoveFile, 0>, {kText}},
    {CORVANESSH_METHOD_SERVICE_EVENTS, Forward<&Client::ServiceEvents>},
    {CORVANESSH_METHOD_DOWNLOAD_FILE, Forward<&Client::Download>},
    {CORVANESSH_METHOD_BYTES_TO_HEX, BytesToHex, {kBytes}, kText},
    {CORVANESSH_METHOD_READ_REQUEST_FIELD,
     ForwardForResult<&Client::GetChannelRequestField, 0, 1>,
     {kBytes, kText},
     kText},
    {CORVANESSH_METHOD_READ_REQUEST_FIELD_BYTES,
     ForwardForResult<&Client::GetChannelRequestField, 0, 1>,
     {kBytes, kText},
     kBytes},
    {CORVANESSH_METHOD_ABORT, Forward<&Client::InterruptOperation>},
    {CORVANESSH_METHOD_LIST_REMOTE_DIR, Forward<&Client::ListRemoteDir>},
    {CORVANESSH_METHOD_CREATE_REMOTE_DIR, Forward<&Client::CreateRemoteDir, 0>, {kText}},
    {CORVANESSH_METHOD_ENQUEUE_TRANSFER, Forward<&Client::QueueTransfer, 0, 1>, {kText, kText}},
    {CORVANESSH_METHOD_REMOVE_REMOTE_DIR, Forward<&Client::RemoveRemoteDir, 0>, {kText}},
    {CORVANESSH_METHOD_RENAME_REMOTE, Forward<&Client::RenameRemote, 0>, {kText}},
    {CORVANESSH_METHOD_RESET_SESSION, Forward<&Client::Reset>},
    {CORVANESSH_METHOD_CLEAR_TRANSFER_QUEUE, Forward<&Client::ClearTransferQueue>},
    {CORVANESSH_METHOD_APPEND_REQUEST_FIELD,
     ForwardForResult<&Client::SetChannelRequestField, 0, 1, 2>,
     {kBytes, kText, kText},
     kBytes},
    {CORVANESSH_METHOD_LOG_OFF, LogOff},
    {CORVANESSH_METHOD_LOG_ON, Forward<&Client::ConnectTo, 0, 1>, {kText, kInt}},
    {CORVANESSH_METHOD_STORE_ATTRIBUTES, Forward<&Client::StoreAttributes>},
    {CORVANESSH_METHOD_UPLOAD_FILE, Forward<&Client::Upload>},
};

}  // namespace

std::size_t Method::ParameterCount() const {
  return std::ranges::count_if(parameters, [](const auto& type) { return type.has_value(); });
}

bool Method::NeedsLengths() const {
  return result == kBytes ||
         std::ranges::any_of(parameters, [](auto type) { return type == kBytes; });
}

const Method* FindMethod(std::int32_t id) { return FindRow(kMethods, &Method::id, id); }

}  // namespace corvane
