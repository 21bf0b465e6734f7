#!/usr/bin/env python3
"""Loopback server for the window bench: one download that stays running, one that never gets an answer.

  window_bench_server.py <port-file>

GET /big.bin   a 64 GiB file of zeros with byte ranges, each connection throttled to 1 MiB/s, so the
               download runs for the whole measurement and its bar moves far less than a pixel
               per 250 ms
GET /hang      reads the request and never answers: the download stays Connecting
"""
import http.server
import os
import re
import socketserver
import sys
import threading
import time

SIZE = 64 * 1024 ** 3
CHUNK = 64 * 1024
CHUNKS_PER_SECOND = 16


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        if self.path == "/hang":
            threading.Event().wait()
        first, last = 0, SIZE - 1
        match = re.match(r"bytes=(\d+)-(\d*)", self.headers.get("Range", ""))
        if match:
            first = int(match.group(1))
            last = min(int(match.group(2)), SIZE - 1) if match.group(2) else SIZE - 1
            self.send_response(206)
            self.send_header("Content-Range", f"bytes {first}-{last}/{SIZE}")
        else:
            self.send_response(200)
        self.send_header("Content-Length", str(last - first + 1))
        self.send_header("Accept-Ranges", "bytes")
        self.send_header("Content-Type", "application/octet-stream")
        self.end_headers()
        if not body:
            return
        left = last - first + 1
        chunk = b"\0" * CHUNK
        try:
            while left > 0:
                piece = chunk[:min(CHUNK, left)]
                self.wfile.write(piece)
                left -= len(piece)
                time.sleep(1.0 / CHUNKS_PER_SECOND)
        except OSError:
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    with open(sys.argv[1] + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(sys.argv[1] + ".tmp", sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
