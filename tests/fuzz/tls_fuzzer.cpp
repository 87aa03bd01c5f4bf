// The input is a flight of TLS records, from either side.

#include "fuzz/fuzzer.h"
#include "net/tls/algorithm_ids.h"
#include "net/tls/messages.h"
#include "net/tls/status_texts.h"

namespace corvane::test {
namespace {

void ReadRecords(ByteView records) {
  const std::size_t first = FirstRecordSize(records);
  Require(first <= records.size() && (first > 0 || records.empty()),
          "a reader of records moves on");

  TlsClientHelloText(records);
  if (const std::optional<ServerHello> hello = ParseServerHello(records))
    TlsServerHelloText(*hello);
  const ByteView certificate = FindServerCertificate(records);
  Require(records.text().find(certificate.text()) != std::string_view::npos,
          "the certificate is one of the records' own");

  // The settings that are lists.
  BuildAlpnBuffer(records.text());
  ParseAlgorithmList(records.text());
}

}  // namespace
}  // namespace corvane::test

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::test::ReadRecords({data, size});
  return 0;
}
