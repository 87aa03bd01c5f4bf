"""A distant link on loopback."""

import contextlib
import queue
import socket
import threading
import time

READ_SIZE = 1 << 20


class Relay(contextlib.ExitStack):
    """Carries one connection to a port, and holds every byte for half of a round trip.

    It takes whatever it is sent, so it adds delay but does not limit the bandwidth.
    """

    def __init__(self, server_port, round_trip):
        super().__init__()
        self._delay = round_trip / 2
        self._flowing = threading.Event()
        self._flowing.set()
        listener = self.enter_context(socket.create_server(("127.0.0.1", 0)))
        self.port = listener.getsockname()[1]
        _in_background(self._connect, listener, server_port)

    @contextlib.contextmanager
    def silenced(self):
        """Delivers nothing meanwhile."""
        self._flowing.clear()
        try:
            yield
        finally:
            self._flowing.set()

    def _connect(self, listener, server_port):
        client = self.enter_context(listener.accept()[0])
        server = self.enter_context(socket.create_connection(("127.0.0.1", server_port)))
        for source, sink in (client, server), (server, client):
            sink.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            under_way = queue.SimpleQueue()
            _in_background(self._take, source, under_way)
            _in_background(self._deliver, under_way, sink)

    def _take(self, source, under_way):
        with contextlib.suppress(OSError):
            while data := source.recv(READ_SIZE):
                under_way.put((time.monotonic() + self._delay, data))
        under_way.put(None)

    def _deliver(self, under_way, sink):
        with contextlib.suppress(OSError):
            for due, data in iter(under_way.get, None):
                if (early := due - time.monotonic()) > 0:
                    time.sleep(early)
                self._flowing.wait()
                sink.sendall(data)
            sink.shutdown(socket.SHUT_WR)


def _in_background(function, *arguments):
    threading.Thread(target=function, args=arguments, daemon=True).start()
