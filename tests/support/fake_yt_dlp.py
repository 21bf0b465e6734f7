#!/usr/bin/python3
"""A stand-in for yt-dlp that plays what a test wrote into scenario.json beside it.

It appends its arguments and the environment entries the program sets to calls.jsonl, then acts
by its arguments: "-U" and "--version" print the scenario's texts; "-J" answers with the next of
the scenario's probe attempts; anything else is a download that plays the scenario's steps.
"""
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.realpath(__file__))


def load_scenario():
    with open(os.path.join(HERE, "scenario.json"), encoding="utf-8") as f:
        return json.load(f)


def open_descriptors():
    listed = [int(fd) for fd in os.listdir("/proc/self/fd")]
    # The listing's own descriptor is closed again by now.
    return sorted(fd for fd in listed if os.path.exists("/proc/self/fd/%d" % fd))


def log_call(args):
    entry = {
        "argv": args,
        "env": {k: os.environ.get(k) for k in ("PYTHONIOENCODING", "PYTHONUTF8")},
        "stdin_is_null": os.path.realpath("/proc/self/fd/0") == "/dev/null",
        "open_fds": open_descriptors(),
        "pgid_is_own": os.getpgid(0) == os.getpid(),
    }
    with open(os.path.join(HERE, "calls.jsonl"), "a", encoding="utf-8") as f:
        f.write(json.dumps(entry) + "\n")


def option(args, name):
    if name in args:
        i = args.index(name)
        if i + 1 < len(args):
            return args[i + 1]
    return None


def write_line(stream, text):
    stream.buffer.write(text.encode("utf-8") + b"\n")
    stream.buffer.flush()


def next_attempt(attempts):
    counter = os.path.join(HERE, "probe-count")
    n = int(open(counter).read()) if os.path.exists(counter) else 0
    with open(counter, "w") as f:
        f.write(str(n + 1))
    return attempts[min(n, len(attempts) - 1)]


def output_path(args, name):
    folder = option(args, "-P") or "."
    return os.path.join(folder, name)


def play(step, args):
    if "out" in step:
        write_line(sys.stdout, step["out"])
    elif "err" in step:
        write_line(sys.stderr, step["err"])
    elif "out_raw" in step:
        sys.stdout.buffer.write(bytes.fromhex(step["out_raw"]))
        sys.stdout.buffer.flush()
    elif "err_raw" in step:
        sys.stderr.buffer.write(bytes.fromhex(step["err_raw"]))
        sys.stderr.buffer.flush()
    elif "err_flood" in step:
        sys.stderr.buffer.write(b"x" * step["err_flood"] + b"\n")
        sys.stderr.buffer.flush()
    elif "out_flood" in step:
        sys.stdout.buffer.write(b"y" * step["out_flood"] + b"\n")
        sys.stdout.buffer.flush()
    elif "file" in step:
        path = output_path(args, step["file"])
        with open(path, "wb") as f:
            f.write(b"v" * step.get("size", 0))
        target = option(args, "--print-to-file")
        if target is not None:
            path_file = args[args.index("--print-to-file") + 2]
            with open(path_file, "a", encoding="utf-8") as f:
                f.write(os.path.abspath(path) + "\n")
    elif "grandchild" in step:
        child = subprocess.Popen(["/bin/sleep", "300"])
        with open(os.path.join(HERE, step["grandchild"]), "w") as f:
            f.write(str(child.pid))
    elif "sleep" in step:
        time.sleep(step["sleep"])
    elif "hang" in step:
        with open(os.path.join(HERE, "hanging"), "w") as f:
            f.write(str(os.getpid()))
        while True:
            time.sleep(1)


def main():
    args = sys.argv[1:]
    log_call(args)
    scenario = load_scenario()
    if args == ["-U"]:
        update = scenario.get("update", {})
        for line in update.get("out", []):
            write_line(sys.stdout, line)
        for line in update.get("err", []):
            write_line(sys.stderr, line)
        return update.get("exit", 0)
    if args == ["--version"]:
        write_line(sys.stdout, scenario.get("version", "2026.01.01"))
        return 0
    if "-J" in args:
        attempt = next_attempt(scenario.get("probe", [{"json": {}}]))
        for step in attempt.get("steps", []):
            play(step, args)
        if "json" in attempt:
            write_line(sys.stdout, json.dumps(attempt["json"]))
        elif "raw" in attempt:
            write_line(sys.stdout, attempt["raw"])
        for line in attempt.get("err", []):
            write_line(sys.stderr, line)
        return attempt.get("exit", 0)
    download = scenario.get("download", {})
    for step in download.get("steps", []):
        play(step, args)
    return download.get("exit", 0)


if __name__ == "__main__":
    sys.exit(main())
