"""Real servers on loopback, each with a private configuration in a throwaway folder.

    with Peers() as peers:
        server = peers.start("openssh", algorithms="default")
        print(server["port"], server["user"], server["password"], server["directory"])

A kind of peer is a function that takes an Instance, and its options as keyword arguments, and
adds what the client needs to the instance's answers. ../peer.h describes them all.
"""

import contextlib
import secrets
import shutil
import tempfile
from pathlib import Path

from . import asyncssh, kdc, openssh, proftpd, socks, squid, tls, unresponsive
from .instance import Instance, PeerError, give_to_server

__all__ = ["PeerError", "Peers"]

KINDS = {
    "openssh": openssh.start,
    "asyncssh": asyncssh.start,
    "proftpd": proftpd.start,
    "squid": squid.start,
    "dante": socks.start_dante,
    "microsocks": socks.start_microsocks,
    "kdc": kdc.start,
    "tls": tls.start,
    "silent": unresponsive.start_silent,
    "refusing": unresponsive.start_refusing,
}


class Peers(contextlib.ExitStack):
    """Owns running peers. Leaving the `with` block stops them and removes their files.

    Not thread-safe, and a server does not outlive the thread that started it.
    """

    def __init__(self):
        super().__init__()
        self.folder = Path(tempfile.mkdtemp(prefix="corvane-peers-"))
        self.callback(_remove_tree, self.folder)
        give_to_server(self.folder)
        # The servers reach real files, so other users of the machine must not know the password.
        self.user = "tester"
        self.password = secrets.token_hex(8)
        self.krb5_config = self.folder / "krb5.conf"
        self.ticket_cache = self.folder / "tickets"
        self._running = {}

    @property
    def client_environment(self):
        """Variables that a client needs from its start. Starting the KDC fills their files."""
        return {"KRB5_CONFIG": str(self.krb5_config), "KRB5CCNAME": f"FILE:{self.ticket_cache}"}

    def start(self, kind, **options):
        """Returns the answers of the peer of this kind and these options, started if need be."""
        if kind not in KINDS:
            raise PeerError(f"unknown kind of peer {kind!r}; there are {', '.join(KINDS)}")
        key = (kind, frozenset(options.items()))
        if key not in self._running:
            instance = self.enter_context(Instance(self, kind))
            KINDS[kind](instance, **options)
            self._running[key] = instance.answers
        return self._running[key]


def _remove_tree(folder):
    """Removes a folder, even if tests have taken permissions away inside it."""
    _unlock(folder)
    shutil.rmtree(folder)


def _unlock(folder):
    folder.chmod(0o700)
    for child in folder.iterdir():
        if not child.is_symlink() and child.is_dir():
            _unlock(child)
