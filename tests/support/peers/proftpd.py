"""ProFTPD's SFTP module, for SFTP versions 1 and 2 and for hmac-ripemd160."""

from . import keys

MACS = "hmac-sha2-256,hmac-sha2-512,hmac-sha1,hmac-sha1-96,hmac-md5,hmac-md5-96,hmac-ripemd160"


def start(instance, *, sftp_version=3, macs=MACS):
    """Starts proftpd, speaking exactly one version of SFTP."""
    passwd, group = instance.create_account(home=instance.make_directory())
    config = instance.write("proftpd.conf", f"""\
ModulePath /usr/lib/proftpd
LoadModule mod_sftp.c

ServerType standalone
User {instance.user}
Group {instance.user}
ControlsEngine off
DefaultAddress 127.0.0.1
Port {instance.port}
SocketBindTight on
UseIPv6 off
UseReverseDNS off
PidFile {instance.folder}/pid
ScoreboardFile off
DelayTable none
WtmpLog off

AuthOrder mod_auth_file.c
AuthUserFile {passwd}
AuthGroupFile {group}
RequireValidShell off
UseFtpUsers off
RootLogin on
AllowOverwrite on
AllowStoreRestart on

SFTPEngine on
SFTPLog {instance.log}
SFTPHostKey {keys.install(instance, "rsa")}
SFTPAuthMethods password
SFTPOptions AllowWeakDH
SFTPDigests {macs.replace(",", " ")}
SFTPClientMatch .* sftpProtocolVersion {sftp_version}
""")
    instance.launch("proftpd", "--nodaemon", "--config", config)
