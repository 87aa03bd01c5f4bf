// Real servers on loopback, for a test program that runs under with_peers.py:
//
//   Peer server = StartPeer("openssh", {{"config", "RekeyLimit 64K"}});
//   LogOn("127.0.0.1", server.port(), server.user(), server.password());
//
// The same kind and options give the same running server, until the program ends. Tests therefore
// share a server's directory, and should keep to names or subdirectories of their own.
//
// Every peer answers `port`, `user`, `password` and `log` (a path). Paths are POSIX paths, which
// Wine opens too. The three SSH servers also answer:
//   directory   The user's home. It has this path on both sides, and both can write there. When
//               the tests run as root the server is another user of their group: it can write to
//               a file that a test has made only while the group may.
//   KEY.key, KEY.pub, KEY.md5
//               For each host key: its PEM file, its one-line public file, and its fingerprint as
//               "0a:1b:...". KEY is rsa, rsa2000, dsa, ecdsa256, ecdsa384 or ecdsa521.
//
// The kinds and their options, with the default first:
//
// openssh       SFTP 3; takes the password and public keys.
//   algorithms            all: the old ones too | default: as OpenSSH comes
//   config                lines of sshd_config, which prevail; $ca is the CA's public file
//   banner                text to show before the logon
//   host_keys             rsa,dsa,ecdsa256,ecdsa384,ecdsa521 | any other list of KEYs
//   keyboard_interactive  no | yes: one prompt, for the password
//   kerberos              no | yes: starts the kdc, and answers `realm`
//   subsystem             yes | no: it refuses the sftp subsystem
//   certificate           (none) | host | user: the CA certifies the host keys, with ssh-rsa and
//     principals            (none) | a comma-separated list
//     validity              always:forever | any interval of ssh-keygen -V
//     critical_option       (none) | NAME=VALUE
//   Answers `authorized_keys` (a file to append to), `ca.key`, `ca.pub`, `ca.md5`, and `ipv6`
//   ("yes" if it listens on ::1 too).
//
// asyncssh      Every cipher, MAC and compression that it has.
//   sftp_version          3 | 4 | 5 | 6
//   auth                  password | none | publickey
//                         | password_change: expired, and must be changed to `new_password`
//                         | prompts: keyboard-interactive, for the password and the token 123456
//                         | no_prompts: keyboard-interactive that succeeds at once
//   banner, host_keys     as above
//   kex                   diffie* | any list of names or patterns. Groups above 4096 bits take
//                         it seconds for each exchange.
//   rekey_bytes           how much it sends before it begins a new key exchange
//   fault, limit          none
//                         | short_reads: at most `limit` bytes in a reply
//                         | refused_close: closing a file that was open for writing fails
//                         | disk_full: no file grows beyond `limit` bytes
//                         | stall: silence after `limit` reads and writes in a session
//                         | drop: the connection is cut after `limit` reads and writes
//                         | deaf: it hears nothing more once it has made a directory
//                         | strict_attributes: it reports attribute bits, the link count, a
//                           text hint, a MIME type and the untranslated name, and refuses to
//                           have any of them set
//   Answers `authorized_keys` and `new_password`.
//
// proftpd       Takes the password; its host key is rsa.
//   sftp_version          3 | 1 | 2
//   macs                  the usual ones and hmac-ripemd160 | any comma-separated list
//
// squid         HTTP CONNECT to any loopback port.
//   scheme                none | basic | digest | ntlm | negotiate: starts the kdc
//   Answers `domain` for ntlm and negotiate, and `realm` (of Kerberos) for negotiate.
//
// tls           Echoes over TLS, as localhost and with the ALPN name "echo"; ends after "bye".
//   issuer                Test CA | any other name for the CA, which is made anew for each server
//   fault                 none | hang_up: in the middle of its first handshake records
//   Answers `ca` (its PEM file).
//
// dante         SOCKS4 and SOCKS5 without authentication, to 127.0.0.0/8 and ::1.
//   external              127.0.0.1 | ::1: the address that it connects from, and binds
// microsocks    SOCKS5 with the user and password.
// kdc           A Kerberos realm with the user, and the services host/ and HTTP/ of localhost and
//               127.0.0.1. From its start this process has the user's ticket. Answers `realm`,
//               `keytab` and `ticket_cache`.
// silent        Accepts connections, and never speaks.
// refusing      Refuses connections.

#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace corvane::test {

using PeerValues = std::map<std::string, std::string, std::less<>>;

// What a running server has answered. Destroying it does not stop the server.
class Peer {
 public:
  explicit Peer(PeerValues answers) : answers_(std::move(answers)) {}

  int port() const { return std::stoi((*this)["port"]); }
  std::string user() const { return (*this)["user"]; }
  std::string password() const { return (*this)["password"]; }
  std::string directory() const { return (*this)["directory"]; }

  // Throws std::runtime_error if the peer gave no such answer.
  std::string operator[](std::string_view key) const;

 private:
  PeerValues answers_;
};

// Returns once the server listens. Throws std::runtime_error, with the reason and the server's log,
// if it is not installed or does not start. Any thread may call it.
Peer StartPeer(std::string_view kind, const PeerValues& options = {});

}  // namespace corvane::test
