"""An MIT Kerberos realm with one user, and services on this machine."""

import shutil

from .instance import give_to_server

REALM = "CORVANE.TEST"
SERVICES = [f"{name}/{host}" for name in ("host", "HTTP") for host in ("localhost", "127.0.0.1")]


def start(instance):
    """Starts the KDC, and fills the client's configuration file and ticket cache."""
    peers = instance.peers
    peers.krb5_config.write_text(f"""\
[libdefaults]
default_realm = {REALM}
dns_canonicalize_hostname = false
dns_lookup_kdc = false
dns_lookup_realm = false
qualify_shortname = ""
rdns = false
udp_preference_limit = 1

[realms]
{REALM} = {{
    kdc = 127.0.0.1:{instance.port}
}}
""")
    give_to_server(peers.krb5_config)
    profile = instance.write("kdc.conf", f"""\
[realms]
{REALM} = {{
    database_name = {instance.folder}/principals
    key_stash_file = {instance.folder}/stash
    kdc_listen = ""
    kdc_tcp_listen = 127.0.0.1:{instance.port}
}}

[logging]
default = STDERR
""")
    instance.environment |= {"KRB5_CONFIG": peers.krb5_config, "KRB5_KDC_PROFILE": profile}

    keytab = instance.folder / "keytab"
    requests = [f"addprinc -pw {instance.password} {instance.user}",
                *(f"addprinc -randkey {service}" for service in SERVICES),
                f"ktadd -k {keytab} {' '.join(SERVICES)}"]
    instance.run("kdb5_util", "create", "-s", "-P", instance.password)
    instance.run("kadmin.local", "-p", "admin", stdin="\n".join(requests) + "\n")
    instance.launch("krb5kdc", "-n")

    tickets = instance.folder / "tickets"
    instance.run("kinit", "-f", "-c", tickets, instance.user, stdin=instance.password + "\n")
    shutil.copy(tickets, peers.ticket_cache)
    instance.answers |= {"realm": REALM, "keytab": keytab, "ticket_cache": peers.ticket_cache}


def join_realm(instance):
    """Lets another peer accept tickets, starting the KDC if need be."""
    realm = instance.peers.start("kdc")
    instance.answers["realm"] = REALM
    instance.environment |= {"KRB5_CONFIG": instance.peers.krb5_config,
                             "KRB5_KTNAME": realm["keytab"], "KRB5RCACHETYPE": "none"}
