"""What the test servers share: a free port, reading a server's start-up and error logs, and
stopping it, also when the test that started it is killed."""
import ctypes
import os
import signal
import socket
import subprocess


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def stop_with_parent():
    """For preexec_fn: should the script that started the server be killed outright, the server
    still stops."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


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
