"""The throwaway keys of ../keys. They are public knowledge, and protect nothing."""

import base64
import hashlib
from pathlib import Path

FOLDER = Path(__file__).resolve().parent.parent / "keys"
ONE_OF_EACH_TYPE = "rsa,dsa,ecdsa256,ecdsa384,ecdsa521"


def install(instance, name):
    """Copies a key pair to where the server may read it, and returns the private key's path."""
    private = instance.write(name, (FOLDER / name).read_text())
    public = instance.write(f"{name}.pub", (FOLDER / f"{name}.pub").read_text())
    digest = hashlib.md5(base64.b64decode(public.read_text().split()[1])).digest()
    instance.answers |= {f"{name}.key": private, f"{name}.pub": public,
                         f"{name}.md5": digest.hex(":")}
    return private


def install_all(instance, names):
    """Installs each key of a comma-separated list."""
    return [install(instance, name) for name in names.split(",")]
