"""Stopping a child process together with everything that it has started."""

import contextlib
import os
import signal
import subprocess
from collections import defaultdict
from pathlib import Path

GRACE_SECONDS = 3


def stop_tree(process, first_signal=signal.SIGTERM):
    """Signals a process to end, then kills what is left of it and of its descendants."""
    if process.poll() is not None:
        return
    # A process group would not do: sshd gives each connection a group of its own.
    started = descendants(process.pid)
    process.send_signal(first_signal)
    try:
        process.wait(GRACE_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    for pid in started:
        with contextlib.suppress(ProcessLookupError):
            os.kill(pid, signal.SIGKILL)


def descendants(ancestor):
    """Returns the ids of the processes that one has started, and of those that they have."""
    children = defaultdict(list)
    for pid in filter(str.isdigit, os.listdir("/proc")):
        with contextlib.suppress(OSError):  # It has ended meanwhile.
            _state, parent, *_ = Path("/proc", pid, "stat").read_bytes().rpartition(b")")[2].split()
            children[int(parent)].append(int(pid))
    found = children[ancestor]
    for pid in found:
        found.extend(children[pid])
    return found
