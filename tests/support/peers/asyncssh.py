"""AsyncSSH, for old algorithms, later SFTP versions and misbehaviour: see asyncssh_server.py."""

import json
from pathlib import Path

from . import keys

SERVER = Path(__file__).with_name("asyncssh_server.py")


def start(instance, *, sftp_version=3, auth="password", banner="", rekey_bytes=1 << 30,
          kex="diffie*", host_keys=keys.ONE_OF_EACH_TYPE, fault="none", limit=0):
    """Starts asyncssh_server.py in a process of its own."""
    instance.make_directory()
    instance.answers["authorized_keys"] = instance.write("authorized_keys", "")
    instance.answers["new_password"] = f"new-{instance.password}"
    settings = instance.answers | {
        "host_keys": keys.install_all(instance, host_keys),
        "sftp_version": int(sftp_version),
        "auth": auth,
        "banner": banner,
        "rekey_bytes": int(rekey_bytes),
        "kex": kex,
        "fault": fault,
        "limit": int(limit),
    }
    # A copy, because the servers' user may have no way into the source tree.
    script = instance.write(SERVER.name, SERVER.read_text())
    instance.launch("/usr/bin/python3", "-W", "ignore", script,
                    instance.write("settings.json", json.dumps(settings, default=str)))
