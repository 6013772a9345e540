#!/usr/bin/env python3
"""A server that answers every request the way a broken or hostile server would, on loopback.

Usage: hostile_http_server.py MODE

MODE is one of:
  trickle   200 announcing 1000 bytes, then sends them one every half second (2 bytes a second)
  endless   200 with a chunked body of 1.2 GB, sent as fast as the client reads
  announced 200 announcing 1.2 GB (Content-Length), then sent as fast as the client reads
  refusal   500 with a 50 MiB error page, chunked (its length is not known before it is read)
  nested    207 whose listing is about 1 MB of propstat elements nested in one another

Every answer ends when the client closes the connection. The script prints its address
(http://127.0.0.1:PORT) on the first line and stops when its standard input closes (the test
that started it has ended, however it ended).
"""
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

HUGE = 1_200_000_000
CHUNK = b"x" * 65536


def nested_listing():
    depth = 1_000_000 // len("<d:propstat></d:propstat>")
    return ('<?xml version="1.0"?><d:multistatus xmlns:d="DAV:"><d:response>'
            "<d:href>/remote.php/dav/files/u/Brivane/entries/a.json</d:href>"
            + "<d:propstat>" * depth + "</d:propstat>" * depth
            + "</d:response></d:multistatus>").encode()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *arguments):
        pass

    def answer(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        try:
            getattr(self, "mode_" + self.server.mode)()
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up: what these answers are for
        self.close_connection = True

    do_GET = do_PUT = do_DELETE = do_MKCOL = do_PROPFIND = answer

    def head(self, status, headers):
        self.send_response(status)
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.flush()

    def mode_trickle(self):
        self.head(200, {"Content-Length": "1000"})
        for _ in range(1000):
            self.wfile.write(b"x")
            self.wfile.flush()
            time.sleep(0.5)

    def stream(self, total, chunked):
        sent = 0
        while sent < total:
            chunk = CHUNK[:total - sent]
            self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk) if chunked else chunk)
            sent += len(chunk)
        if chunked:
            self.wfile.write(b"0\r\n\r\n")

    def mode_endless(self):
        self.head(200, {"Transfer-Encoding": "chunked", "Content-Type": "application/json"})
        self.stream(HUGE, chunked=True)

    def mode_announced(self):
        self.head(200, {"Content-Length": str(HUGE)})
        self.stream(HUGE, chunked=False)

    def mode_refusal(self):
        self.head(500, {"Transfer-Encoding": "chunked", "Content-Type": "text/html"})
        self.stream(50 << 20, chunked=True)

    def mode_nested(self):
        body = nested_listing()
        self.head(207, {"Content-Length": str(len(body)), "Content-Type": "application/xml"})
        self.wfile.write(body)


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.mode = sys.argv[1]
    if not hasattr(Handler, "mode_" + server.mode):
        sys.exit(f"unknown mode {server.mode}")
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(f"http://127.0.0.1:{server.server_address[1]}", flush=True)
    while sys.stdin.buffer.read(65536):
        pass
    server.shutdown()


if __name__ == "__main__":
    main()
