#!/usr/bin/env python3
"""Other common WebDAV servers for tests, each on 127.0.0.1 with a configuration of its own.

Usage: webdav_peer_server.py --kind sabredav|nginx|lighttpd|rclone [--user NAME:PASSWORD]

    sabredav  Debian's SabreDAV (the server library Nextcloud is built on) under `php -S`
    nginx     nginx's dav module, with the dav-ext module for PROPFIND
    lighttpd  lighttpd's mod_webdav
    rclone    `rclone serve webdav` over a local folder

Everything lives in a fresh temporary folder: the configuration, the logs and the user's data
folder, served with Basic authentication for that user at /remote.php/dav/files/{NAME}/, as
Nextcloud lays it out (NAME: letters, digits, "-", "_" and "." only).

The server is reached through a counting proxy (counting_proxy.py): the script prints the proxy's
address (http://127.0.0.1:PORT) on one line once the server answers, then keeps it running until
its standard input closes (the test that started it ended, even by a crash) or it gets SIGTERM or
SIGINT; it then stops the server and removes the temporary folder. Meanwhile it answers one
command read from its standard input: "requests", the number of requests passed on so far.
"""
import argparse
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache files in the source tree
from counting_proxy import CountingProxy  # noqa: E402
from server_process import free_port, read_logs, stop_server, stop_with_parent  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
HTPASSWD = "/usr/bin/htpasswd"
PHP = "/usr/bin/php"
NGINX = "/usr/sbin/nginx"
NGINX_DAV_EXT = "/usr/lib/nginx/modules/ngx_http_dav_ext_module.so"
LIGHTTPD = "/usr/sbin/lighttpd"
RCLONE = "/usr/bin/rclone"
REALM = "Brivane test"


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kind", required=True, choices=sorted(COMMANDS))
    parser.add_argument("--user", default="brivane:brivane-password", metavar="NAME:PASSWORD")
    arguments = parser.parse_args()
    arguments.name, colon, arguments.password = arguments.user.partition(":")
    if not colon or not re.fullmatch(r"[A-Za-z0-9._-]+", arguments.name):
        parser.error("a user is given as NAME:PASSWORD, NAME of letters, digits, '-', '_' and '.'")
    if any(c in arguments.password for c in '"\\\n'):
        parser.error("a password may not hold a quote, a backslash or a line break")
    return arguments


def user_path(arguments):
    return f"/remote.php/dav/files/{arguments.name}/"


def write_password_file(root, arguments):
    path = root + "/users.htpasswd"
    subprocess.run([HTPASSWD, "-c", "-b", "-B", path, arguments.name, arguments.password],
                   check=True, capture_output=True)
    return path


def sabredav_command(root, port, arguments):
    os.makedirs(f"{root}/data/{arguments.name}")
    environment = {"BRIVANE_DAV_ROOT": root + "/data",
                   "BRIVANE_DAV_USERS": json.dumps({arguments.name: arguments.password}),
                   # Several requests at a time, as a production server takes them.
                   "PHP_CLI_SERVER_WORKERS": "4"}
    return ([PHP, "-d", "error_reporting=E_ALL & ~E_DEPRECATED", "-d", "display_errors=stderr",
             "-S", f"127.0.0.1:{port}", HERE + "/sabredav_server.php"], environment)


def nginx_command(root, port, arguments):
    data = root + "/data"
    os.makedirs(data)
    lines = [
        "daemon off;",
        # One process, running as the account that started it, so that it owns the data.
        "master_process off;",
        f"pid {root}/run/nginx.pid;",
        f"error_log {root}/logs/error.log warn;",
        f"load_module {NGINX_DAV_EXT};",
        "events { worker_connections 64; }",
        "http {",
        "  access_log off;",
        f"  client_body_temp_path {root}/run/body;",
        *[f"  {kind}_temp_path {root}/run/{kind};" for kind in ("proxy", "fastcgi", "uwsgi", "scgi")],
        "  client_max_body_size 0;",
        "  keepalive_requests 100000;",
        "  server {",
        f"    listen 127.0.0.1:{port};",
        f"    location {user_path(arguments)} {{",
        f"      alias {data}/;",
        f'      auth_basic "{REALM}";',
        f"      auth_basic_user_file {write_password_file(root, arguments)};",
        "      dav_methods PUT DELETE MKCOL COPY MOVE;",
        "      dav_ext_methods PROPFIND OPTIONS;",
        "      create_full_put_path on;",
        "    }",
        "  }",
        "}",
    ]
    with open(root + "/nginx.conf", "w", encoding="utf-8") as config:
        config.write("\n".join(lines) + "\n")
    return [NGINX, "-p", root, "-c", root + "/nginx.conf", "-e", root + "/logs/error.log"], {}


def lighttpd_command(root, port, arguments):
    data = root + "/data"
    os.makedirs(data)
    os.makedirs(root + "/empty")
    pattern = re.escape(user_path(arguments))
    lines = [
        f'server.document-root = "{root}/empty"',
        'server.bind = "127.0.0.1"',
        f"server.port = {port}",
        f'server.errorlog = "{root}/logs/error.log"',
        f'server.upload-dirs = ( "{root}/run" )',
        'server.modules = ( "mod_alias", "mod_auth", "mod_authn_file", "mod_webdav" )',
        "server.max-keep-alive-requests = 100000",
        f'alias.url = ( "{user_path(arguments)}" => "{data}/" )',
        'auth.backend = "htpasswd"',
        f'auth.backend.htpasswd.userfile = "{write_password_file(root, arguments)}"',
        f'$HTTP["url"] =~ "^{pattern}" {{',
        '  webdav.activate = "enable"',
        '  webdav.is-readonly = "disable"',
        f'  webdav.sqlite-db-name = "{root}/run/webdav.sqlite"',
        f'  auth.require = ( "" => ( "method" => "basic", "realm" => "{REALM}", "require" => "valid-user" ) )',
        "}",
    ]
    with open(root + "/lighttpd.conf", "w", encoding="utf-8") as config:
        config.write("\n".join(lines) + "\n")
    return [LIGHTTPD, "-D", "-f", root + "/lighttpd.conf"], {}


def rclone_command(root, port, arguments):
    data = root + "/data"
    os.makedirs(data)
    open(root + "/rclone.conf", "w").close()
    return ([RCLONE, "serve", "webdav", data, "--addr", f"127.0.0.1:{port}",
             "--user", arguments.name, "--pass", arguments.password,
             "--baseurl", user_path(arguments).rstrip("/"),
             "--config", root + "/rclone.conf", "--cache-dir", root + "/cache", "--log-level", "ERROR"], {})


COMMANDS = {"sabredav": sabredav_command, "nginx": nginx_command, "lighttpd": lighttpd_command,
            "rclone": rclone_command}



def listens(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


def start_server(root, arguments):
    """Starts the server on a free port (another one when that port was taken meanwhile)."""
    for _ in range(10):
        for folder in ["run", "logs", "data", "empty", "cache"]:
            shutil.rmtree(f"{root}/{folder}", ignore_errors=True)
        for folder in ["run", "logs"]:
            os.makedirs(f"{root}/{folder}")
        port = free_port()
        command, environment = COMMANDS[arguments.kind](root, port, arguments)
        with open(root + "/logs/startup.log", "ab") as startup_log:
            server = subprocess.Popen(command, cwd=root, env={**os.environ, **environment},
                                      stdin=subprocess.DEVNULL, stdout=startup_log, stderr=subprocess.STDOUT,
                                      preexec_fn=stop_with_parent, start_new_session=True)
        deadline = time.monotonic() + 30
        while server.poll() is None and time.monotonic() < deadline:
            if listens(port):
                return server, port
            time.sleep(0.05)
        stop_server(server, whole_group=True)
        logs = read_logs(root)
        if "in use" not in logs:
            raise RuntimeError(f"{arguments.kind} did not start:\n{logs}")
    raise RuntimeError(f"{arguments.kind} found no free port")




def main():
    arguments = parse_arguments()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    root = tempfile.mkdtemp(prefix=f"brivane-{arguments.kind}-")
    server = None
    try:
        server, port = start_server(root, arguments)
        proxy = CountingProxy(port)
        print(f"http://127.0.0.1:{proxy.port}", flush=True)
        for line in sys.stdin:
            if line.strip() == "requests":
                print(proxy.count(), flush=True)
    except KeyboardInterrupt:
        pass
    finally:
        if server is not None:
            stop_server(server, whole_group=True)
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
