#!/usr/bin/env python3
"""Data folders and IPC requests for the Settings page checks.

settings_helper.py state <data-dir> <theme> [key=json ...]  writes state.json with no downloads
settings_helper.py setting <data-dir> <key>                 prints one setting of state.json as JSON
settings_helper.py ipc <data-dir> <json-object>             sends one IPC request with the token
"""
import json
import os
import socket
import sys


def write_state(data_dir, theme, pairs):
    os.makedirs(data_dir, exist_ok=True)
    settings = {"theme": theme, "download_dir": os.path.join(data_dir, "..", "Downloads"),
                "clipboard_monitor": False}
    for pair in pairs:
        key, value = pair.split("=", 1)
        settings[key] = json.loads(value)
    state = {"downloads": [], "settings": settings, "next_id": 1}
    with open(os.path.join(data_dir, "state.json"), "w") as f:
        json.dump(state, f)


def read_setting(data_dir, key):
    with open(os.path.join(data_dir, "state.json")) as f:
        print(json.dumps(json.load(f)["settings"][key]))


def ipc(data_dir, request):
    with open(os.path.join(data_dir, "ipc.port")) as f:
        port, token = f.read().split()
    message = json.loads(request)
    message["token"] = token
    with socket.create_connection(("127.0.0.1", int(port)), timeout=10) as s:
        s.sendall((json.dumps(message) + "\n").encode())
        print(s.makefile().readline().strip())


if __name__ == "__main__":
    if sys.argv[1] == "state":
        write_state(sys.argv[2], int(sys.argv[3]), sys.argv[4:])
    elif sys.argv[1] == "setting":
        read_setting(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "ipc":
        ipc(sys.argv[2], sys.argv[3])
