#!/usr/bin/python3
"""Runs a test program with real servers at its call.

Usage: with_peers.py COMMAND [ARGUMENT...]

The command finds a loopback port in CORVANE_PEERS, and asks there for each peer that it needs,
one line each way per connection, with percent-encoded values:

    openssh algorithms=default banner=Hello%0A
    ok port=40123 user=tester ...              or: error reason=...

peer.h is the other end, and lists the kinds. Every peer stops when the command ends. The exit
code is the command's.
"""

import os
import signal
import socketserver
import subprocess
import sys
import traceback
from urllib.parse import quote, unquote

sys.dont_write_bytecode = True  # Keeps the source tree clean.

from peers import PeerError, Peers
from peers.processes import stop_tree


class RequestHandler(socketserver.StreamRequestHandler):
    """Answers one request for a peer."""

    timeout = 10

    def handle(self):
        try:
            kind, *words = self.rfile.readline().decode().split()
            options = {key: unquote(value) for key, value in (w.split("=", 1) for w in words)}
            self.reply("ok", self.server.peers.start(kind, **options))
        except PeerError as error:
            self.reply("error", {"reason": error})
        except Exception:  # The test that asked should fail, not the whole run.
            self.reply("error", {"reason": traceback.format_exc()})

    def reply(self, status, answers):
        words = [f"{key}={quote(str(value))}" for key, value in answers.items()]
        self.wfile.write(" ".join([status, *words]).encode() + b"\n")


class RequestServer(socketserver.TCPServer):
    """Serves requests one at a time, so that no peer is started twice."""

    request_queue_size = 128
    timeout = 0.02

    def __init__(self, peers):
        super().__init__(("127.0.0.1", 0), RequestHandler)
        self.peers = peers


def main(arguments):
    # A signal is only noted, so that it cannot interrupt a start or the clean-up half-way.
    signals = []
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda received, _frame: signals.append(received))

    with Peers() as peers, RequestServer(peers) as server:
        address = {"CORVANE_PEERS": str(server.server_address[1])}
        command = subprocess.Popen(arguments, env=os.environ | peers.client_environment | address)
        while command.poll() is None and not signals:
            server.handle_request()
        stop_tree(command)
    return command.returncode if command.returncode >= 0 else 128 - command.returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]) if sys.argv[1:] else __doc__)
