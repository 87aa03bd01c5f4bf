#include "net/tls/record_writer.h"

#include <algorithm>

#include "core/errors.h"

namespace corvane {

bool TlsRecordWriter::QueryStreamSizes() {
  return platform::QueryTlsStreamSizes(shared_.security_context, sizes_) == platform::kSecurityOk &&
         sizes_.max_message > 0;
}

int TlsRecordWriter::Send(ByteView plaintext, std::size_t& accepted, ErrorText& error) {
  accepted = 0;
  RETURN_IF_ERROR(Flush());
  while (accepted < plaintext.size()) {
    const std::size_t count = std::min(plaintext.size() - accepted, sizes_.max_message);
    RETURN_IF_ERROR(Encrypt(plaintext.subspan(accepted, count), error));
    accepted += count;
    RETURN_IF_ERROR(Flush());
  }
  return kOk;
}

// The record is made where it waits, so that nothing can fail once it has its sequence number.
int TlsRecordWriter::Encrypt(ByteView plaintext, ErrorText& error) {
  shared_.link->TracePlaintext(TrafficDirection::kSent, plaintext);
  const std::size_t start = pending_.size();
  const MutableBytes record = pending_.Extend(sizes_.header + plaintext.size() + sizes_.trailer);
  std::ranges::copy(plaintext, record.subspan(sizes_.header).begin());

  std::size_t size = 0;
  const auto status = platform::EncryptTlsRecord(shared_.security_context, sizes_, record, size);
  if (status != platform::kSecurityOk) {
    pending_.Resize(start);
    return error.Fail(kTlsEncryptionFailed, "error encrypting data ", ErrorCodeHex(status), '.');
  }
  pending_.Resize(start + size);
  return kOk;
}

void TlsRecordWriter::SendRecordBytes(ByteView records) {
  pending_.AppendBytes(records);
  IgnoreError(Flush());
}

int TlsRecordWriter::Flush() {
  if (pending_.empty()) return kOk;
  std::size_t sent = 0;
  const int code = shared_.link->SendWireData(pending_, sent);
  pending_.RemovePrefix(sent);
  return code;
}

}  // namespace corvane
