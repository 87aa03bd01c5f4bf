/*
 * Writes the client's SSH_MSG_KEXINIT and settles the algorithms from that message and the
 * server's. Both messages carry the same ten name-lists in the same order, so a single pass with
 * two readers in step is enough. Each step overwrites the current pair of lists and the agreed
 * name, so whatever depends on them has to be worked out before the next pair is read. The first
 * failure ends the pass, and the choices made until then stay in the result.
 */
#include "ssh/kex/negotiation.h"

#include <cstddef>

#include "core/errors.h"
#include "core/str_list.h"
#include "core/text.h"
#include "ssh/fill_random.h"
#include "ssh/messages.h"

namespace corvane {
namespace {

constexpr std::size_t kCookieSize = 16;

// Goes through the name-lists of both messages side by side.
class Negotiator {
 public:
  Negotiator(ByteView client, ByteView server, StatusQueue& status, ErrorText& error)
      : client_(client), server_(server), status_(status), error_(error) {}

  int Run(NegotiatedAlgorithms& chosen) {
    // The message number and the cookie, 17 bytes in all, stand before the first name-list.
    if (WireBufSkip(client_, 1 + kCookieSize) != kOk ||
        WireBufSkip(server_, 1 + kCookieSize) != kOk) {
      return CutShort();
    }

    RETURN_IF_ERROR(Choose("key exchange", kSshKnownKexAlgorithms, chosen.kex));
    // This has to come before the next lists are read, because ServerPrefers looks at the server
    // list that was read last.
    bool guessed_right = ServerPrefers(chosen.kex->name);
    // The host key algorithm is kept by name, so no table row is looked up for it as Choose does
    // for the others.
    RETURN_IF_ERROR(NegotiateAndLog("server host key"));
    chosen.host_key = name_;
    guessed_right = guessed_right && ServerPrefers(name_);

    // The calls follow the order of the lists in the message: client to server before server to
    // client, and ciphers before MACs before compression. Swapping two of them would match names
    // against the wrong table.
    RETURN_IF_ERROR(Choose("client encryption", kSshKnownCipherAlgorithms, chosen.outgoing.cipher));
    RETURN_IF_ERROR(Choose("server encryption", kSshKnownCipherAlgorithms, chosen.incoming.cipher));
    RETURN_IF_ERROR(ChooseMac("client MAC", chosen.outgoing));
    RETURN_IF_ERROR(ChooseMac("server MAC", chosen.incoming));
    RETURN_IF_ERROR(ChooseCompression("client compression", chosen.outgoing));
    RETURN_IF_ERROR(ChooseCompression("server compression", chosen.incoming));
    RETURN_IF_ERROR(NextLists());  // The languages, in either direction.
    RETURN_IF_ERROR(NextLists());

    bool guess_follows = false;
    if (WireBufReadBool(server_, guess_follows) != kOk) return CutShort();
    // A guess counts as right only if the server's first key exchange name and its first host key
    // name are both the chosen ones. With "a,b" from the server and "b" chosen, a message sent
    // ahead is a wrong guess.
    chosen.wrong_guess = guess_follows && !guessed_right;
    return kOk;
  }

 private:
  int NextLists() {
    if (WireBufReadString(client_, client_list_) != kOk ||
        WireBufReadString(server_, server_list_) != kOk) {
      return CutShort();
    }
    return kOk;
  }

  // Our own message is whole, so it is the server's that ends early.
  int CutShort() { return error_.Fail(kEndOfData, "Could not read the server's SSH_MSG_KEXINIT."); }

  bool ServerPrefers(std::string_view name) const {
    return EqualsIgnoringCase(Tokenizer(server_list_, ",").Next(), name);
  }

  int NegotiateAndLog(std::string_view kind) {
    RETURN_IF_ERROR(NextLists());
    name_ = NegotiateAlgorithm(client_list_, server_list_);
    if (name_.empty()) {
      return error_.Fail(kNoCommonAlgorithm, "Could not negotiate ", kind,
                         " algorithm. Remote host supports the following algorithms: \"",
                         server_list_, "\".");
    }
    status_.Add("Selected ", kind, " algorithm: \"", name_, "\".");
    return kOk;
  }

  template <typename Row, std::size_t kCount>
  int Choose(std::string_view kind, const Row (&table)[kCount], const Row*& row) {
    RETURN_IF_ERROR(NegotiateAndLog(kind));
    // A name that both sides list may still have no row in the table, which gives a different
    // error from having no name in common.
    row = FindAlgorithm(table, name_);
    return row != nullptr ? kOk : kNoKnownAlgorithm;
  }

  int ChooseMac(std::string_view kind, PacketKeys& keys) {
    keys.mac = &kNoMac;
    // GCM authenticates packets by itself, so the MAC lists are only read past, to keep both
    // readers in step, and kNoMac stays. The cipher of this direction must have been chosen
    // already.
    if (keys.cipher->mode == SshCipherMode::kGcm) return NextLists();
    return Choose(kind, kSshKnownMacAlgorithms, keys.mac);
  }

  int ChooseCompression(std::string_view kind, PacketKeys& keys) {
    const SshCompressionAlgorithm* compression = nullptr;
    RETURN_IF_ERROR(Choose(kind, kSshKnownCompressionAlgorithms, compression));
    keys.compression = compression->start;
    return kOk;
  }

  WireReader client_;
  WireReader server_;
  StatusQueue& status_;
  ErrorText& error_;
  std::string_view client_list_;
  std::string_view server_list_;
  std::string_view name_;
};

}  // namespace

int WriteKexInit(const SessionSettings& settings, WireBuffer& message, ErrorText& error) {
  message = SshPacketBegin(SSH_MSG_KEXINIT);
  RETURN_IF_ERROR(FillRandom(message.Extend(kCookieSize), error));
  WireBufWriteString(message, settings.kex_algorithms);
  WireBufWriteString(message, settings.public_key_algorithms);
  const std::string_view for_both_directions[] = {
      settings.encryption_algorithms, settings.mac_algorithms, settings.compression_algorithms,
      "",  // Languages.
  };
  // Each list is written twice in a row, first for client to server and then for server to client.
  // With the two lists above, that makes the ten which Negotiator reads.
  for (const std::string_view list : for_both_directions) {
    WireBufWriteString(message, list);
    WireBufWriteString(message, list);
  }
  WireBufWriteByte(message, false);  // first_kex_packet_follows
  WireBufWriteUint32(message, 0);    // Reserved.
  return kOk;
}

std::string_view NegotiateAlgorithm(std::string_view client_list, std::string_view server_list) {
  // The outer loop runs over the client's names, so the client's order decides: "a,b,c" against
  // "c,b" gives "b", although the server puts "c" first.
  for (Tokenizer client(client_list, ","); !client.at_end();) {
    const std::string_view name = client.Next();
    for (Tokenizer server(server_list, ","); !server.at_end();) {
      if (server.Next() == name) return name;
    }
  }
  return {};
}

int Negotiate(ByteView client_kex_init, ByteView server_kex_init, NegotiatedAlgorithms& chosen,
              StatusQueue& status, ErrorText& error) {
  return Negotiator(client_kex_init, server_kex_init, status, error).Run(chosen);
}

}  // namespace corvane
