#!/usr/bin/env python3
"""Download benchmark runner: scenarios against the local nginx that scripts/run-bench starts.

  run_bench.py files                 prints "NAME BYTES" for each test file the chosen scenarios need
  run_bench.py run --base-url URL --data-dir DIR --out-dir DIR --access-log FILE --program PATH

Quorvane runs as a user has it: the window process started with --background (on the display that
scripts/run-bench provides), with the download waiting in its list; it is told to quit once the list
shows the download finished. Its CPU is the whole process's from start to exit; its wall time runs
from the instance's start (its IPC port announced) to the finished download, the time a user waits.
"quorvane" runs with the Download Complete popup off, as the other tools show nothing at the end;
"quorvane+popup" keeps it on, as it is at first, and so also pays for making and drawing the window
that the popup is (on a software renderer, mostly the GL context's start).

Environment: BENCH_RUNS (runs per tool, default 3), BENCH_SCENARIOS (e.g. "a,c"; default all),
BENCH_CONNECTIONS (default 8), BENCH_TIMEOUT (seconds per run, default 600).
"""

import argparse
import hashlib
import http.client
import json
import os
import shutil
import signal
import statistics
import subprocess
import socket
import sys
import threading
import time
import urllib.parse
from collections import Counter
from dataclasses import dataclass, field

MIB = 1024 * 1024
GIB = 1024 * MIB
# As the nginx configuration sets them: the stragglers' rate in (b), and the chunk that throttled
# places send before their first pause.
SLOW_RATE = 512 * 1024
UNPAUSED_CHUNK = 512 * 1024
FILES = {"random-512MiB.bin": 512 * MIB, "random-4GiB.bin": 4 * GIB}


@dataclass
class Scenario:
    key: str
    title: str
    file: str
    rate: int  # per connection, bytes/s; 0 = unthrottled


SCENARIOS = [
    Scenario("a", "512 MiB, every connection throttled to 8 MiB/s", "random-512MiB.bin", 8 * MIB),
    Scenario("b", "512 MiB, 8 MiB/s per connection, one connection in five at 512 KiB/s",
             "random-512MiB.bin", 8 * MIB),
    Scenario("c", "4 GiB unthrottled", "random-4GiB.bin", 0),
    Scenario("d", "512 MiB, server allows 4 connections (503 beyond), 8 MiB/s each",
             "random-512MiB.bin", 8 * MIB),
    Scenario("e", "512 MiB, server ignores Range, 64 MiB/s", "random-512MiB.bin", 64 * MIB),
]


@dataclass
class ServerLog:
    """What nginx logged for one run."""
    requests: int = 0
    connections: int = 0
    statuses: Counter = field(default_factory=Counter)
    bytes_sent: int = 0
    slow_connections: int = 0  # connections served at the straggler rate that carried data
    slow_bytes: int = 0


@dataclass
class RunResult:
    ok: bool
    problem: str = ""
    wall: float = 0.0
    cpu: float = 0.0
    peak_kib: int = 0
    log: ServerLog = field(default_factory=ServerLog)


@dataclass
class Tool:
    name: str
    missing: str  # why it cannot run, or "" when it can

    def command(self, url, out_dir, connections):
        raise NotImplementedError

    def output_file(self, url, out_dir):
        return os.path.join(out_dir, url_file_name(url))

    def prepare(self, url, work, connections):
        """Makes what the tool needs before its run; the environment it runs with, beside ours."""
        return {}

    def watch(self, process, timeout):
        """Runs beside the tool until it ends; a wall time of its own measure, or None."""
        return None


class Quorvane(Tool):
    def __init__(self, program, finish_popup=False):
        super().__init__("quorvane+popup" if finish_popup else "quorvane",
                         "" if os.access(program, os.X_OK) else "program not built yet")
        self.program = program
        self.finish_popup = finish_popup
        self.data_dir = None

    def command(self, url, out_dir, connections):
        return [self.program, "--background"]

    def prepare(self, url, work, connections):
        """A fresh data folder whose list holds the download, queued, so the scheduler starts it."""
        self.data_dir = os.path.join(os.path.dirname(work), self.name + "-data")
        shutil.rmtree(self.data_dir, ignore_errors=True)
        os.makedirs(self.data_dir)
        download = {"id": 1, "url": url, "file_name": url_file_name(url), "dir": work, "category": "Other",
                    "downloaded": 0, "resumable": True, "connections": connections, "status": "Queued",
                    "added": "2026-12-01T09:30:00Z"}
        with open(os.path.join(self.data_dir, "state.json"), "w") as f:
            settings = {"clipboard_monitor": False, "finish_popup": self.finish_popup}
            json.dump({"downloads": [download], "settings": settings, "next_id": 2}, f)
        home = os.path.join(os.path.dirname(work), self.name + "-home")
        os.makedirs(home, exist_ok=True)
        return {"QVN_DATA_DIR": self.data_dir, "HOME": home, "XDG_RUNTIME_DIR": home}

    def watch(self, process, timeout):
        """Waits for the instance and the finished download, then asks it to quit; the download's
        wall time, or None."""
        deadline = time.monotonic() + timeout
        port_file = os.path.join(self.data_dir, "ipc.port")
        state_file = os.path.join(self.data_dir, "state.json")
        started = None
        while time.monotonic() < deadline and process.poll() is None:
            if started is None and os.path.exists(port_file):
                started = time.monotonic()
            if started is not None and self.finished(state_file):
                wall = time.monotonic() - started
                self.quit(port_file)
                return wall
            time.sleep(0.02)
        return None

    @staticmethod
    def finished(state_file):
        try:
            with open(state_file) as f:
                status = json.load(f)["downloads"][0]["status"]
        except (OSError, ValueError, KeyError, IndexError):
            return False
        return status in ("Completed", "Failed")

    @staticmethod
    def quit(port_file):
        with open(port_file) as f:
            port, token = f.read().split()
        with socket.create_connection(("127.0.0.1", int(port)), timeout=10) as s:
            s.sendall((json.dumps({"type": "quit", "token": token}) + "\n").encode())
            s.makefile().readline()

    def output_file(self, url, out_dir):
        # The program names the file itself; the address's last segment is the expected name, and
        # a single file in the otherwise empty folder is taken when it chose another one.
        expected = super().output_file(url, out_dir)
        if os.path.exists(expected):
            return expected
        files = [f for f in os.listdir(out_dir) if os.path.isfile(os.path.join(out_dir, f))]
        return os.path.join(out_dir, files[0]) if len(files) == 1 else expected


class Aria2(Tool):
    def __init__(self):
        super().__init__("aria2c", "" if shutil.which("aria2c") else "aria2c not installed")

    def command(self, url, out_dir, connections):
        n = str(connections)
        return ["aria2c", "-x", n, "-s", n, "-k", "1M", "--file-allocation=none",
                "--no-conf=true", "--allow-overwrite=true", "--auto-file-renaming=false",
                "--summary-interval=0", "--console-log-level=warn",
                "-d", out_dir, "-o", url_file_name(url), url]


class Axel(Tool):
    def __init__(self):
        super().__init__("axel", "" if shutil.which("axel") else "axel not installed")

    def command(self, url, out_dir, connections):
        return ["axel", "-q", "-n", str(connections), "-o", self.output_file(url, out_dir), url]


def url_file_name(url):
    return urllib.parse.urlsplit(url).path.rsplit("/", 1)[-1]


def env_int(name, default):
    value = os.environ.get(name, "")
    return int(value) if value.strip() else default


def chosen_scenarios():
    wanted = os.environ.get("BENCH_SCENARIOS", "").replace(" ", "")
    if not wanted:
        return SCENARIOS
    keys = wanted.lower().split(",")
    unknown = [k for k in keys if k not in {s.key for s in SCENARIOS}]
    if unknown:
        sys.exit(f"BENCH_SCENARIOS: unknown scenario {','.join(unknown)} (known: a,b,c,d,e)")
    return [s for s in SCENARIOS if s.key in keys]


# --- the server -----------------------------------------------------------------------------------

class Server:
    def __init__(self, base_url, access_log):
        parts = urllib.parse.urlsplit(base_url)
        self.host, self.port = parts.hostname, parts.port
        self.base_url = base_url.rstrip("/")
        self.access_log = access_log

    def get(self, path):
        conn = http.client.HTTPConnection(self.host, self.port, timeout=10)
        try:
            conn.request("GET", path)
            return conn.getresponse().read().decode()
        finally:
            conn.close()

    def wait_ready(self, seconds=10):
        deadline = time.monotonic() + seconds
        while True:
            try:
                self.get("/serial")
                return
            except OSError:
                if time.monotonic() > deadline:
                    sys.exit(f"nginx does not answer on {self.base_url}")
                time.sleep(0.1)

    def wait_idle(self, seconds=10):
        """Waits until no connection but the asking one is open, so runs never overlap."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            first_line = self.get("/status").splitlines()[0]  # "Active connections: N"
            if int(first_line.split(":")[1]) <= 1:
                return
            time.sleep(0.05)

    def align_serial(self):
        """Makes the next connection's serial number 1 more than a multiple of 5, so the 5th, 10th,
        ... connection of every run is a straggler."""
        while (int(self.get("/serial")) + 1) % 5 != 1:
            pass

    def log_size(self):
        return os.path.getsize(self.access_log)

    def read_log(self, offset, prefix):
        log = ServerLog()
        with open(self.access_log, encoding="utf-8", errors="replace") as f:
            f.seek(offset)
            lines = f.read().splitlines()
        connections, slow = set(), set()
        for line in lines:
            fields = line.split("\t")
            if len(fields) < 8 or not fields[7].startswith(prefix):
                continue
            connection, status, sent, rate = fields[1], fields[3], int(fields[4]), int(fields[6])
            log.requests += 1
            log.statuses[status] += 1
            log.bytes_sent += sent
            connections.add(connection)
            if rate == SLOW_RATE and sent > 0:
                slow.add(connection)
                log.slow_bytes += sent
        log.connections, log.slow_connections = len(connections), len(slow)
        return log

    def measure_rate(self, path, rate, seconds=4.0):
        """Reads `seconds` worth of a throttled file over one connection and returns the rate nginx
        really served, which differs from the configured one by its event loop's delays. The first
        chunk of a response is sent without a pause, so the clock starts once it has arrived."""
        size = int(rate * seconds)
        conn = http.client.HTTPConnection(self.host, self.port, timeout=30)
        try:
            conn.request("GET", path, headers={"Range": f"bytes=0-{size - 1}"})
            response = conn.getresponse()
            received, start, start_bytes = 0, None, 0
            while chunk := response.read1(64 * 1024):
                received += len(chunk)
                if start is None and received >= UNPAUSED_CHUNK:
                    start, start_bytes = time.monotonic(), received
            return (received - start_bytes) / (time.monotonic() - start)
        finally:
            conn.close()


# --- one run --------------------------------------------------------------------------------------

def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        while chunk := f.read(8 * MIB):
            digest.update(chunk)
    return digest.hexdigest()


def warm_page_cache(path):
    with open(path, "rb") as f:
        while f.read(8 * MIB):
            pass


def clear_dir(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)


def run_once(tool, scenario, server, url, out_dir, connections, expected_hash, timeout):
    work = os.path.join(out_dir, "download")
    clear_dir(work)
    os.sync()  # the previous run's written data must not be flushed during this one
    server.wait_idle()
    if scenario.key == "b":
        server.align_serial()
    offset = server.log_size()

    time_file = os.path.join(out_dir, "time.txt")
    if os.path.exists(time_file):
        os.remove(time_file)
    output_log = os.path.join(out_dir, f"{tool.name}.log")
    command = ["/usr/bin/time", "-f", "%e %U %S %M", "-o", time_file] + \
        tool.command(url, work, connections)
    env = dict(os.environ, **tool.prepare(url, work, connections))
    with open(output_log, "wb") as output:
        process = subprocess.Popen(command, stdout=output, stderr=subprocess.STDOUT,
                                   stdin=subprocess.DEVNULL, start_new_session=True, env=env)
        try:
            own_wall = tool.watch(process, timeout)
            code = process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            code = None
        except BaseException:  # interrupted: the tool runs in its own session, so end it here
            stop_process_group(process)
            raise
        if code is None:
            stop_process_group(process)

    server.wait_idle()
    result = RunResult(ok=False, log=server.read_log(offset, f"/{scenario.key}/"))
    try:
        with open(time_file) as f:
            wall, user, system, peak = f.read().splitlines()[-1].split()
        result.wall, result.cpu, result.peak_kib = float(wall), float(user) + float(system), int(peak)
    except (OSError, ValueError, IndexError):
        pass
    if own_wall is not None:
        result.wall = own_wall

    if code is None:
        result.problem = f"timed out after {timeout} s"
    elif code != 0:
        result.problem = f"exit status {code}: {last_line(output_log)}"
    else:
        output_file = tool.output_file(url, work)
        if not os.path.isfile(output_file):
            result.problem = "no output file"
        elif sha256_of(output_file) != expected_hash:
            result.problem = f"WRONG SHA-256 ({os.path.getsize(output_file)} bytes)"
        else:
            result.ok = True
    shutil.rmtree(work, ignore_errors=True)
    return result


def stop_process_group(process):
    """Ends the tool first and then GNU time, its parent, so the tool is never left orphaned."""
    try:
        with open(f"/proc/{process.pid}/task/{process.pid}/children") as f:
            children = [int(pid) for pid in f.read().split()]
    except OSError:
        children = []
    for pid in children:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


def last_line(path):
    with open(path, errors="replace") as f:
        lines = [line.strip() for line in f if line.strip()]
    return lines[-1][:100] if lines else "(no output)"


# --- the report -----------------------------------------------------------------------------------

def median_of(results, attribute):
    values = [getattr(r, attribute) for r in results if r.ok]
    return statistics.median(values) if values else None


def ratio(value, reference):
    return f"{value / reference:.2f}" if value is not None and reference else "-"


def number(value, digits=2):
    return "-" if value is None else f"{value:.{digits}f}"


def median_log(results, attribute):
    values = [getattr(r.log, attribute) for r in results]
    return statistics.median(values) if values else 0


def print_scenario(scenario, size, connections, tools, results, served_rate):
    runs = len(next(iter(results.values()), []))
    print(f"\n({scenario.key}) {scenario.title}; {connections} connections; "
          f"{runs} run{'s' if runs != 1 else ''} per tool")
    header = f"{'tool':<16}{'wall s':>9}{'CPU s':>8}{'peak MiB':>10}{'wall/aria2c':>13}" \
             f"{'CPU/aria2c':>12}{'mem/aria2c':>12}{'conns':>7}{'reqs':>6}  result"
    print(header)
    print("-" * len(header))
    reference = results.get("aria2c", [])
    ref_wall, ref_cpu, ref_mem = (median_of(reference, a) for a in ("wall", "cpu", "peak_kib"))
    for tool in tools:
        if tool.missing:
            print(f"{tool.name:<16}{tool.missing}")
            continue
        rs = results[tool.name]
        wall, cpu, mem = (median_of(rs, a) for a in ("wall", "cpu", "peak_kib"))
        ok = sum(r.ok for r in rs)
        verdict = f"ok {ok}/{len(rs)}" if ok == len(rs) else \
            f"FAILED {len(rs) - ok}/{len(rs)}: " + "; ".join(sorted({r.problem for r in rs if not r.ok}))
        print(f"{tool.name:<16}{number(wall):>9}{number(cpu):>8}"
              f"{number(None if mem is None else mem / 1024, 1):>10}"
              f"{ratio(wall, ref_wall):>13}{ratio(cpu, ref_cpu):>12}{ratio(mem, ref_mem):>12}"
              f"{median_log(rs, 'connections'):>7g}{median_log(rs, 'requests'):>6g}  {verdict}")
    print_checks(scenario, size, connections, tools, results, served_rate)


def print_checks(scenario, size, connections, tools, results, served_rate):
    measured = [t for t in tools if not t.missing]
    ours = results.get("quorvane")
    ours_wall = median_of(ours, "wall") if ours else None
    aria_wall = median_of(results.get("aria2c", []), "wall")
    ours_cpu = median_of(ours, "cpu") if ours else None
    aria_cpu = median_of(results.get("aria2c", []), "cpu")

    def target(text, met):
        if not ours:
            state = "not measured"
        elif not all(r.ok for r in ours):
            state = "NOT MET (failed runs)"
        else:
            state = "met" if met() else "NOT MET"
        print(f"  target for quorvane: {text}: {state}")

    if scenario.key == "a":
        ideal = size / (connections * scenario.rate)
        line = f"  ideal {ideal:.2f} s = {size // MIB} MiB / ({connections} x {scenario.rate // MIB} MiB/s)"
        if served_rate:
            line += f"; nginx served one connection at {served_rate / MIB:.2f} MiB/s here, " \
                    f"so {size / (connections * served_rate):.2f} s as served"
        print(line)
        for tool in measured:
            wall = median_of(results[tool.name], "wall")
            if wall is not None:
                print(f"  {tool.name}: {100 * (wall / ideal - 1):+.1f}% against ideal")
        target(f"wall within 3% of ideal ({1.03 * ideal:.2f} s) and no slower than aria2c",
               lambda: ours_wall <= 1.03 * ideal and (aria_wall is None or ours_wall <= aria_wall))
        target("CPU at most aria2c's", lambda: aria_cpu is None or ours_cpu <= aria_cpu)
    elif scenario.key == "b":
        for tool in measured:
            rs = results[tool.name]
            per_run = "; ".join(f"{r.log.slow_connections} of {r.log.connections} "
                                f"({r.log.slow_bytes / MIB:.1f} MiB)" for r in rs)
            print(f"  {tool.name}: connections at 512 KiB/s, per run: {per_run}")
        target("wall at most 0.9 x aria2c's",
               lambda: aria_wall is not None and ours_wall <= 0.9 * aria_wall)
    elif scenario.key == "c":
        def no_worse():
            ref = results.get("aria2c", [])
            pairs = [(median_of(ours, a), median_of(ref, a)) for a in ("wall", "cpu", "peak_kib")]
            return all(r is not None and o <= r for o, r in pairs)
        target("wall, CPU and peak memory no worse than aria2c's", no_worse)
    elif scenario.key == "d":
        for tool in measured:
            per_run = ", ".join(str(r.log.statuses["503"]) for r in results[tool.name])
            print(f"  {tool.name}: 503 responses per run: {per_run}")
        target("completes with at most 16 responses of 503",
               lambda: max(r.log.statuses["503"] for r in ours) <= 16)
    elif scenario.key == "e":
        for tool in measured:
            per_run = "; ".join(
                f"{r.log.connections} conn, {r.log.requests} req "
                f"({', '.join(f'{s} x{n}' for s, n in sorted(r.log.statuses.items()))}), "
                f"{r.log.bytes_sent / MIB:.0f} MiB sent" for r in results[tool.name])
            print(f"  {tool.name}: {per_run}")
        target("completes byte-exact over one connection",
               lambda: all(r.log.connections == 1 for r in ours))


# --- main -----------------------------------------------------------------------------------------

def run(args):
    runs = env_int("BENCH_RUNS", 3)
    connections = env_int("BENCH_CONNECTIONS", 8)
    timeout = env_int("BENCH_TIMEOUT", 600)
    scenarios = chosen_scenarios()
    server = Server(args.base_url, args.access_log)
    server.wait_ready()
    tools = [Quorvane(args.program), Quorvane(args.program, finish_popup=True), Aria2(), Axel()]

    served_rate = None
    for scenario in scenarios:
        if scenario.key == "a":
            served_rate = server.measure_rate(f"/a/{scenario.file}", scenario.rate)

    print(f"Download benchmark: {runs} run(s) per tool, medians; peak memory is the largest "
          f"resident set; CPU is user + system.")
    try:
        for scenario in scenarios:
            path = os.path.join(args.data_dir, scenario.file)
            with open(path + ".sha256") as f:
                expected_hash = f.read().split()[0]
            size = os.path.getsize(path)
            warm_page_cache(path)
            url = f"{server.base_url}/{scenario.key}/{scenario.file}"
            results = {t.name: [] for t in tools if not t.missing}
            for _ in range(runs):  # tools take turns so a change in the machine's load hits all alike
                for tool in tools:
                    if not tool.missing:
                        results[tool.name].append(run_once(tool, scenario, server, url, args.out_dir,
                                                           connections, expected_hash, timeout))
            print_scenario(scenario, size, connections, tools, results, served_rate)
            sys.stdout.flush()
    finally:
        shutil.rmtree(args.out_dir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    commands.add_parser("files")
    run_parser = commands.add_parser("run")
    for option in ("--base-url", "--data-dir", "--out-dir", "--access-log", "--program"):
        run_parser.add_argument(option, required=True)
    args = parser.parse_args()
    if args.command == "files":
        for name in dict.fromkeys(s.file for s in chosen_scenarios()):
            print(name, FILES[name])
    else:
        run(args)


if __name__ == "__main__":
    main()
