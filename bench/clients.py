"""The two clients, driven in the same way: commands go into a pipe, and a mark comes back."""

import os
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path

from peers.processes import stop_tree
from usage import Stopwatch

KEY_EXCHANGE = "diffie-hellman-group14-sha1"
MAC = "hmac-sha1"
CTR = "aes256-ctr"
GCM = "aes256-gcm@openssh.com"


class BenchError(Exception):
    """A client has failed, or has not done its work."""


@dataclass(frozen=True)
class Login:
    """Where a client works, and how it logs on."""

    folder: Path
    port: int
    user: str
    key: str  # The name of a file in the folder.
    cipher: str = CTR


class Client:
    """A client's process. Leaving the `with` block ends it."""

    MARK_COMMAND = MARK = None

    def __init__(self, command, folder):
        self._process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                         cwd=folder)
        self.pid = self._process.pid
        self.output = b""  # What the last commands have printed.

    def __enter__(self):
        return self

    def __exit__(self, failure, *_):
        if failure:
            stop_tree(self._process)
        self._process.communicate()

    def run(self, *commands):
        """Returns what the commands have used."""
        stopwatch = Stopwatch(self.pid)
        self.start(*commands)
        self.finish()
        return stopwatch.read()

    def start(self, *commands):
        self._process.stdin.write("\n".join([*commands, self.MARK_COMMAND, ""]).encode())
        self._process.stdin.flush()

    def finish(self):
        output = bytearray()
        while not _last_line(output).startswith(self.MARK):
            piece = self._process.stdout.read1()
            if not piece:
                raise BenchError(f"{type(self).__name__} has ended, status {self._process.wait()}")
            output += piece
        self.output = bytes(output[:output.rfind(self.MARK)])


def _last_line(output):
    """Empty unless the line is complete."""
    return output[output.rfind(b"\n", 0, -1) + 1:] if output.endswith(b"\n") else b""


class Corvane(Client):
    """The DLL in host.c, under Wine."""

    MARK_COMMAND, MARK = "mark", b"mark "

    def __init__(self, host, login, settings=None):
        super().__init__(["wine", host], login.folder)
        settings = {"SSHKeyExchangeAlgorithms": KEY_EXCHANGE, "SSHMacAlgorithms": MAC,
                    "SSHEncryptionAlgorithms": login.cipher, **(settings or {})}
        self.run(*(f"set {name}={value}" for name, value in settings.items()))
        self.logon_seconds = self.run(f"logon {login.port} {login.user} {login.key}").wall

    def copy_folder(self, verb, source, copy, names):
        local, remote = (copy, source) if verb == "get" else (source, copy)
        return self.run(*(f"queue {local}/{name} {remote}/{name}" for name in names), verb)

    def list(self, folder):
        """Returns the usage, and the number of entries without "." and ".."."""
        return self.run(f"ls {folder}"), int(self.output) - 2


class Sftp(Client):
    """OpenSSH's sftp, with the ssh that it starts."""

    MARK_COMMAND, MARK = "@lpwd", b"Local working directory"

    def __init__(self, login):
        start = time.perf_counter()
        super().__init__(self._command(login), login.folder)
        self.start()
        self.finish()
        self.logon_seconds = time.perf_counter() - start

    @classmethod
    def startup_seconds(cls, refused_login):
        """Returns how long it takes to start, and to find that a port refuses."""
        start = time.perf_counter()
        subprocess.run(cls._command(refused_login), cwd=refused_login.folder, check=False,
                       stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return time.perf_counter() - start

    @staticmethod
    def _command(login):
        options = {"KexAlgorithms": KEY_EXCHANGE, "Ciphers": login.cipher, "MACs": MAC,
                   "IdentityFile": login.key, "IdentitiesOnly": "yes", "IdentityAgent": "none",
                   "StrictHostKeyChecking": "no", "UserKnownHostsFile": os.devnull,
                   "LogLevel": "ERROR", "Port": login.port}
        return ["sftp", "-F", "none", "-b", "-",
                *(f"-o{name}={value}" for name, value in options.items()),
                f"{login.user}@127.0.0.1"]

    def copy_folder(self, verb, source, copy, _names):
        return self.run(f"@{verb} -R {source}/. {copy}")

    def list(self, folder):
        """Its quickest listing: only the names, unsorted."""
        return self.run(f"@cd {folder}", "@ls -f"), len(self.output.split())
