"""SOCKS proxies."""

from .instance import choose


def start_dante(instance, *, external="127.0.0.1"):
    """Starts Dante: SOCKS4 and SOCKS5 without authentication, going out from `external`."""
    choose("external", external, dict.fromkeys(["127.0.0.1", "::1"]))
    config = instance.write("danted.conf", f"""\
logoutput: stderr
internal: 127.0.0.1 port = {instance.port}
external: {external}
clientmethod: none
socksmethod: none
client pass {{
    from: 127.0.0.0/8 to: 0.0.0.0/0
}}
socks pass {{
    from: 127.0.0.0/8 to: 127.0.0.0/8
    log: connect error
}}
socks pass {{
    from: 127.0.0.0/8 to: ::1/128
    log: connect error
}}
""")
    instance.launch("danted", "-f", config, "-p", instance.folder / "pid")


def start_microsocks(instance):
    """Starts microsocks: SOCKS5 with a user and a password."""
    instance.launch("microsocks", "-i", "127.0.0.1", "-b", "127.0.0.1", "-p", instance.port,
                    "-u", instance.user, "-P", instance.password)
