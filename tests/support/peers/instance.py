"""What every peer needs: a private folder, a port, a log, and a way to run programs."""

import contextlib
import os
import shutil
import signal
import socket
import struct
import subprocess
import sysconfig
import tempfile
import time
from pathlib import Path

from .processes import stop_tree

# Several of the servers change machine state or insist on real accounts when they are root.
IS_ROOT = os.geteuid() == 0
SERVER_UID = 65534 if IS_ROOT else os.geteuid()
SERVER_GID = os.getegid()
SERVER_PATH = "/usr/sbin:/usr/bin:/sbin:/bin"
LIBRARIES = Path("/usr/lib", sysconfig.get_config_var("MULTIARCH"))
START_SECONDS = 30

# CAP_FOWNER lets a server set the mode and times of a file that the test made, as it can when both
# are one user. Permission bits still bind it.
_LEAVE_ROOT = [f"--reuid={SERVER_UID}", "--clear-groups", "--inh-caps=+fowner",
               "--ambient-caps=+fowner"]
_AS_SERVER = ["setpriv", "--pdeathsig=TERM", *(_LEAVE_ROOT if IS_ROOT else [])]

# The default ACL u::rwx,g::rwx,o::r-x as Linux stores it: a version, then (tag, bits, id) each.
_GROUP_WRITABLE = struct.pack("<I" + "HHi" * 3, 2, 0x01, 7, -1, 0x04, 7, -1, 0x20, 5, -1)


class PeerError(Exception):
    """A peer could not be started."""


def give_to_server(path):
    """Makes the servers' user the owner of a file or folder."""
    os.chown(path, SERVER_UID, SERVER_GID)


def choose(option, value, table):
    """Returns the table's entry for the value of an option."""
    if value not in table:
        raise PeerError(f"{option} is {value!r}, but must be one of {', '.join(table)}")
    return table[value]


class Instance(contextlib.ExitStack):
    """The resources of one peer, released when it is closed."""

    def __init__(self, peers, kind):
        super().__init__()
        self.peers = peers
        self.user = peers.user
        self.password = peers.password
        self.folder = Path(tempfile.mkdtemp(prefix=f"{kind}-", dir=peers.folder))
        give_to_server(self.folder)
        self.log = self.write("log", "")
        self.environment = {"PATH": SERVER_PATH, "TMPDIR": self.folder, "LC_ALL": "C.UTF-8"}

        # While this socket is bound, Linux gives the port to nobody who asks for a free one. As it
        # does not listen, a server that sets SO_REUSEADDR can still bind the port by its number.
        self.reservation = self.enter_context(socket.socket())
        self.reservation.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.reservation.bind(("127.0.0.1", 0))
        self.port = self.reservation.getsockname()[1]

        self.answers = {"port": self.port, "user": self.user, "password": self.password,
                        "log": self.log}

    def write(self, name, text):
        """Creates a private file of the server, and returns its path."""
        path = self.folder / name
        path.touch(0o600)
        path.write_text(text, encoding="utf-8")
        give_to_server(path)
        return path

    def make_directory(self):
        """Creates the directory in which client and server both work, and returns its path."""
        path = self.answers["directory"] = self.folder / "files"
        path.mkdir()
        give_to_server(path)
        if IS_ROOT:
            # The two sides share only their group. A umask would not reach a running wineserver.
            os.setxattr(path, "system.posix_acl_default", _GROUP_WRITABLE)
        return path

    def password_hash(self):
        """Returns the password in the form of crypt(3)."""
        return self.run("openssl", "passwd", "-6", "-stdin", stdin=self.password).strip()

    def create_account(self, home):
        """Makes the user the only account that the server sees; returns passwd(5) and group(5)."""
        account = [self.user, self.password_hash(), SERVER_UID, SERVER_GID, "", home, "/bin/sh"]
        passwd = self.write("passwd", ":".join(map(str, account)) + "\n")
        group = self.write("group", f"{self.user}:x:{SERVER_GID}:\n")
        self.preload("libnss_wrapper.so", NSS_WRAPPER_PASSWD=passwd, NSS_WRAPPER_GROUP=group)
        return passwd, group

    def preload(self, library, **variables):
        """Loads a wrapper library, set up by the variables, into what is run from now on."""
        path = LIBRARIES / library
        if not path.exists():
            raise PeerError(f"{library} is not installed")
        self.environment["LD_PRELOAD"] = f"{self.environment.get('LD_PRELOAD', '')} {path}"
        self.environment |= variables

    def run(self, *command, stdin=""):
        """Runs a tool as the servers' user, and returns its output."""
        result = subprocess.run(self._as_server(command), input=stdin, capture_output=True,
                                text=True, cwd=self.folder, check=False)
        if result.returncode != 0:
            raise PeerError(f"{command[0]} failed:\n{result.stdout}{result.stderr}")
        return result.stdout

    def launch(self, *command):
        """Starts a server that stays in the foreground, and returns once it listens."""
        with self.log.open("ab") as log:
            process = subprocess.Popen(self._as_server(command), stdin=subprocess.DEVNULL,
                                       stdout=log, stderr=log, cwd=self.folder,
                                       start_new_session=True)
        self.callback(stop_tree, process, signal.SIGKILL)  # An orderly end can take seconds.

        deadline = time.monotonic() + START_SECONDS
        while not self._is_listening():
            if process.poll() is not None or time.monotonic() > deadline:
                log = self.log.read_text(errors="replace")
                raise PeerError(f"{command[0]} did not start. Its log:\n{log}")
            time.sleep(0.005)

    def _is_listening(self):
        with socket.socket() as probe:
            return probe.connect_ex(("127.0.0.1", self.port)) == 0

    def _as_server(self, command):
        if shutil.which(command[0], path=SERVER_PATH) is None:
            raise PeerError(f"{command[0]} is not installed")
        # The environment is set last, so that no wrapper library is loaded into setpriv.
        variables = [f"{name}={value}" for name, value in self.environment.items()]
        return [*_AS_SERVER, "env", "-i", *variables, *map(str, command)]
