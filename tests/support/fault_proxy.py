#!/usr/bin/env python3
"""An HTTP/1.1 proxy on loopback that passes requests to a WebDAV server and injects faults.

Usage: fault_proxy.py --upstream PORT

Requests go one at a time per connection to http://127.0.0.1:PORT, connections kept alive. The
script prints its own address (http://127.0.0.1:PORT) on one line, then obeys commands read from
its standard input, one a line, each answered by one line ("ok" unless said otherwise), until its
standard input closes:

    refuse STATUS METHOD TEXT [TIMES]  answer STATUS (with a short body) to each METHOD request whose
                                       path holds TEXT, TIMES times or always; the server never sees it
    truncate METHOD TEXT               pass such requests on and cut the answer's body to its first half
    weaken                             every ETag of the answers (headers and listings) made weak
    ignore-conditions                  If-Match and If-None-Match dropped before the server sees them
    cut-after N                        every request after the next N gets its connection closed
                                       unanswered, as if the device had stopped there
    clear                              no fault any more, the count back to 0
    requests                           answers the number of requests received since the last clear
"""
import argparse
import http.client
import http.server
import re
import sys
import threading

sys.dont_write_bytecode = True  # no cache files in the source tree

HOP_BY_HOP = {"connection", "keep-alive", "transfer-encoding", "te", "trailer", "upgrade", "proxy-connection"}
CONDITIONS = {"if-match", "if-none-match"}
LISTED_ETAG = re.compile(rb"(<(?:[A-Za-z0-9_]+:)?getetag>)\s*\"")


class Faults:
    def __init__(self):
        self.lock = threading.Lock()
        self.clear()

    def clear(self):
        self.refusals = []  # [status, method, text, times left or None]
        self.truncations = []  # (method, text)
        self.weak = False
        self.ignore_conditions = False
        self.cut_after = None
        self.requests = 0

    def obey(self, words):
        with self.lock:
            if words[0] == "refuse":
                times = int(words[4]) if len(words) > 4 else None
                self.refusals.append([int(words[1]), words[2], words[3], times])
            elif words[0] == "truncate":
                self.truncations.append((words[1], words[2]))
            elif words[0] == "weaken":
                self.weak = True
            elif words[0] == "ignore-conditions":
                self.ignore_conditions = True
            elif words[0] == "cut-after":
                self.cut_after = self.requests + int(words[1])
            elif words[0] == "clear":
                self.clear()
            elif words[0] == "requests":
                return str(self.requests)
            else:
                return f"unknown command {words[0]}"
        return "ok"

    def arrived(self, method, path):
        """What to do with a request: ("cut",), ("refuse", status) or ("pass", truncate)."""
        with self.lock:
            self.requests += 1
            if self.cut_after is not None and self.requests > self.cut_after:
                return ("cut",)
            for refusal in self.refusals:
                status, refused_method, text, times = refusal
                if refused_method == method and text in path and times != 0:
                    if times is not None:
                        refusal[3] = times - 1
                    return ("refuse", status)
            truncate = any(m == method and text in path for m, text in self.truncations)
            return ("pass", truncate)


def make_handler(faults, upstream_port):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *_):
            pass

        def handle_one_request(self):
            self.upstream = getattr(self, "upstream", None)
            super().handle_one_request()

        def __getattr__(self, name):
            if name.startswith("do_"):
                return self.relay
            raise AttributeError(name)

        def relay(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length) if length else None
            verdict = faults.arrived(self.command, self.path)
            if verdict[0] == "cut":
                self.close_connection = True
                self.connection.close()
                return
            if verdict[0] == "refuse":
                self.answer(verdict[1], [("Content-Type", "text/plain")], b"fault injected by the test proxy")
                return
            status, headers, answer = self.forward(body)
            if verdict[1]:
                answer = answer[: len(answer) // 2]
            if faults.weak:
                headers = [(k, "W/" + v if k.lower() == "etag" and not v.startswith("W/") else v) for k, v in headers]
                answer = LISTED_ETAG.sub(rb'\1W/"', answer)
            self.answer(status, headers, answer)

        def forward(self, body):
            headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_BY_HOP}
            if faults.ignore_conditions:
                headers = {k: v for k, v in headers.items() if k.lower() not in CONDITIONS}
            for attempt in range(2):  # the server may have closed a kept connection
                if self.upstream is None:
                    self.upstream = http.client.HTTPConnection("127.0.0.1", upstream_port, timeout=60)
                try:
                    self.upstream.request(self.command, self.path, body=body, headers=headers)
                    response = self.upstream.getresponse()
                    answer = response.read()
                    kept = [(k, v) for k, v in response.getheaders() if k.lower() not in HOP_BY_HOP | {"content-length"}]
                    return response.status, kept, answer
                except (http.client.HTTPException, OSError):
                    self.upstream.close()
                    self.upstream = None
                    if attempt == 1:
                        raise

        def answer(self, status, headers, body):
            self.send_response_only(status)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)

    return Handler


class QuietServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a connection cut on purpose, or a client gone: nothing to report


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--upstream", type=int, required=True, metavar="PORT")
    arguments = parser.parse_args()
    faults = Faults()
    server = QuietServer(("127.0.0.1", 0), make_handler(faults, arguments.upstream))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print(f"http://127.0.0.1:{server.server_address[1]}", flush=True)
    for line in sys.stdin:
        words = line.split()
        if words:
            print(faults.obey(words), flush=True)
    server.shutdown()


if __name__ == "__main__":
    main()
