#!/usr/bin/env python3
"""How fast a Tencent run goes against what its keys are allowed.

Starts quorvant-mapsim, which states 5 requests a second for every key (a
personal developer's key) and answers status 120 to a key that asks more often
in one second, and runs `quorvant --headless` on source E over one city and
eight keywords of ten pages each, once with one key and once with five keys of
five accounts. Prints, per run, the requests, the seconds, the requests a
second, each key's share of its allowance from the report, and the five keys'
rate against one key's.

    QT_QPA_PLATFORM=offscreen python3 bench/key_pace.py --build build

Exits with 1 when a run fails, one key stays under 0.8 of its allowance, or
five keys do not reach four times one key's rate.
"""

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

KEYS = ["PACE-BENCH-KEY-0001", "PACE-BENCH-KEY-0002", "PACE-BENCH-KEY-0003", "PACE-BENCH-KEY-0004",
        "PACE-BENCH-KEY-0005"]
CITY = "巴音郭楞蒙古自治州"  # searched whole: one search a keyword
KEYWORDS = [f"行业{i}" for i in range(1, 9)]


def run_once(build, keys, env):
    work = tempfile.mkdtemp(prefix="key-pace-")
    try:
        program = os.path.join(work, "key-pace-sim")
        shutil.copy2(os.path.join(build, "quorvant-mapsim"), program)
        sim_args = [program, "--total", "200", "--tencent-limit", "100000"]
        for key in keys:
            sim_args += ["--key", key]
        sim = subprocess.Popen(sim_args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        port = sim.stdout.readline().strip()
        if not port.isdigit():
            sim.kill()
            sys.exit("quorvant-mapsim named no port")
        report = os.path.join(work, "report.json")
        command = [os.path.join(build, "quorvant"), "--headless", "--source=E", "--no-split",
                   f"--service=tencent=http://127.0.0.1:{port}", f"--city={CITY}", f"--report={report}"]
        command += [f"--key={key}" for key in keys] + [f"--keyword={k}" for k in KEYWORDS]
        started = time.monotonic()
        done = subprocess.run(command, cwd=work, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=600)
        seconds = time.monotonic() - started
        sim.terminate()
        sim.wait(10)
        if done.returncode != 0:
            print(done.stdout[-2000:], done.stderr[-2000:])
            sys.exit(f"quorvant ended with {done.returncode}")
        with open(report, encoding="utf-8") as f:
            summary = json.load(f)
        rates = summary.get("keyRates", [])
        requests = sum(rate["requests"] for rate in rates)
        return requests, seconds, rates
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="build folder with quorvant and quorvant-mapsim")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    if os.geteuid() == 0 and "--no-sandbox" not in env.get("QTWEBENGINE_CHROMIUM_FLAGS", ""):
        env["QTWEBENGINE_CHROMIUM_FLAGS"] = (env.get("QTWEBENGINE_CHROMIUM_FLAGS", "") + " --no-sandbox").strip()

    results = {}
    for count in (1, 5):
        requests, seconds, rates = run_once(args.build, KEYS[:count], env)
        per_second = requests / seconds
        results[count] = per_second
        shares = ", ".join(f"{r['key']} {r['requests']} at {r['perSecond']:.2f}/s "
                           f"({r['shareOfAllowed'] * 100:.0f}% of {r['allowedPerSecond']:g})" for r in rates)
        print(f"{count} key(s): {requests} requests in {seconds:.1f} s, {per_second:.2f}/s; {shares}")
        if count == 1 and (not rates or rates[0]["shareOfAllowed"] < 0.8):
            print("FAILED: one key under 0.8 of its allowance")
            return 1
    ratio = results[5] / results[1]
    print(f"five keys: {ratio:.2f} times one key's rate")
    if ratio < 4:
        print("FAILED: five keys under four times one key's rate")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
