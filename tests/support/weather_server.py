#!/usr/bin/env python3
"""A substitute for the weather service, on loopback, for tests and development.

It answers the three requests the program makes, the same way every time, in French:

  GET /data/2.5/weather?lat=…&lon=…&units=metric&lang=fr&appid=KEY   current conditions
  GET /geo/1.0/reverse?lat=…&lon=…&limit=1&appid=KEY                 the place, as a list
  GET /img/wn/{code}.png                                              a condition icon

A wrong or missing key gets 401. Its world is the small table PLACES below: a position within
half a degree of one of them is there; any other position is at sea (no place: an empty list,
and weather without a place name).

Control, for tests:
  POST /__substitute/mode   body "answer" (the default), "silent" (every request is dropped
                            without an answer, as when the network is cut) or "hang" (requests
                            are held without an answer until the mode changes)
  GET  /__substitute/requests   the requests received so far, as a JSON list of "path?query"

Usage: weather_server.py [--key KEY] [--port N] [--lifeline]
Prints its address (http://127.0.0.1:PORT) on the first line. With --lifeline it stops when its
standard input closes (the test that started it has ended, however it ended).
"""

import argparse
import hashlib
import json
import signal
import struct
import sys
import threading
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlsplit

DEFAULT_KEY = "0123456789abcdef0123456789abcdef"

# Each place: where it is, what the reverse geocoding says of it (`geo`, the service's own
# fields) and the current conditions there (`main`, `weather`: the answer's fields).
PLACES = [
    {"lat": 48.8566, "lon": 2.3522,
     "geo": {"name": "Paris", "local_names": {"fr": "Paris", "en": "Paris"}, "country": "FR"},
     "main": {"temp": 12.5, "humidity": 71}, "weather": [{"description": "ciel dégagé", "icon": "01d"}]},
    {"lat": 45.7640, "lon": 4.8357,
     "geo": {"name": "Lyon", "local_names": {"fr": "Lyon", "en": "Lyon"}, "country": "FR"},
     "main": {"temp": -2.5, "humidity": 80}, "weather": [{"description": "légère pluie", "icon": "10d"}]},
    {"lat": 45.1885, "lon": 5.7245,
     "geo": {"name": "Grenoble", "local_names": {"fr": "Grenoble"}, "country": "FR"},
     "main": {"temp": -2.6, "humidity": 90}, "weather": [{"description": "chutes de neige", "icon": "13d"}]},
    # Only an English local name.
    {"lat": 51.5074, "lon": -0.1278,
     "geo": {"name": "City of London", "local_names": {"en": "London"}, "country": "GB"},
     "main": {"temp": 9.49, "humidity": 85}, "weather": [{"description": "brume", "icon": "50d"}]},
    # No local names at all, and no country.
    {"lat": -54.4208, "lon": 3.3464,
     "geo": {"name": "Bouvetøya"},
     "main": {"temp": -0.5, "humidity": 95}, "weather": [{"description": "couvert", "icon": "04d"}]},
    # A station that reports no condition: an empty "weather" list.
    {"lat": 78.2232, "lon": 15.6267,
     "geo": {"name": "Longyearbyen", "local_names": {"fr": "Longyearbyen"}, "country": "SJ"},
     "main": {"temp": -12.0, "humidity": 60}, "weather": []},
    # A station that reports no measurement: no "main".
    {"lat": -75.1, "lon": 123.35,
     "geo": {"name": "Concordia", "local_names": {"fr": "Concordia"}, "country": "AQ"},
     "weather": [{"description": "ciel dégagé", "icon": "01n"}]},
]

# The conditions at sea: wherever no place is.
AT_SEA = {"main": {"temp": 17.0, "humidity": 77}, "weather": [{"description": "nuageux", "icon": "03d"}]}


def place_at(lat, lon):
    for place in PLACES:
        if abs(place["lat"] - lat) <= 0.5 and abs(place["lon"] - lon) <= 0.5:
            return place
    return None


def weather_answer(lat, lon):
    place = place_at(lat, lon)
    source = place or AT_SEA
    answer = {"coord": {"lon": lon, "lat": lat}, "base": "stations", "dt": 1765800000, "cod": 200,
              "name": place["geo"]["name"] if place else ""}
    for field in ("main", "weather"):
        if field in source:
            answer[field] = source[field]
    return answer


def reverse_answer(lat, lon):
    place = place_at(lat, lon)
    if place is None:
        return []
    return [{**place["geo"], "lat": place["lat"], "lon": place["lon"]}]


def icon_png(code):
    """A 50 × 50 PNG of one colour drawn from the code: the same bytes for the same code."""
    red, green, blue = hashlib.sha256(code.encode()).digest()[:3]
    width = height = 50
    rows = b"".join(b"\x00" + bytes((red, green, blue)) * width for _ in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


class Substitute:
    def __init__(self, key):
        self.key = key
        self.mode = "answer"
        self.requests = []
        self.changed = threading.Condition()

    def set_mode(self, mode):
        with self.changed:
            self.mode = mode
            self.changed.notify_all()

    def hold_while_hanging(self):
        with self.changed:
            self.changed.wait_for(lambda: self.mode != "hang", timeout=120)


def make_handler(substitute):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"
        server_version = "weather-substitute"

        def log_message(self, *_):
            pass

        def send_body(self, status, body, content_type):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def send_json(self, status, value):
            self.send_body(status, json.dumps(value, ensure_ascii=False).encode(), "application/json; charset=utf-8")

        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length).decode().strip()
            if self.path != "/__substitute/mode" or body not in ("answer", "silent", "hang"):
                self.send_json(404, {"cod": 404, "message": "unknown control"})
                return
            substitute.set_mode(body)
            self.send_body(204, b"", "text/plain")

        def do_GET(self):
            address = urlsplit(self.path)
            if address.path == "/__substitute/requests":
                self.send_json(200, substitute.requests)
                return
            substitute.requests.append(self.path)
            if substitute.mode == "hang":
                substitute.hold_while_hanging()
            if substitute.mode == "silent":
                self.close_connection = True  # dropped without a byte: the client sees no answer
                return
            self.answer(address.path, dict(parse_qsl(address.query, keep_blank_values=True)))

        def answer(self, path, query):
            if path.startswith("/img/wn/") and path.endswith(".png"):
                code = path[len("/img/wn/"):-len(".png")]
                if len(code) == 3 and code[:2].isdigit() and code[2] in "dn":
                    self.send_body(200, icon_png(code), "image/png")
                else:
                    self.send_json(404, {"cod": 404, "message": "icon not found"})
                return
            if path not in ("/data/2.5/weather", "/geo/1.0/reverse"):
                self.send_json(404, {"cod": 404, "message": "Internal error"})
                return
            if query.get("appid") != substitute.key:
                self.send_json(401, {"cod": 401, "message": "Invalid API key. Please see https://openweathermap.org/faq#error401 for more info."})
                return
            try:
                lat, lon = float(query["lat"]), float(query["lon"])
            except (KeyError, ValueError):
                self.send_json(400, {"cod": "400", "message": "wrong latitude or longitude"})
                return
            if path == "/data/2.5/weather":
                self.send_json(200, weather_answer(lat, lon))
            else:
                self.send_json(200, reverse_answer(lat, lon))

    return Handler


def parse_arguments():
    parser = argparse.ArgumentParser(description="A substitute weather service on loopback.")
    parser.add_argument("--key", default=DEFAULT_KEY, help="the API key it accepts")
    parser.add_argument("--port", type=int, default=0, help="0: a free port")
    parser.add_argument("--lifeline", action="store_true", help="stop when standard input closes")
    return parser.parse_args()


def main():
    arguments = parse_arguments()
    substitute = Substitute(arguments.key)
    server = ThreadingHTTPServer(("127.0.0.1", arguments.port), make_handler(substitute))
    server.daemon_threads = True
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(f"http://127.0.0.1:{server.server_address[1]}", flush=True)
    try:
        if arguments.lifeline:
            threading.Thread(target=server.serve_forever, daemon=True).start()
            while sys.stdin.buffer.read(65536):
                pass
        else:
            server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        substitute.set_mode("answer")  # releases held requests


if __name__ == "__main__":
    main()
