#!/usr/bin/env python3
"""A WebDAV server for tests: Apache httpd with mod_dav on 127.0.0.1, laid out like Nextcloud.

Usage: webdav_server.py [--user NAME:PASSWORD]... [--locked NAME:PASSWORD]...
                        [--deny PATH]... [--deny-listing PATH]... [--full PATH]... [--moved PATH]...
                        [--tls] [--tls-files CERTIFICATE KEY]

Everything lives in a fresh temporary folder: Apache's configuration, its logs, one password
file and one data folder per user. Each user's folder is served, with Basic authentication for
that user only, at /remote.php/dav/files/{NAME} (the name percent-encoded in requests, as
clients write it); the legacy /remote.php/webdav serves the first user's folder. Under both
paths, every --deny PATH (relative to the user's folder, such as Brivane/denied) is refused
with 403, every --deny-listing PATH refuses PROPFIND alone with 403, every --full PATH answers 507 with the body text QUOTA_TEXT, as a server whose
quota is used up, and every --moved PATH redirects (302) to /elsewhere on the same server.
A --locked user has a password but their folder is refused with 403, as a suspended account.
The folders of unknown users answer 404. With --tls the server speaks HTTPS only, with a
self-signed certificate that no client trusts; with --tls-files it speaks HTTPS with the given
certificate and key (PEM files), so that several servers can present one certificate.

User names and passwords may hold any character: Basic credentials are compared as UTF-8
bytes, as Nextcloud and ownCloud compare them and the Brivane client sends them. Connections
are kept alive between requests, as on a production server.

The script prints the base address (http://127.0.0.1:PORT, or https://) on one line once the server answers,
then keeps it running until its standard input closes (the test that started it ended, even by
a crash) or it gets SIGTERM or SIGINT; it then stops Apache by its process id and removes the
temporary folder. Meanwhile it obeys commands read from its standard input, one a line, each
answered by one line: "stop" stops Apache and keeps the data ("stopped"), "start" starts it
again on the same port ("started"), "requests" answers the number of requests served so far.
"""
import argparse
import http.client
import os
import pwd
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache files in the source tree
from server_process import free_port, read_logs, stop_server, stop_with_parent  # noqa: E402

APACHE = "/usr/sbin/apache2"
HTPASSWD = "/usr/bin/htpasswd"
MODULES = "/usr/lib/apache2/modules"
QUOTA_TEXT = "Quota exceeded: the user's storage is full."
WORKER_USER = "www-data"  # Apache refuses to serve as root; its workers switch to this account
OPENSSL = "/usr/bin/openssl"
MODULE_NAMES = ["mpm_prefork", "authn_core", "authn_file", "authz_core", "authz_user",
                "auth_basic", "alias", "dav", "dav_fs", "log_forensic"]


def parse_users(parser, texts, locked):
    users = []
    for text in texts:
        name, colon, password = text.partition(":")
        if not colon or not name:
            parser.error("a user is given as NAME:PASSWORD")
        if any(c in name for c in '"\\\n/'):
            parser.error("a user name may not hold a quote, a backslash, a slash or a line break")
        users.append({"name": name, "password": password, "locked": locked})
    return users


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--user", action="append", default=[], metavar="NAME:PASSWORD")
    parser.add_argument("--locked", action="append", default=[], metavar="NAME:PASSWORD")
    parser.add_argument("--deny", action="append", default=[], metavar="PATH")
    parser.add_argument("--deny-listing", action="append", default=[], metavar="PATH")
    parser.add_argument("--full", action="append", default=[], metavar="PATH")
    parser.add_argument("--moved", action="append", default=[], metavar="PATH")
    parser.add_argument("--tls", action="store_true")
    parser.add_argument("--tls-files", nargs=2, metavar=("CERTIFICATE", "KEY"))
    arguments = parser.parse_args()
    arguments.tls = arguments.tls or arguments.tls_files is not None
    arguments.users = (parse_users(parser, arguments.user or ["brivane:brivane-password"], False)
                       + parse_users(parser, arguments.locked, True))
    return arguments


def quoted(text):
    if '"' in text or "\n" in text:
        raise ValueError("no quotes or line breaks in configuration values: " + text)
    return '"' + text + '"'


def write_password_file(path, name, password):
    # Credentials arrive as UTF-8 bytes; the file must hold the same bytes.
    subprocess.run([HTPASSWD, "-c", "-b", "-B", path.encode(), name.encode("utf-8"),
                    password.encode("utf-8")], check=True, capture_output=True)
    os.chmod(path, 0o644)


def user_section(index, user, folder, password_file, arguments, scheme, port):
    url_paths = ["/remote.php/dav/files/" + user["name"]] + (["/remote.php/webdav"] if index == 0 else [])
    lines = [f"Alias {quoted(url_path)} {quoted(folder)}" for url_path in url_paths]
    lines += [
        f"<Directory {quoted(folder)}>",
        "  Dav On",
        "  AuthType Basic",
        f"  AuthName {quoted('Brivane test ' + str(index))}",
        "  AuthBasicProvider file",
        f"  AuthUserFile {quoted(password_file)}",
        "  Require valid-user",
        "</Directory>",
    ]
    denied = [""] if user["locked"] else arguments.deny
    for url_path in url_paths:
        for path in denied:
            location = url_path + ("/" + path if path else "")
            lines += [f"<Location {quoted(location)}>", "  Require all denied", "</Location>"]
        for path in arguments.deny_listing:
            lines += [f"<Location {quoted(url_path + '/' + path)}>", "  <Limit PROPFIND>", "    Require all denied",
                      "  </Limit>", "</Location>"]
        for path in arguments.full:
            lines.append(f"Redirect 507 {quoted(url_path + '/' + path)}")
        for path in arguments.moved:
            lines.append(f"Redirect 302 {quoted(url_path + '/' + path)} {scheme}://127.0.0.1:{port}/elsewhere")
    return lines


def tls_lines(root, files):
    if files:
        certificate, key = (os.path.abspath(path) for path in files)
    else:
        certificate, key = root + "/tls/certificate.pem", root + "/tls/key.pem"
        subprocess.run([OPENSSL, "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", key, "-out", certificate], check=True, capture_output=True)
    return [f"LoadModule ssl_module {MODULES}/mod_ssl.so", "SSLEngine on",
            f"SSLCertificateFile {quoted(certificate)}", f"SSLCertificateKeyFile {quoted(key)}"]


def write_configuration(root, port, arguments):
    as_root = os.geteuid() == 0
    scheme = "https" if arguments.tls else "http"
    lines = [
        f"ServerRoot {quoted(root)}",
        f"Listen 127.0.0.1:{port}",
        "ServerName 127.0.0.1",
        f"PidFile {quoted(root + '/run/httpd.pid')}",
        f"DefaultRuntimeDir {quoted(root + '/run')}",
        f"ErrorLog {quoted(root + '/logs/error.log')}",
        f"CustomLog {quoted(root + '/logs/access.log')} \"%m %U %>s\"",
        # The forensic log holds each request before it is answered; the access log only after,
        # so a client could read a count that does not hold its last request yet.
        f"ForensicLog {quoted(root + '/logs/requests.log')}",
        "LogLevel warn",
    ]
    lines += [f"LoadModule {name}_module {MODULES}/mod_{name}.so" for name in MODULE_NAMES]
    if arguments.tls:
        lines += tls_lines(root, arguments.tls_files)
    if as_root:
        lines += [f"User {WORKER_USER}", f"Group {WORKER_USER}"]
    lines += [
        "StartServers 2", "MinSpareServers 2", "MaxSpareServers 4", "MaxRequestWorkers 8",
        "KeepAlive On", "MaxKeepAliveRequests 0", "KeepAliveTimeout 15",
        f"DavLockDB {quoted(root + '/run/davlock')}",
        f"DocumentRoot {quoted(root + '/empty')}",
        "<Directory />", "  Require all denied", "</Directory>",
        # Paths of unknown users answer 404, as on a server where the user has no folder.
        f"<Directory {quoted(root + '/empty')}>", "  Dav On",
        "  <LimitExcept GET HEAD OPTIONS PROPFIND>", "    Require all denied", "  </LimitExcept>",
        "</Directory>",
        f'ErrorDocument 507 "{QUOTA_TEXT}',
    ]
    for index, user in enumerate(arguments.users):
        folder = f"{root}/data/u{index}"
        password_file = f"{root}/users/u{index}.htpasswd"
        os.makedirs(folder)
        write_password_file(password_file, user["name"], user["password"])
        lines += user_section(index, user, folder, password_file, arguments, scheme, port)
    if as_root:
        worker = pwd.getpwnam(WORKER_USER)
        for path in [root + "/run"] + [f"{root}/data/u{i}" for i in range(len(arguments.users))]:
            os.chown(path, worker.pw_uid, worker.pw_gid)
    with open(root + "/httpd.conf", "w", encoding="utf-8") as config:
        config.write("\n".join(lines) + "\n")
    return f"{scheme}://127.0.0.1:{port}"



# Requests that no client under test made: our own start-up probe, and the "dummy connections"
# with which Apache wakes its own idle workers when it changes their number.
NOT_CLIENT_REQUESTS = ("GET / ", "OPTIONS * ")


def count_client_requests(root):
    """Requests received so far; the forensic log writes "+id|request line|headers…" for each."""
    try:
        with open(root + "/logs/requests.log", encoding="utf-8", errors="replace") as log:
            return sum(1 for entry in log
                       if entry.startswith("+") and not entry.partition("|")[2].startswith(NOT_CLIENT_REQUESTS))
    except FileNotFoundError:
        return 0


def answers(base_address):
    host_port = base_address.split("://", 1)[1]
    try:
        if base_address.startswith("https"):
            connection = http.client.HTTPSConnection(host_port, timeout=2,
                                                     context=ssl._create_unverified_context())
        else:
            connection = http.client.HTTPConnection(host_port, timeout=2)
        connection.request("GET", "/")
        connection.getresponse().read()
        connection.close()
        return True
    except OSError:
        return False


def run_apache(root, base_address):
    """Starts Apache with the written configuration; None when it does not answer."""
    with open(root + "/logs/startup.log", "ab") as startup_log:
        apache = subprocess.Popen([APACHE, "-f", root + "/httpd.conf", "-DFOREGROUND"],
                                  stdin=subprocess.DEVNULL, stdout=startup_log,
                                  stderr=subprocess.STDOUT, preexec_fn=stop_with_parent,
                                  # Apache signals its whole process group when it stops.
                                  start_new_session=True)
    deadline = time.monotonic() + 30
    while apache.poll() is None and time.monotonic() < deadline:
        if answers(base_address):
            return apache
        time.sleep(0.05)
    stop_server(apache)
    return None


def start_apache(root, arguments):
    """Starts Apache on a free port (another one when that port was taken meanwhile)."""
    for _ in range(10):
        for folder in ["run", "logs", "data", "users", "empty", "tls"]:
            shutil.rmtree(f"{root}/{folder}", ignore_errors=True)
            os.makedirs(f"{root}/{folder}")
        base_address = write_configuration(root, free_port(), arguments)
        apache = run_apache(root, base_address)
        if apache is not None:
            return apache, base_address
        logs = read_logs(root)
        if "Address already in use" not in logs:
            raise RuntimeError("Apache did not start:\n" + logs)
    raise RuntimeError("Apache found no free port")




def main():
    arguments = parse_arguments()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    # Apache's workers run as another account when started by root and must reach the data:
    # /tmp is open to every account, whatever TMPDIR names.
    root = tempfile.mkdtemp(prefix="brivane-webdav-", dir="/tmp" if os.geteuid() == 0 else None)
    os.chmod(root, 0o755)
    apache = None
    try:
        apache, base_address = start_apache(root, arguments)
        print(base_address, flush=True)
        for line in sys.stdin:
            command = line.strip()
            if command == "stop":
                stop_server(apache)
                print("stopped", flush=True)
            elif command == "start":
                apache = run_apache(root, base_address) or apache
                print("started" if apache.poll() is None else "failed", flush=True)
            elif command == "requests":
                print(count_client_requests(root), flush=True)
    except KeyboardInterrupt:
        pass
    finally:
        if apache is not None:
            stop_server(apache)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
