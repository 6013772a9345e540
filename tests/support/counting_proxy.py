"""A transparent HTTP/1.1 proxy on loopback that counts the requests it passes on.

Each request is counted as soon as its header has arrived, before it reaches the server: a client
that has its answer always finds its request in the count. Bytes go both ways unchanged; a
connection closed by either side closes the other.
"""
import socket
import threading


class CountingProxy:
    def __init__(self, upstream_port):
        self.upstream_port = upstream_port
        self.requests = 0
        self._lock = threading.Lock()
        self._listener = socket.socket()
        self._listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self._listener.bind(("127.0.0.1", 0))
        self._listener.listen(64)
        self.port = self._listener.getsockname()[1]
        threading.Thread(target=self._accept, daemon=True).start()

    def count(self):
        with self._lock:
            return self.requests

    def _accept(self):
        while True:
            try:
                client, _ = self._listener.accept()
            except OSError:
                return
            threading.Thread(target=self._serve, args=(client,), daemon=True).start()

    def _serve(self, client):
        try:
            server = socket.create_connection(("127.0.0.1", self.upstream_port))
        except OSError:
            client.close()
            return
        for sock in (client, server):
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        threading.Thread(target=_copy, args=(server, client), daemon=True).start()
        try:
            self._forward_requests(_Reader(client), server)
        except (OSError, ValueError):
            pass
        finally:
            _close(client, server)

    def _forward_requests(self, reader, server):
        while True:
            header = reader.until(b"\r\n\r\n")
            if header is None:
                return
            with self._lock:
                self.requests += 1
            server.sendall(header)
            fields = _fields(header)
            if "chunked" in fields.get("transfer-encoding", "").lower():
                _forward_chunks(reader, server)
            else:
                _forward_exactly(reader, server, int(fields.get("content-length", "0")))


class _Reader:
    def __init__(self, sock):
        self.sock = sock
        self.buffer = b""

    def fill(self):
        data = self.sock.recv(65536)
        if not data:
            return False
        self.buffer += data
        return True

    def until(self, marker):
        """The bytes up to and with marker; None when the connection ends first."""
        while marker not in self.buffer:
            if not self.fill():
                return None
        end = self.buffer.index(marker) + len(marker)
        taken, self.buffer = self.buffer[:end], self.buffer[end:]
        return taken

    def take(self, limit):
        if not self.buffer and not self.fill():
            raise ValueError("connection ended inside a body")
        taken, self.buffer = self.buffer[:limit], self.buffer[limit:]
        return taken


def _fields(header):
    fields = {}
    for line in header.decode("latin-1").split("\r\n")[1:]:
        name, colon, value = line.partition(":")
        if colon:
            fields[name.strip().lower()] = value.strip()
    return fields


def _forward_exactly(reader, server, length):
    while length > 0:
        part = reader.take(length)
        server.sendall(part)
        length -= len(part)


def _forward_chunks(reader, server):
    while True:
        size_line = reader.until(b"\r\n")
        if size_line is None:
            raise ValueError("connection ended inside a chunked body")
        server.sendall(size_line)
        size = int(size_line.split(b";")[0], 16)
        if size == 0:  # then the trailer: an empty line, or fields ending with one
            while len(reader.buffer) < 2 and reader.fill():
                pass
            end = reader.until(b"\r\n" if reader.buffer.startswith(b"\r\n") else b"\r\n\r\n")
            if end is None:
                raise ValueError("connection ended inside a chunked body")
            server.sendall(end)
            return
        _forward_exactly(reader, server, size + 2)


def _copy(source, target):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            target.sendall(data)
    except OSError:
        pass
    finally:
        _close(source, target)


def _close(*sockets):
    for sock in sockets:
        try:
            sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        sock.close()
