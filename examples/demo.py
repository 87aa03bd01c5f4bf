"""Uploads, lists and downloads a file with the example host, whose command line it is given."""

import filecmp
import os
import subprocess
import sys
import tempfile
from pathlib import Path

from peers import Peers

FILE_SIZE = 32 << 20


def main(example):
    with Peers() as peers, tempfile.TemporaryDirectory() as folder:
        server = peers.start("openssh", algorithms="default", host_keys="ecdsa256")
        secrets = {"SFTP_PASSWORD": server["password"], "SFTP_HOST_KEY": server["ecdsa256.md5"]}

        def transfer(*command):
            arguments = ["127.0.0.1", str(server["port"]), server["user"], *command]
            print("\n$ transfer", *arguments, flush=True)
            subprocess.run(example + arguments, env=os.environ | secrets, cwd=folder, check=True)

        source = Path(folder, "report.bin")
        source.write_bytes(os.urandom(FILE_SIZE))
        transfer("put", "report.bin", "report.bin")
        transfer("ls")
        transfer("get", "report.bin", "copy.bin")

        for copy in (Path(server["directory"], "report.bin"), Path(folder, "copy.bin")):
            if not filecmp.cmp(source, copy, shallow=False):
                sys.exit(f"{copy} differs from its source.")
        print("\nBoth copies are identical to their source.")


if __name__ == "__main__":
    main(sys.argv[1:])
