"""OpenSSH's sshd, with an account that exists only for it."""

import contextlib
import shlex
import shutil
import socket
from pathlib import Path
from string import Template

from . import kdc, keys
from .instance import LIBRARIES, choose

_OLD_KEY_TYPES = "ssh-rsa,ssh-dss,ssh-rsa-cert-v01@openssh.com,ssh-dss-cert-v01@openssh.com"
ALGORITHMS = {
    "default": [],
    "all": [
        "KexAlgorithms +diffie-hellman-group1-sha1,diffie-hellman-group14-sha1,"
        "diffie-hellman-group-exchange-sha1",
        f"HostKeyAlgorithms +{_OLD_KEY_TYPES}",
        f"PubkeyAcceptedAlgorithms +{_OLD_KEY_TYPES}",
        "CASignatureAlgorithms +ssh-rsa",
        "Ciphers +aes128-cbc,aes192-cbc,aes256-cbc,3des-cbc",
        "MACs +hmac-md5,hmac-md5-96,hmac-sha1-96",
    ],
}
CERTIFICATE_TYPES = {"host": ["-h"], "user": []}
YES_OR_NO = {"yes": True, "no": False}
SFTP_SERVER = "/usr/lib/openssh/sftp-server"
PAM_MATRIX = LIBRARIES / "pam_wrapper/pam_matrix.so"


def start(instance, *, algorithms="all", config="", banner="", host_keys=keys.ONE_OF_EACH_TYPE,
          keyboard_interactive="no", kerberos="no", certificate="", principals="",
          validity="always:forever", critical_option="", subsystem="yes"):
    """Starts sshd."""
    instance.create_account(home=instance.make_directory())
    authorized_keys = instance.answers["authorized_keys"] = instance.write("authorized_keys", "")
    key_files = keys.install_all(instance, host_keys)
    ca = keys.install(instance, "ca")

    # The first value of a keyword holds, so the caller's lines come first. In a file of their own,
    # a Match block among them does not take in the rest.
    lines = [
        f"Include {instance.write('extra_config', Template(config).substitute(ca=f'{ca}.pub'))}",
        *choose("algorithms", algorithms, ALGORITHMS),
        *_listen(instance),
        *(f"HostKey {key}" for key in key_files),
        f"AuthorizedKeysFile {authorized_keys}",
        f"KbdInteractiveAuthentication {keyboard_interactive}",
        "DisableForwarding yes",
        "LogLevel VERBOSE",
        "MaxStartups 1000",
        "PidFile none",
        "StrictModes no",
    ]
    if choose("subsystem", subsystem, YES_OR_NO):
        lines.append(f"Subsystem sftp {_sftp_server(instance)}")
    if banner:
        lines.append(f"Banner {instance.write('banner', banner)}")
    if certificate:
        flags = [*choose("certificate", certificate, CERTIFICATE_TYPES), "-V", validity]
        flags += ["-n", principals] if principals else []
        flags += ["-O", f"critical:{critical_option}"] if critical_option else []
        instance.run("ssh-keygen", "-s", ca, "-t", "ssh-rsa", "-I", "peer", *flags, *key_files)
        lines += [f"HostCertificate {key}-cert.pub" for key in key_files]

    if choose("kerberos", kerberos, YES_OR_NO):
        kdc.join_realm(instance)
        lines += ["GSSAPIAuthentication yes", "GSSAPIStrictAcceptorCheck no"]
    if choose("keyboard_interactive", keyboard_interactive, YES_OR_NO):
        _use_private_pam(instance)
        lines.append("UsePAM yes")

    # -r forks for a connection without executing sshd anew, which is quicker.
    config_file = instance.write("sshd_config", "\n".join(lines) + "\n")
    instance.launch("/usr/sbin/sshd", "-D", "-e", "-r", "-f", config_file)


def _sftp_server(instance):
    """Returns the command of the subsystem, which has to see the same account as sshd.

    internal-sftp will not do. There nss_wrapper goes on using a descriptor that sshd has closed,
    and rewinds the directory that has got its number: a listing then shows its names twice.
    """
    variables = " ".join(f"{name}={shlex.quote(str(value).strip())}"
                         for name, value in instance.environment.items())
    return "/bin/sh " + str(instance.write("sftp", f"{variables} exec {SFTP_SERVER}\n"))


def _listen(instance):
    try:
        socket.create_server(("::1", 0), family=socket.AF_INET6).close()
        instance.answers["ipv6"], hosts = "yes", ["127.0.0.1", "[::1]"]
    except OSError:
        instance.answers["ipv6"], hosts = "no", ["127.0.0.1"]
    return [f"ListenAddress {host}:{instance.port}" for host in hosts]


def _use_private_pam(instance):
    """Gives sshd a PAM service that asks for the password.

    This is not the default because pam_wrapper has only a few dozen folders, /tmp/pam.?, for all
    the processes of the machine.
    """
    passdb = instance.write("passdb", f"{instance.user}:{instance.password}:sshd\n")
    services = instance.folder / "pam.d"
    services.mkdir()
    services.chmod(0o755)
    instance.write("pam.d/sshd", f"auth required {PAM_MATRIX} passdb={passdb}\n"
                                 "account required pam_permit.so\n"
                                 "session required pam_permit.so\n")
    instance.preload("libpam_wrapper.so", PAM_WRAPPER=1, PAM_WRAPPER_SERVICE_DIR=services)
    instance.callback(_remove_pam_folders, passdb)


def _remove_pam_folders(passdb):
    """Removes the copies of our service that pam_wrapper has left behind."""
    for service in Path("/tmp").glob("pam.?/sshd"):
        with contextlib.suppress(OSError):  # Another user's, or just removed.
            if str(passdb) in service.read_text():
                shutil.rmtree(service.parent)
