"""Echoes over TLS on loopback. Usage: tls_server.py PORT CHAIN KEY FAULT"""

import contextlib
import socket
import ssl
import sys
import threading

READ_SIZE = 65536


def echo(context, connection):
    """Sends back what it gets, until the client leaves or says "bye"."""
    with context.wrap_socket(connection, server_side=True) as stream:
        while data := stream.recv(READ_SIZE):
            stream.sendall(data)
            if data == b"bye":
                stream.settimeout(0)  # Sends close_notify, and does not wait for the client's.
                stream.unwrap()


def hang_up(context, connection):
    """Sends the first half of its answer to the ClientHello."""
    incoming, outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
    stream = context.wrap_bio(incoming, outgoing, server_side=True)
    while not outgoing.pending and (data := connection.recv(READ_SIZE)):
        incoming.write(data)
        with contextlib.suppress(ssl.SSLWantReadError):
            stream.do_handshake()
    connection.sendall(outgoing.read(outgoing.pending // 2))


def serve(conduct, context, connection):
    """Handles one connection, however it ends."""
    with connection, contextlib.suppress(OSError):
        conduct(context, connection)


def main(port, chain, key, fault):
    """Serves until it is killed."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(chain, key)
    context.set_alpn_protocols(["echo"])
    conduct = hang_up if fault == "hang_up" else echo
    with socket.create_server(("127.0.0.1", int(port))) as listener:
        while True:
            connection, _ = listener.accept()
            threading.Thread(target=serve, args=(conduct, context, connection), daemon=True).start()


if __name__ == "__main__":
    main(*sys.argv[1:])
