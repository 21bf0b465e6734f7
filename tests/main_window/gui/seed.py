#!/usr/bin/env python3
"""Seeds a data folder with a dozen downloads of every status, and serves slow files on loopback.

seed.py state <data-dir> <files-dir> <port> <theme> [name]   writes state.json (theme 1 light, 2 dark),
                                                              with only the download <name> when given
seed.py serve <port-file>                              serves /<name> slowly until killed
seed.py ipc <data-dir> <type>                          sends one IPC request ("quit", "show")
"""
import http.server
import json
import os
import socket
import socketserver
import sys
import time

SIZE = 400 * 1024 * 1024


def record(id_, name, category, status, port, **extra):
    d = {
        "id": id_,
        "url": f"http://127.0.0.1:{port}/{name}",
        "file_name": name,
        "dir": extra.pop("dir"),
        "category": category,
        "downloaded": 0,
        "resumable": False,
        "connections": 8,
        "status": status,
        "added": "2026-12-01T09:30:00Z",
    }
    d.update(extra)
    return d


def seed_state(data_dir, files_dir, port, theme, only=None):
    os.makedirs(files_dir, exist_ok=True)
    for name in ("ubuntu-24.04-desktop-amd64.iso", "Quarterly report.pdf", "holiday-photos.zip"):
        with open(os.path.join(files_dir, name), "wb") as f:
            f.write(b"x" * 1024)
    gb = 1024 * 1024 * 1024
    segments = []
    total = 1_400_000_000
    for i in range(8):
        start = i * total // 8
        end = (i + 1) * total // 8
        segments.append({"start": start, "end": end, "pos": start + (end - start) * (i * 13 % 10) // 10})
    done = sum(s["pos"] - s["start"] for s in segments)
    common = {"dir": files_dir}
    downloads = [
        record(1, "ubuntu-24.04-desktop-amd64.iso", "Programs", "Completed", port, total=int(6.1 * gb),
               downloaded=int(6.1 * gb), resumable=True, finished="2026-12-02T14:05:00Z", active_ms=312000, **common),
        record(2, "Quarterly report.pdf", "Documents", "Completed", port, total=2_400_000, downloaded=2_400_000,
               finished="2026-12-03T08:41:00Z", active_ms=1500, **common),
        record(3, "holiday-photos.zip", "Compressed", "Completed", port, total=890_000_000, downloaded=890_000_000,
               resumable=True, finished="2026-12-04T19:12:00Z", active_ms=95000, **common),
        record(4, "podcast-episode-42.mp3", "Music", "Completed", port, total=58_000_000, downloaded=58_000_000,
               finished="2026-12-05T07:00:00Z", **common),
        record(5, "big-dataset.tar.gz", "Compressed", "Failed", port, total=12 * gb, downloaded=3 * gb,
               error="Connection timed out", **common),
        record(6, "setup-tool.exe", "Programs", "Failed", port, error="The server didn't respond", **common),
        record(7, "movie-trailer.mkv", "Video", "Paused", port, total=total, downloaded=done, segments=segments,
               resumable=True, speed_limit=512 * 1024, **common),
        record(8, "linux-source.tar.xz", "Compressed", "Paused", port, downloaded=45_000_000, **common),
        record(9, "\u4e2d\u6587\u6587\u6863.pdf", "Documents", "Paused", port, total=8_000_000, downloaded=2_000_000,
               **common),
        record(10, "conference-talk.mp4", "Video", "Queued", port, **common),
        record(11, "photo-archive.zip", "Compressed", "Queued", port, **common),
        record(12, "dataset-images.png", "Images", "Queued", port, **common),
        record(13, "later-release.iso", "Programs", "Queued", port, **common),
    ]
    if only is not None:
        downloads = [d for d in downloads if d["file_name"] == only]
    state = {
        "downloads": downloads,
        "settings": {"theme": theme, "download_dir": files_dir, "clipboard_monitor": False},
        "next_id": 14,
    }
    with open(os.path.join(data_dir, "state.json"), "w") as f:
        json.dump(state, f)


class SlowHandler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", str(SIZE))
        self.send_header("Content-Type", "application/octet-stream")
        self.end_headers()
        chunk = b"\0" * 16384
        sent = 0
        try:
            while sent < SIZE:
                self.wfile.write(chunk)
                sent += len(chunk)
                time.sleep(0.05)  # about 320 KB/s per connection: the downloads stay running
        except OSError:
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def serve(port_file):
    server = Server(("127.0.0.1", 0), SlowHandler)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(port_file + ".tmp", port_file)
    server.serve_forever()


def ipc(data_dir, kind):
    with open(os.path.join(data_dir, "ipc.port")) as f:
        port, token = f.read().split()
    with socket.create_connection(("127.0.0.1", int(port)), timeout=10) as s:
        s.sendall((json.dumps({"type": kind, "token": token}) + "\n").encode())
        print(s.makefile().readline().strip())


if __name__ == "__main__":
    if sys.argv[1] == "state":
        seed_state(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), *sys.argv[6:7])
    elif sys.argv[1] == "serve":
        serve(sys.argv[2])
    elif sys.argv[1] == "ipc":
        ipc(sys.argv[2], sys.argv[3])
