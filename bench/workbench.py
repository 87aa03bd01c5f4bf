"""The server, the files on both sides of it, and the clients that run between them."""

import contextlib
import dataclasses
import os
import shutil
import subprocess
import tempfile
from pathlib import Path

from clients import BenchError, Corvane, Login, Sftp
from peers import Peers

MIB = 1 << 20
SOURCE, COPY = "source", "copy"
SFTP_SERVER = "/usr/lib/openssh/sftp-server"  # As Debian configures it.


class Workbench(contextlib.ExitStack):
    """Keeps all its files in memory. Leaving the `with` block removes them."""

    def __init__(self, host):
        super().__init__()
        tempfile.tempdir = "/dev/shm"
        self._host = host
        peers = self.enter_context(Peers())
        server = peers.start("openssh", host_keys="ecdsa256", subsystem="no",
                             config=f"Subsystem sftp {SFTP_SERVER}")
        self.port = server["port"]
        self.refusing_port = peers.start("refusing")["port"]
        self.remote = server["directory"]
        self.local = Path(self.enter_context(tempfile.TemporaryDirectory(prefix="corvane-bench-")))

        key = self.local / "key"
        subprocess.run(["ssh-keygen", "-q", "-t", "ecdsa", "-m", "PEM", "-N", "", "-f", key],
                       check=True)
        server["authorized_keys"].write_text(key.with_suffix(".pub").read_text())
        self._login = Login(self.local, self.port, server["user"], key.name)

    def login(self, **changes):
        return dataclasses.replace(self._login, **changes)

    def corvane(self, settings=None, **changes):
        return Corvane(self._host, self.login(**changes), settings)

    def sftp(self, **changes):
        return Sftp(self.login(**changes))

    @contextlib.contextmanager
    def source(self, verb, create, *arguments):
        """Has `create` make the file or folder that "get" or "put" is to copy."""
        path = self._ends(verb)[0]
        create(path, *arguments)
        yield path
        _remove(path)

    @contextlib.contextmanager
    def checked_copy(self, verb):
        """Compares the copy that is made meanwhile with its source, and removes it."""
        source, copy = self._ends(verb)
        if source.is_dir():
            copy.mkdir()
        yield
        compare = ["diff", "-qr"] if source.is_dir() else ["cmp"]
        if subprocess.run([*compare, source, copy], check=False).returncode != 0:
            raise BenchError(f"{copy} differs from its source")
        _remove(copy)

    def _ends(self, verb):
        origin, goal = (self.remote, self.local) if verb == "get" else (self.local, self.remote)
        return origin / SOURCE, goal / COPY


def random_file(path, size):
    with path.open("wb") as file:
        for offset in range(0, size, MIB):
            file.write(os.urandom(min(MIB, size - offset)))


def sparse_file(path, size):
    """Takes little memory, yet shows data that is misplaced."""
    with path.open("wb") as file:
        for offset in range(0, size, MIB):
            file.seek(offset)
            file.write(os.urandom(16))
        file.truncate(size)


def folder_of_files(path, count, size):
    """Each file has a time of its own, spread over years."""
    path.mkdir()
    for number in range(count):
        file = path / f"file-{number:06}.bin"
        file.write_bytes(os.urandom(size))
        os.utime(file, (1_500_000_000 + number * 997,) * 2)


def _remove(path):
    if path.is_dir():
        shutil.rmtree(path)
    else:
        path.unlink()
