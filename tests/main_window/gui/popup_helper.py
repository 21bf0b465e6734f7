#!/usr/bin/env python3
"""Helpers for the popup checks.

popup_helper.py serve <port-file> <size>          serves /<name> with <size> bytes at full speed until killed
popup_helper.py state <data-dir> <files-dir> <theme> [key=value ...]   writes state.json with these settings
popup_helper.py native <program> <url> [filename] sends an "add" as the browser does, through the native host
popup_helper.py add <data-dir> <url>              sends a silent IPC "add" (added at once)
"""
import http.server
import json
import os
import socket
import socketserver
import struct
import subprocess
import sys


class Handler(http.server.BaseHTTPRequestHandler):
    size = 0

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", str(self.size))
        self.send_header("Content-Type", "application/octet-stream")
        self.end_headers()
        try:
            self.wfile.write(b"q" * self.size)
        except OSError:
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def serve(port_file, size):
    Handler.size = size
    server = Server(("127.0.0.1", 0), Handler)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(port_file + ".tmp", port_file)
    server.serve_forever()


def state(data_dir, files_dir, theme, pairs):
    settings = {"theme": theme, "download_dir": files_dir, "clipboard_monitor": False}
    for pair in pairs:
        key, value = pair.split("=", 1)
        settings[key] = json.loads(value)
    with open(os.path.join(data_dir, "state.json"), "w") as f:
        json.dump({"downloads": [], "settings": settings, "next_id": 1}, f)


def native(program, url, filename):
    message = {"type": "add", "url": url}
    if filename is not None:
        message["filename"] = filename
    body = json.dumps(message).encode()
    reply = subprocess.run([program, "chrome-extension://abcdefghijklmnopabcdefghijklmnop/"],
                           input=struct.pack("<I", len(body)) + body, capture_output=True, timeout=30).stdout
    length = struct.unpack("<I", reply[:4])[0]
    print(reply[4:4 + length].decode())


def add(data_dir, url):
    with open(os.path.join(data_dir, "ipc.port")) as f:
        port, token = f.read().split()
    with socket.create_connection(("127.0.0.1", int(port)), timeout=10) as s:
        request = {"type": "add", "token": token, "url": url, "silent": True}
        s.sendall((json.dumps(request) + "\n").encode())
        print(s.makefile().readline().strip())


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "serve":
        serve(sys.argv[2], int(sys.argv[3]))
    elif command == "state":
        state(sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5:])
    elif command == "native":
        native(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None)
    elif command == "add":
        add(sys.argv[2], sys.argv[3])
