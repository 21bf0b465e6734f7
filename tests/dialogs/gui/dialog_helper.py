#!/usr/bin/env python3
"""Helpers for the dialog checks.

dialog_helper.py native <program> <json-message>    sends one message as the browser does, through the native host
dialog_helper.py tool <data-dir> <fake-tool>        puts the fake video tool, freshly refreshed, into the tools folder
"""
import datetime
import json
import os
import shutil
import struct
import subprocess
import sys


def native(program, message):
    body = message.encode()
    reply = subprocess.run([program, "chrome-extension://abcdefghijklmnopabcdefghijklmnop/"],
                           input=struct.pack("<I", len(body)) + body, capture_output=True, timeout=30).stdout
    length = struct.unpack("<I", reply[:4])[0]
    print(reply[4:4 + length].decode())


def tool(data_dir, fake_tool):
    tools = os.path.join(data_dir, "tools")
    os.makedirs(tools, exist_ok=True)
    shutil.copy(fake_tool, os.path.join(tools, "yt-dlp"))
    os.chmod(os.path.join(tools, "yt-dlp"), 0o755)
    with open(os.path.join(tools, "yt-dlp.updated"), "w") as f:
        f.write(datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="seconds"))
    formats = [{"height": h, "width": h * 16 // 9, "vcodec": "avc1", "acodec": "none", "filesize": h * 90000}
               for h in (1080, 720, 480)]
    formats.append({"vcodec": "none", "acodec": "mp4a", "abr": 128, "filesize": 3000000})
    scenario = {"probe": [{"json": {"title": "Sunset over the harbour: a time-lapse", "channel": "Harbour Films",
                                    "duration": 754, "formats": formats}}]}
    with open(os.path.join(tools, "scenario.json"), "w") as f:
        json.dump(scenario, f)


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "native":
        native(sys.argv[2], sys.argv[3])
    elif command == "tool":
        tool(sys.argv[2], sys.argv[3])
    else:
        sys.exit("unknown command " + command)
