"""A TLS server that echoes: see tls_server.py."""

from pathlib import Path

from .instance import choose

SERVER = Path(__file__).with_name("tls_server.py")
NEW_KEY = ("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2")


def start(instance, *, issuer="Test CA", fault="none"):
    """Makes a CA and a certificate for localhost, and starts tls_server.py with them."""
    choose("fault", fault, dict.fromkeys(["none", "hang_up"]))
    # The port keeps this CA apart from that of another run, in a store that both add theirs to.
    instance.run(*NEW_KEY, "-subj", f"/CN={issuer} {instance.port}", "-keyout", "ca.key",
                 "-out", "ca.pem")
    instance.run(*NEW_KEY, "-subj", "/CN=localhost", "-keyout", "server.key", "-out", "server.pem",
                 "-CA", "ca.pem", "-CAkey", "ca.key", "-addext", "subjectAltName=DNS:localhost",
                 "-addext", "basicConstraints=CA:FALSE", "-addext", "extendedKeyUsage=serverAuth")
    (instance.folder / "ca.key").unlink()
    ca = instance.answers["ca"] = instance.folder / "ca.pem"
    certificate = instance.folder / "server.pem"
    chain = instance.write("chain.pem", certificate.read_text() + ca.read_text())

    # A copy, because the servers' user may have no way into the source tree.
    script = instance.write(SERVER.name, SERVER.read_text())
    instance.launch("/usr/bin/python3", script, instance.port, chain, "server.key", fault)
