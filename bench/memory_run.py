#!/usr/bin/env python3
"""Resident memory of a long headless run against the simulator.

Starts quorvant-mapsim with a large number of listings per query, runs
`quorvant --headless` on a fast JSON source (Tianditu by default, or Tencent)
over enough city/keyword pairs that every listing is a different one, samples
the program's VmRSS from /proc/PID/status and the row count of ditudata while
it runs, and prints RSS against listings stored: at the start, once the grid
window (5000 rows) has filled, at the end, and the growth per 10,000 listings
after that point.

    QT_QPA_PLATFORM=offscreen python3 bench/memory_run.py --build build

Exits with 1 when the run fails, stores fewer listings than asked for, or
memory grows faster than --max-growth-mb per 10,000 listings once the grid
window is full.
"""

import argparse
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

GRID_WINDOW = 5000
TENCENT_KEY = "MEMORY-RUN-TENCENT-KEY-01"
CITIES = ["广州市", "深圳市", "东莞市", "佛山市", "杭州市", "南京市", "成都市", "武汉市",
          "西安市", "长沙市", "郑州市", "济南市", "青岛市", "厦门市", "福州市", "合肥市",
          "昆明市", "南宁市", "贵阳市", "太原市"]
KEYWORDS = ["餐饮", "装修", "酒店", "五金", "汽修", "美容", "教育", "物流"]


def read_rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status", encoding="ascii") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def child_pids(pid):
    children = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children", encoding="ascii") as f:
                children.extend(int(c) for c in f.read().split())
    except OSError:
        pass
    return children


def tree_rss_kb(pid):
    """RSS of the program and every process below it (the browser's helpers)."""
    total, todo = 0, [pid]
    while todo:
        p = todo.pop()
        total += read_rss_kb(p) or 0
        todo.extend(child_pids(p))
    return total


def stored_rows(db_path):
    if not os.path.exists(db_path):
        return 0
    try:
        con = sqlite3.connect(f"file:{db_path}?mode=ro", uri=True, timeout=5)
        try:
            return con.execute("SELECT count(*) FROM ditudata").fetchone()[0]
        finally:
            con.close()
    except sqlite3.Error:
        return None


def slope_per_10k(points):
    """Least-squares growth of RSS (kB) per 10,000 listings."""
    if len(points) < 2:
        return None
    n = len(points)
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    sxx = sum((x - mx) ** 2 for x, _ in points)
    if sxx == 0:
        return None
    sxy = sum((x - mx) * (y - my) for x, y in points)
    return sxy / sxx * 10000


def start_simulator(build, work, per_search):
    # A copy under a name of its own: on a shared machine another session's clean-up
    # that ends every quorvant-mapsim by name would otherwise end this run's as well.
    program = os.path.join(work, "memory-run-sim")
    shutil.copy2(os.path.join(build, "quorvant-mapsim"), program)
    sim = subprocess.Popen(
        [program, "--total", str(per_search), "--key", TENCENT_KEY],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    port = sim.stdout.readline().strip()
    if not port.isdigit():
        sim.kill()
        sys.exit("quorvant-mapsim named no port")
    return sim, f"http://127.0.0.1:{port}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="build folder with quorvant and quorvant-mapsim")
    parser.add_argument("--source", default="G", choices=["G", "E"], help="G Tianditu or E Tencent")
    parser.add_argument("--listings", type=int, default=200000, help="listings that must be stored")
    parser.add_argument("--per-search", type=int, default=12000,
                        help="listings the simulator has for each city and keyword")
    parser.add_argument("--interval", type=float, default=2.0, help="seconds between samples")
    parser.add_argument("--max-growth-mb", type=float, default=2.0,
                        help="most RSS growth per 10,000 listings once the grid window is full")
    parser.add_argument("--timeout", type=int, default=3600, help="seconds before the run is given up")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    # Tencent has at most 200 listings per search (10 pages of 20), Tianditu pages
    # until the simulator has no more.
    per_search = min(args.per_search, 200) if args.source == "E" else args.per_search
    pairs_needed = -(-args.listings // per_search)
    # Leave room for the listings intake drops (phone texts in words, about one in
    # eight): a fifth more.
    pairs_needed = pairs_needed + pairs_needed // 5 + 1
    keywords = KEYWORDS[:max(1, min(len(KEYWORDS), -(-pairs_needed // len(CITIES))))]
    cities = CITIES[:max(1, min(len(CITIES), -(-pairs_needed // len(keywords))))]

    work = tempfile.mkdtemp(prefix="quorvant-memory-")
    db_path = os.path.join(work, "dwz.db")
    env = dict(os.environ)
    env.update({"QUORVANT_DB": db_path, "XDG_DATA_HOME": os.path.join(work, "data"),
                "QT_QPA_PLATFORM": env.get("QT_QPA_PLATFORM", "offscreen")})
    if os.geteuid() == 0 and "--no-sandbox" not in env.get("QTWEBENGINE_CHROMIUM_FLAGS", ""):
        # Chromium refuses its sandbox as root.
        env["QTWEBENGINE_CHROMIUM_FLAGS"] = (env.get("QTWEBENGINE_CHROMIUM_FLAGS", "") + " --no-sandbox").strip()

    sim, base = start_simulator(build, work, per_search)
    # Every service the source may use is the simulator's, so no request leaves
    # 127.0.0.1 whatever the settings hold: Tianditu's keyed search (tiandituApi)
    # as well as its keyless one. The Tencent key goes to Tencent only; Tianditu
    # runs its keyless search, as the figures in the README were measured.
    services = ["tianditu", "tiandituApi"] if args.source == "G" else ["tencent"]
    command = [os.path.join(build, "quorvant"), "--headless", f"--source={args.source}", "--no-county"]
    command += [f"--service={service}={base}" for service in services]
    if args.source == "E":
        command.append(f"--key={TENCENT_KEY}")
    command += [f"--city={c}" for c in cities] + [f"--keyword={k}" for k in keywords]
    print(f"work folder {work}; {len(cities)} cities x {len(keywords)} keywords, "
          f"{per_search} listings each; load average {open('/proc/loadavg').read().split()[:3]}")
    log = open(os.path.join(work, "quorvant.log"), "w", encoding="utf-8")
    started = time.monotonic()
    program = subprocess.Popen(command, cwd=work, env=env, stdin=subprocess.DEVNULL,
                               stdout=log, stderr=subprocess.STDOUT)

    samples = []  # (seconds, rows, rss_kb, tree_kb)
    done = threading.Event()

    def sample():
        while not done.is_set():
            rss = read_rss_kb(program.pid)
            if rss is None:
                break
            rows = stored_rows(db_path)
            if rows is not None:
                samples.append((time.monotonic() - started, rows, rss, tree_rss_kb(program.pid)))
            done.wait(args.interval)

    sampler = threading.Thread(target=sample, daemon=True)
    sampler.start()
    try:
        status = program.wait(timeout=args.timeout)
    except subprocess.TimeoutExpired:
        program.send_signal(signal.SIGTERM)
        status = program.wait()
        print("the run was given up after", args.timeout, "seconds")
    done.set()
    sampler.join()
    # Someone else's clean-up may take the simulator down; the run then stores nothing more.
    simulator_died = sim.poll() is not None
    sim.kill()
    sim.wait()
    log.close()
    rows_end = stored_rows(db_path) or 0
    seconds = time.monotonic() - started

    if not samples:
        sys.exit("no samples: the program ended at once; see " + log.name)
    print(f"\n{'seconds':>8} {'listings':>9} {'VmRSS_MB':>9} {'tree_MB':>8}")
    next_mark = 0
    for t, rows, rss, tree in samples:
        if rows >= next_mark:
            print(f"{t:8.0f} {rows:9d} {rss / 1024:9.1f} {tree / 1024:8.1f}")
            next_mark = (rows // 10000 + 1) * 10000
    t, rows, rss, tree = samples[-1]
    print(f"{t:8.0f} {rows:9d} {rss / 1024:9.1f} {tree / 1024:8.1f}  (last sample)")

    # The program is up and its run started, nothing stored yet.
    first = ([s for s in samples if s[1] == 0] or samples)[-1]
    full = next((s for s in samples if s[1] >= GRID_WINDOW), None)
    # Past the first emptying of the grid the window holds between 0 and 5000 rows.
    steady = [(rows, rss) for _, rows, rss, _ in samples if rows >= 2 * GRID_WINDOW]
    growth = slope_per_10k(steady)
    print(f"\nlistings stored: {rows_end} in {seconds:.0f} s (program exit status {status})")
    print(f"VmRSS at the start of the run: {first[2] / 1024:.1f} MB; once the grid was full ({full[1] if full else '-'} "
          f"listings): {full[2] / 1024 if full else 0:.1f} MB; at the end: {samples[-1][2] / 1024:.1f} MB; "
          f"peak sampled: {max(s[2] for s in samples) / 1024:.1f} MB")
    if growth is not None and steady:
        span = steady[-1][0] - steady[0][0]
        direct = (steady[-1][1] - steady[0][1]) / span * 10000 if span else 0
        print(f"growth per 10,000 listings after {2 * GRID_WINDOW} listings: {growth / 1024:.3f} MB "
              f"(least squares over {len(steady)} samples), {direct / 1024:.3f} MB (first to last)")
    print(f"load average at the end: {open('/proc/loadavg').read().split()[:3]}")

    failed = False
    if status != 0:
        print("FAILED: quorvant exited with", status, "- see", log.name)
        failed = True
    if simulator_died:
        print("FAILED: quorvant-mapsim ended during the run")
        failed = True
    if rows_end < args.listings:
        print(f"FAILED: {rows_end} listings stored, fewer than {args.listings}")
        failed = True
    if growth is None:
        print("FAILED: too few samples past the full grid to tell the growth")
        failed = True
    elif growth / 1024 > args.max_growth_mb:
        print(f"FAILED: RSS grows {growth / 1024:.2f} MB per 10,000 listings, more than {args.max_growth_mb}")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
