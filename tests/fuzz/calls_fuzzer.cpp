// The input is what a host passes to the exported functions of an object that is not connected, a
// call on each line, with tabs between the fields:
//
//   =ID  VALUE         sets a property and reads it back
//   !ID  ARGUMENT...   runs a method
//   anything else      is a settings item
//
// No file can be opened, no socket made and no name resolved: see the end of this file.

#include <netdb.h>

#include <cerrno>
#include <deque>
#include <string>
#include <vector>

#include "api/methods.h"
#include "api/properties.h"
#include "core/config_item.h"
#include "core/str_list.h"
#include "core/text.h"
#include "e2e/host.h"
#include "fuzz/fuzzer.h"

namespace corvane::test {
namespace {

// Keeps the arguments of one call, in the form that its id asks for.
class Arguments {
 public:
  explicit Arguments(std::string_view line) : fields_(line, "\t"), id_(ParseInt(fields_.Next())) {}

  int id() const { return id_; }
  int plain_id() const { return id_ % CORVANESSH_FORM_WIDE; }

  Param Next(ValueType type) {
    const std::string_view field = fields_.Next();
    if (type == ValueType::kInt) return static_cast<int>(ParseNumber(field));
    if (type == ValueType::kInt64) return {&numbers_.emplace_back(ParseNumber(field)), 0};
    if (id_ / CORVANESSH_FORM_WIDE != 1) return texts_.emplace_back(field);

    // Bytes beyond ASCII spread over all of UTF-16, lone surrogates included.
    std::u16string& wide = wide_texts_.emplace_back();
    for (const std::uint8_t byte : ByteView(field)) wide += byte < 0x80 ? byte : byte * 0x101;
    return {wide.c_str(), wide.size()};
  }

 private:
  Tokenizer fields_;
  int id_;
  std::deque<std::int64_t> numbers_;
  std::deque<std::string> texts_;
  std::deque<std::u16string> wide_texts_;
};

void SetProperty(Host& host, Arguments arguments) {
  const Property* property = FindProperty(arguments.plain_id());
  if (property == nullptr) return;
  host.Set(arguments.id(), arguments.Next(property->type));
  std::int32_t length = 0;
  CorvaneSSH_SFTP_Get(host.object(), arguments.id(), 0, &length);
}

void RunMethod(Host& host, Arguments arguments) {
  const Method* method = FindMethod(arguments.plain_id());
  if (method == nullptr || method->id == CORVANESSH_METHOD_SERVICE_EVENTS) return;  // It sleeps.
  std::vector<Param> params;
  for (const auto& type : method->parameters) {
    if (type) params.push_back(arguments.Next(*type));
  }
  if (host.Do(arguments.id(), params) == CORVANESSH_OK && method->result == ValueType::kBytes) {
    host.result().Bytes(static_cast<int>(params.size()));
  }
}

void ApplyItem(Host& host, const std::string& item) {
  ConfigItemParse(item, /*escapes=*/true);  // A form that no export asks for.
  for (const std::string& text : {item, item.substr(0, item.find('='))}) {
    if (host.Do(CORVANESSH_METHOD_APPLY_SETTING, {text}) == CORVANESSH_OK) host.result().Text(1);
  }
}

void MakeCalls(std::string_view script) {
  Host host;
  for (Tokenizer lines(script, "\n"); !lines.at_end();) {
    const std::string_view line = lines.Next();
    if (line.starts_with('=')) {
      SetProperty(host, Arguments(line.substr(1)));
    } else if (line.starts_with('!')) {
      RunMethod(host, Arguments(line.substr(1)));
    } else {
      ApplyItem(host, std::string(line));
    }
    Require(host.GetInt(CORVANESSH_PROPERTY_ACTION_IDLE) != 0, "a call leaves the object idle");
  }
}

int Deny() {
  errno = EACCES;
  return -1;
}

}  // namespace
}  // namespace corvane::test

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::test::MakeCalls(corvane::ByteView(data, size).text());
  return 0;
}

// The linker sends the calls of the stand-in for Windows here.
extern "C" {
int __wrap_open(const char*, int, ...) { return corvane::test::Deny(); }
int __wrap_unlink(const char*) { return corvane::test::Deny(); }
int __wrap_socket(int, int, int) { return corvane::test::Deny(); }
int __wrap_getaddrinfo(const char*, const char*, const addrinfo*, addrinfo**) { return EAI_NONAME; }
}
