// The codes in here only end a dump at the first element that cannot be read.

#include "net/auth/gss_dump.h"

#include "core/byte_buf.h"
#include "core/errors.h"
#include "core/str_cat.h"
#include "keys/formats/der_reader.h"

namespace corvane {
namespace {

constexpr std::string_view kOidSpnego = "1.3.6.1.5.5.2";
constexpr std::string_view kOidKerberos = "1.2.840.113554.1.2.2";
constexpr std::uint8_t kConstructedApplication = 0x60;
constexpr std::string_view kIndent = "\t\t\t";

// The numbers of members, by structure.
enum NegotiationToken : std::uint8_t { kNegTokenInit = 0, kNegTokenTarg = 1 };
enum NegTokenInit : std::uint8_t { kMechTypes = 0, kMechToken = 2 };
enum ApReq : std::uint8_t { kPvno = 0, kMsgType, kApOptions, kTicket, kAuthenticator };
enum Ticket : std::uint8_t { kTktVno = 0, kRealm, kServerName };
enum PrincipalName : std::uint8_t { kNameType = 0, kNameString };
enum EncryptedData : std::uint8_t { kEncryptionType = 0 };

enum class KerberosTokenId { kApRequest = 1, kApReply = 2, kError = 3 };
constexpr std::int32_t KRB_AP_REQ = 14;
constexpr std::int32_t KRB_ERROR = 30;
constexpr std::uint8_t kUseSessionKey = 0x40;
constexpr std::uint8_t kMutualRequired = 0x20;

// What stands inside the member [number].
int Member(ByteView members, std::uint8_t number, ByteView& out) {
  DerElement member;
  do {
    RETURN_IF_ERROR(DerReadElement(members, member));
  } while (member.tag != DerContextTag(number));
  out = member.content;
  return kOk;
}

// The content of the one element that stands there.
int MemberContent(ByteView members, std::uint8_t number, ByteView& out) {
  RETURN_IF_ERROR(Member(members, number, out));
  return DerReadContent(out, out);
}

int MemberNumber(ByteView members, std::uint8_t number, std::int32_t& out) {
  RETURN_IF_ERROR(Member(members, number, members));
  return DerGetElementInt32(members, 0, out);
}

// Takes the frame and the OID of its mechanism off a token.
int OpenGssToken(ByteView& token, Str& oid) {
  RETURN_IF_ERROR(DerReadContent(token, token));
  RETURN_IF_ERROR(DerGetElementOidText(token, 0, oid));
  DerElement passed;
  return DerReadElement(token, passed);
}

void DumpApOptions(ByteView request, Str& log) {
  ByteView bits;  // The first byte counts the unused ones.
  if (MemberContent(request, kApOptions, bits) != kOk || bits.size() < 2) {
    return StrAppend(log, kIndent, "APOptions: Unknown\r\n");
  }
  StrAppend(log, kIndent, "APOptions: use-session-key(", (bits[1] & kUseSessionKey) != 0,
            ") mutual-required(", (bits[1] & kMutualRequired) != 0, ") ");
}

int DumpPrincipalName(ByteView name, Str& log) {
  std::int32_t type = 0;
  RETURN_IF_ERROR(MemberNumber(name, kNameType, type));
  StrAppend(log, kIndent, "\tPrincipal Name: type(", type, ")\r\n");
  ByteView parts;
  RETURN_IF_ERROR(MemberContent(name, kNameString, parts));
  for (DerElement part; DerReadElement(parts, part) == kOk;) {
    StrAppend(log, kIndent, "\t\tName: ", part.content.text(), "\r\n");
  }
  return kOk;
}

int DumpTicket(ByteView ticket, Str& log) {
  RETURN_IF_ERROR(DerReadContent(ticket, ticket));
  std::int32_t version = 0;
  RETURN_IF_ERROR(MemberNumber(ticket, kTktVno, version));
  StrAppend(log, kIndent, "Ticket: \r\n", kIndent, "\tTkt-vno: ", version, "\r\n");
  ByteView member;
  RETURN_IF_ERROR(MemberContent(ticket, kRealm, member));
  StrAppend(log, kIndent, "\tRealm: ", member.text(), "\r\n");
  RETURN_IF_ERROR(MemberContent(ticket, kServerName, member));
  return DumpPrincipalName(member, log);
}

int DumpApRequest(ByteView request, Str& log) {
  DumpApOptions(request, log);
  ByteView member;
  RETURN_IF_ERROR(MemberContent(request, kTicket, member));
  RETURN_IF_ERROR(DumpTicket(member, log));
  RETURN_IF_ERROR(MemberContent(request, kAuthenticator, member));
  std::int32_t type = 0;
  RETURN_IF_ERROR(MemberNumber(member, kEncryptionType, type));
  StrAppend(log, kIndent, "Authenticator Encryption Type: ", type, "\r\n");
  return kOk;
}

int DumpKerberosMessage(ByteView message, Str& log) {
  RETURN_IF_ERROR(DerUnwrap(message));
  RETURN_IF_ERROR(DerReadContent(message, message));
  std::int32_t number = 0;
  RETURN_IF_ERROR(MemberNumber(message, kPvno, number));
  StrAppend(log, kIndent, "Pvno : ", number, "\r\n");
  RETURN_IF_ERROR(MemberNumber(message, kMsgType, number));
  if (number == KRB_AP_REQ) {
    StrAppend(log, kIndent, "NSG Type : AP-REQ (14)\r\n");
    return DumpApRequest(message, log);
  }
  if (number == KRB_ERROR) {
    StrAppend(log, kIndent, "NSG Type : KRB-ERROR (30)\r\n");
  } else {
    StrAppend(log, kIndent, "\t\tNSG Type : Unknown (", number, ")\r\n");
  }
  return kOk;
}

void DumpMechToken(ByteView token, Str& log) {
  Str oid;
  if (!IsGssToken(token) || OpenGssToken(token, oid) != kOk) return;
  if (oid != kOidKerberos) return StrAppend(log, "\t\tUnknown mech token, OID is ", oid, "\r\n");

  ByteReader reader(token);
  const std::uint64_t id = ByteBufReadUintLE(reader, 2);
  switch (static_cast<KerberosTokenId>(id)) {
    case KerberosTokenId::kApRequest:
      log.Append("Kerberos KRB_AP_REQ token:\r\n");
      return IgnoreError(DumpKerberosMessage(reader.rest(), log));
    case KerberosTokenId::kApReply:
      return log.Append("Kerberos KRB_AP_REP token:\r\n");
    case KerberosTokenId::kError:
      return log.Append("Kerberos KRB_ERROR token:\r\n");
  }
  StrAppend(log, "Unknown type(", id, ")\r\n");
}

void DumpNegTokenInit(ByteView init, Str& log) {
  if (DerReadContent(init, init) != kOk) return;
  if (ByteView types; MemberContent(init, kMechTypes, types) == kOk) {
    log.Append("\t\tFound mech types: \r\n");
    Str oid;
    for (DerElement passed;
         DerGetElementOidText(types, 0, oid) == kOk && DerReadElement(types, passed) == kOk;) {
      StrAppend(log, kIndent, oid, "\r\n");
    }
  }
  if (ByteView token; MemberContent(init, kMechToken, token) == kOk) {
    StrAppend(log, "\t\tFound mech token, length is ", token.size(), ". ");
    DumpMechToken(token, log);
    log.Append("\r\n");
  }
}

}  // namespace

bool IsGssToken(ByteView token) {
  return !token.empty() && (token[0] & kConstructedApplication) == kConstructedApplication;
}

void GssTokenDump(ByteView token, Str& log) {
  log.Append("Found GSS-API token:\r\n");
  Str oid;
  if (OpenGssToken(token, oid) != kOk) return;
  StrAppend(log, "\tOID: ", oid, "\r\n");
  if (oid != kOidSpnego) return log.Append("Unknown token OID.");

  log.Append("\tFound SPNEGO token. ");
  DerElement choice;
  if (DerReadElement(token, choice) != kOk) return;
  if (choice.tag == DerContextTag(kNegTokenInit)) {
    log.Append("Init token (NegTokenInit):\r\n");
    DumpNegTokenInit(choice.content, log);
  } else if (choice.tag == DerContextTag(kNegTokenTarg)) {
    log.Append("Response token (NegTokenTarg).\r\n");
  } else {
    StrAppend(log, "Unknown token type (", choice.tag, ").\r\n");
  }
}

}  // namespace corvane
