"""Squid as an HTTP proxy that tunnels to any loopback port."""

from pathlib import Path

from . import kdc
from .instance import choose

HELPERS = "/usr/lib/squid"
REALM = "Corvane proxy"
DOMAIN = "CORVANE"


def start(instance, *, scheme="none"):
    """Starts squid, demanding one scheme of authentication."""
    helper = choose("scheme", scheme, SCHEMES)
    authentication = "" if helper is None else f"""\
auth_param {scheme} program {helper(instance)}
auth_param {scheme} realm {REALM}
acl known proxy_auth REQUIRED
http_access deny !known
"""
    config = instance.write("squid.conf", f"""\
http_port 127.0.0.1:{instance.port}
{authentication}
acl loopback dst 127.0.0.0/8 ::1
http_access allow loopback
http_access deny all

access_log stdio:{instance.log} buffer-size=0KB
cache_log {instance.log}
cache deny all
cache_mem 0 MB
dns_nameservers 127.0.0.1
netdb_filename none
pid_filename none
pinger_enable off
shutdown_lifetime 0 seconds
visible_hostname localhost
""")
    # The service name keeps apart the shared memory of squids that run at the same time.
    service = f"corvane{instance.port}"
    instance.callback(_remove_shared_memory, service)
    instance.launch("squid", "-N", "-n", service, "-f", config)


def _remove_shared_memory(service):
    for segment in Path("/dev/shm").glob(f"{service}-*"):
        segment.unlink()


def _basic_helper(instance):
    users = instance.write("users", f"{instance.user}:{instance.password_hash()}\n")
    return f"{HELPERS}/basic_ncsa_auth {users}"


def _digest_helper(instance):
    users = instance.write("users", f"{instance.user}:{instance.password}\n")
    return f"{HELPERS}/digest_file_auth {users}"


def _ntlm_helper(instance):
    instance.answers["domain"] = DOMAIN
    samba_config = instance.write("smb.conf", f"[global]\nworkgroup = {DOMAIN}\n")
    return (f"/usr/bin/ntlm_auth --helper-protocol=squid-2.5-ntlmssp --configfile={samba_config} "
            f"--domain={DOMAIN} --username={instance.user} --password={instance.password}")


def _negotiate_helper(instance):
    kdc.join_realm(instance)
    return (f"{HELPERS}/negotiate_wrapper_auth --ntlm {_ntlm_helper(instance)} "
            f"--kerberos {HELPERS}/negotiate_kerberos_auth -s GSS_C_NO_NAME")


SCHEMES = {
    "none": None,
    "basic": _basic_helper,
    "digest": _digest_helper,
    "ntlm": _ntlm_helper,
    "negotiate": _negotiate_helper,
}
