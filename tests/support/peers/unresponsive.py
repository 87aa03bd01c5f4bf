"""Ports behind which there is no server."""

import socket


def start_silent(instance):
    """Lets the kernel complete connections that nobody will read from or write to."""
    instance.reservation.listen(socket.SOMAXCONN)


def start_refusing(_instance):
    """Does nothing: a port that is reserved, but not listened on, refuses connections."""
