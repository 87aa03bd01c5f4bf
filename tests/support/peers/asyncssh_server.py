"""An SFTP server with named ways to log on and named faults. Usage: SCRIPT SETTINGS.json

For another of either, write a subclass, add it to LOGONS or FAULTS, and list it in ../peer.h.
"""

import asyncio
import functools
import json
import logging
import os
import sys
from pathlib import Path
from types import SimpleNamespace

import asyncssh


class Logon(asyncssh.SSHServer):
    """Sends the banner, and offers no method."""

    def __init__(self, settings):
        self.settings = settings
        self.connection = None

    def connection_made(self, conn):
        self.connection = conn

    def begin_auth(self, username):
        if self.settings.banner:
            self.connection.send_auth_banner(self.settings.banner)
        return True

    def kbdint_auth_supported(self):
        return False

    def is_account(self, username, password):
        return (username, password) == (self.settings.user, self.settings.password)


class NoneLogon(Logon):
    """Lets anybody in with the method "none"."""

    def begin_auth(self, username):
        super().begin_auth(username)
        return False


class PasswordLogon(Logon):
    """Takes the password."""

    def password_auth_supported(self):
        return True

    def validate_password(self, username, password):
        return self.is_account(username, password)


class PasswordChangeLogon(PasswordLogon):
    """Finds the password expired at every logon, and asks until it is given the new one."""

    def validate_password(self, username, password):
        if self.is_account(username, password):
            raise asyncssh.PasswordChangeRequired("Your password has expired.")
        return False

    def change_password(self, username, old_password, new_password):
        if not self.is_account(username, old_password):
            return False
        if new_password != self.settings.new_password:
            raise asyncssh.PasswordChangeRequired("Choose another password.")
        return True


class PublicKeyLogon(Logon):
    """Takes the keys that are in the authorized-keys file at that moment."""

    def public_key_auth_supported(self):
        return True

    def validate_public_key(self, username, key):
        authorized = asyncssh.read_public_key_list(self.settings.authorized_keys)
        return username == self.settings.user and key in authorized


class PromptsLogon(Logon):
    """Keyboard-interactive with two prompts in one request."""

    def kbdint_auth_supported(self):
        return True

    def get_kbdint_challenge(self, username, lang, submethods):
        return "Logon", "Answer both.", "", [("Password: ", False), ("Token: ", True)]

    def validate_kbdint_response(self, username, responses):
        return list(responses[1:]) == ["123456"] and self.is_account(username, responses[0])


class NoPromptsLogon(PromptsLogon):
    """Answers the keyboard-interactive request with success at once."""

    def get_kbdint_challenge(self, username, lang, submethods):
        return True


LOGONS = {
    "none": NoneLogon,
    "password": PasswordLogon,
    "password_change": PasswordChangeLogon,
    "publickey": PublicKeyLogon,
    "prompts": PromptsLogon,
    "no_prompts": NoPromptsLogon,
}


class Files(asyncssh.SFTPServer):
    """One well-behaved SFTP session. What `limit` measures is up to each fault."""

    def __init__(self, limit, channel):
        super().__init__(channel)
        self.limit = limit
        self.spent = 0

    def exceeds_limit(self):
        self.spent += 1
        return self.spent > self.limit


class ShortReads(Files):
    """Answers a read with at most `limit` bytes."""

    def read(self, file_obj, offset, size):
        return super().read(file_obj, offset, min(size, self.limit))


class RefusedClose(Files):
    """Fails the close of a file that was open for writing."""

    def close(self, file_obj):
        was_writable = file_obj.writable()
        super().close(file_obj)
        if was_writable:
            raise asyncssh.SFTPFailure("Quota exceeded")


class DiskFull(Files):
    """Fails every write that would make its file longer than `limit` bytes."""

    def write(self, file_obj, offset, data):
        if offset + len(data) > self.limit:
            raise asyncssh.SFTPNoSpaceOnFilesystem("Disk full")
        return super().write(file_obj, offset, data)


class Stall(Files):
    """Answers nothing more after `limit` reads and writes."""

    async def read(self, file_obj, offset, size):
        await self.count_request()
        return super().read(file_obj, offset, size)

    async def write(self, file_obj, offset, data):
        await self.count_request()
        return super().write(file_obj, offset, data)

    async def count_request(self):
        if self.exceeds_limit():
            await self.connection.wait_closed()
            raise asyncssh.SFTPConnectionLost("The connection has ended")


class Drop(Stall):
    """Drops the connection after `limit` reads and writes."""

    async def count_request(self):
        if self.exceeds_limit():
            self.connection.abort()
            raise asyncssh.SFTPConnectionLost("The connection has ended")


class Deaf(Files):
    """Hears nothing more on the connection once it has made a directory."""

    def mkdir(self, path, attrs):
        self.connection.data_received = lambda *_: None
        return super().mkdir(path, attrs)


class StrictAttributes(Files):
    """Reports attribute bits, the link count, a text hint, a MIME type and the untranslated name,
    and refuses to be sent any of them: the bits with SSH_FX_OP_UNSUPPORTED, the others, which are
    its own, with SSH_FX_INVALID_PARAMETER."""

    KNOWN_BINARY = 2

    def stat(self, path):
        attrs = asyncssh.SFTPAttrs.from_local(super().stat(path))
        attrs.attrib_bits = attrs.attrib_valid = 0
        attrs.text_hint = self.KNOWN_BINARY
        attrs.mime_type = "application/octet-stream"
        attrs.untrans_name = os.path.basename(path)
        return attrs

    def setstat(self, path, attrs):
        self.refuse_what_is_not_ours(attrs)
        return super().setstat(path, attrs)

    def fsetstat(self, file_obj, attrs):
        self.refuse_what_is_not_ours(attrs)
        return super().fsetstat(file_obj, attrs)

    @staticmethod
    def refuse_what_is_not_ours(attrs):
        if attrs.attrib_bits is not None or attrs.attrib_valid is not None:
            raise asyncssh.SFTPOpUnsupported("Attribute bits cannot be set")
        own = {"nlink": "The link count", "text_hint": "The text hint",
               "mime_type": "The MIME type", "untrans_name": "The untranslated name"}
        for field, name in own.items():
            if getattr(attrs, field) is not None:
                raise asyncssh.SFTPInvalidParameter(f"{name} cannot be set")


FAULTS = {
    "none": Files,
    "short_reads": ShortReads,
    "refused_close": RefusedClose,
    "disk_full": DiskFull,
    "stall": Stall,
    "drop": Drop,
    "deaf": Deaf,
    "strict_attributes": StrictAttributes,
}


async def serve(settings):
    os.chdir(settings.directory)
    await asyncssh.listen(
        "127.0.0.1", settings.port, reuse_address=True,
        server_factory=functools.partial(LOGONS[settings.auth], settings),
        sftp_factory=functools.partial(FAULTS[settings.fault], settings.limit),
        sftp_version=settings.sftp_version, server_host_keys=settings.host_keys,
        rekey_bytes=settings.rekey_bytes, gss_host=None, kex_algs=settings.kex,
        encryption_algs="*", mac_algs="*", compression_algs="*", signature_algs="*")
    await asyncio.Event().wait()


if __name__ == "__main__":
    logging.basicConfig(level=logging.INFO)
    asyncio.run(serve(SimpleNamespace(**json.loads(Path(sys.argv[1]).read_text()))))
