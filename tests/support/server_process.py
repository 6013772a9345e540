"""What the test servers share: reading a server's start-up and error logs, and stopping it."""
import os
import signal
import subprocess


def read_logs(root):
    text = ""
    for name in ["startup.log", "error.log"]:
        try:
            with open(f"{root}/logs/{name}", encoding="utf-8", errors="replace") as log:
                text += log.read()
        except FileNotFoundError:
            pass
    return text


def stop_server(server, whole_group=False):
    """SIGTERM, then SIGKILL after 15 s; whole_group for a server started in a session of its own."""
    send = os.killpg if whole_group else os.kill
    if server.poll() is None:
        send(server.pid, signal.SIGTERM)
        try:
            server.wait(timeout=15)
        except subprocess.TimeoutExpired:
            send(server.pid, signal.SIGKILL)
            server.wait()
