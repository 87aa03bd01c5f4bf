"""What processes have used, as Linux accounts for it."""

import contextlib
import os
import time
from pathlib import Path
from typing import NamedTuple

from peers.processes import descendants


class Usage(NamedTuple):
    """The seconds that a span of work has taken."""

    wall: float
    client_cpu: float
    wineserver_cpu: float
    server_cpu: float  # Of the busiest of its processes, each of which can use one core.


class Stopwatch:
    """Measures from its creation on. The client's CPU time includes that of its children."""

    def __init__(self, client_pid):
        self._groups = [[client_pid, *descendants(client_pid)], _wineservers(), _ssh_servers()]
        self._cpu_before = {pid: _cpu_seconds(pid) for group in self._groups for pid in group}
        self._start = time.perf_counter()

    def read(self):
        wall = time.perf_counter() - self._start
        client, wineserver, server = (
            [_cpu_seconds(pid) - self._cpu_before[pid] for pid in group] for group in self._groups)
        return Usage(wall, sum(client), sum(wineserver), max(server))


def reset_peak_memory(pid):
    """Makes the present resident size of a process its peak."""
    Path(f"/proc/{pid}/clear_refs").write_text("5")


def peak_memory(pid):
    """Returns the largest resident size that a process has had, in bytes."""
    status = Path(f"/proc/{pid}/status").read_text()
    return int(status.partition("VmHWM:")[2].split()[0]) << 10


def _cpu_seconds(pid):
    nanoseconds = 0
    with contextlib.suppress(OSError):  # It has ended.
        for thread in Path(f"/proc/{pid}/task").iterdir():
            nanoseconds += int((thread / "schedstat").read_text().split()[0])
    return nanoseconds / 1e9


def _ssh_servers():
    return _select(descendants(os.getpid()), lambda proc: _name(proc) in ("sshd", "sftp-server"))


def _wineservers():
    """The server of our prefix works in a folder that is named after the prefix's inode."""
    prefix = os.stat(os.environ.get("WINEPREFIX", Path.home() / ".wine"))
    folder = f"server-{prefix.st_dev:x}-{prefix.st_ino:x}"
    return _select(map(int, filter(str.isdigit, os.listdir("/proc"))),
                   lambda proc: _name(proc).startswith("wineserver")
                   and (proc / "cwd").readlink().name == folder)


def _name(proc):
    return (proc / "comm").read_text(errors="replace").strip()


def _select(pids, wanted):
    found = []
    for pid in pids:
        with contextlib.suppress(OSError):  # It has ended, or is another user's.
            if wanted(Path(f"/proc/{pid}")):
                found.append(pid)
    return found
