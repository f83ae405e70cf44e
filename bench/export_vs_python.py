#!/usr/bin/env python3
"""Export time of quorvant next to plain Python writers, on the same listings.

Makes a dwz.db with --listings listings shaped like bench/export_bench.cpp's,
then times, --repeat times each, `quorvant --export FILE` (the program's own
export path, start-up included) and a plain Python script doing the same job
with the standard library only: csv for CSV, a straightforward vCard 3.0
writer for vCard, and json.dump (and json.dumps, which encodes in C) of the
FeatureCollection for GeoJSON. The
Python side reads the rows from the same dwz.db inside its timing. xlsxwriter
is timed as well where it is installed.

    taskset -c 2-7 python3 bench/export_vs_python.py --build build

Prints the best time of each, their ratio (ours / Python), and whether the
Python vCard writer wrote the same bytes as ours (it is meant to: then both did
the same work). Nothing here fails on a ratio; the figures are for reading.
"""

import argparse
import csv
import json
import os
import sqlite3
import subprocess
import sys
import tempfile
import time

COLUMNS = ["编号", "标题名称", "手机", "座机", "地址", "城市", "关键字", "数据源", "坐标", "网址"]
SELECT = ("SELECT create_time,title,mobile,phone,address,url,city,keyword,datasource,x,y "
          "FROM ditudata ORDER BY id")


def make_database(build, work, count):
    db_path = os.path.join(work, "dwz.db")
    # An export of the empty store lays out the schema, then fails for want of listings.
    subprocess.run([os.path.join(build, "quorvant"), "--export", os.path.join(work, "empty.csv")],
                   cwd=work, env=program_env(work), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    con = sqlite3.connect(db_path)
    rows = []
    for n in range(count):
        tag = str(n)
        rows.append(("2026-12-12 15:30:00",
                     "广州市天河区老王川菜馆（体育西路店）" + tag,
                     f"138{n:08d} 139{n:08d}" if n % 3 else "",
                     f"020-8{n:07d}" if n % 2 else "",
                     "广东省广州市天河区体育西路" + tag + "号，近地铁站",
                     "https://map.example/poi/B0FF" + tag, "广州市", "餐饮 ", "数据源G",
                     f"{113.2 + n * 1e-6:.6f}", f"{23.1 + n * 1e-6:.6f}"))
    con.executemany("INSERT INTO ditudata(create_time,title,mobile,phone,qq,address,url,city,keyword,"
                    "datasource,x,y) VALUES(?,?,?,?,'',?,?,?,?,?,?,?)", rows)
    con.commit()
    con.close()
    return db_path


def program_env(work):
    env = dict(os.environ)
    env.update({"QUORVANT_DB": os.path.join(work, "dwz.db"), "XDG_DATA_HOME": os.path.join(work, "data"),
                "QT_QPA_PLATFORM": env.get("QT_QPA_PLATFORM", "offscreen")})
    return env


def listings(db_path):
    con = sqlite3.connect(db_path)
    try:
        yield from con.execute(SELECT)
    finally:
        con.close()


def coordinates(x, y):
    return f"{x},{y}" if x and y else ""


def python_csv(db_path, path):
    with open(path, "w", encoding="utf-8-sig", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(COLUMNS)
        for number, (_, title, mobile, phone, address, url, city, keyword, source, x, y) in enumerate(
                listings(db_path), 1):
            writer.writerow([number, title, mobile, phone, address, city, keyword, source,
                             coordinates(x, y), url])


def python_xlsx(db_path, path):
    import xlsxwriter  # pylint: disable=import-outside-toplevel
    book = xlsxwriter.Workbook(path, {"constant_memory": True})
    sheet = book.add_worksheet()
    sheet.write_row(0, 0, COLUMNS)
    for number, (_, title, mobile, phone, address, url, city, keyword, source, x, y) in enumerate(
            listings(db_path), 1):
        sheet.write_row(number, 0, [number, title, mobile, phone, address, city, keyword, source,
                                    coordinates(x, y), url])
    book.close()


def vcard_text(text):
    return text.replace("\\", "\\\\").replace(";", "\\;").replace(",", "\\,").replace("\n", "\\n")


def fold(line):
    """A line cut into pieces of at most 75 UTF-8 octets, between characters."""
    if len(line.encode("utf-8")) <= 75:
        return line
    pieces, piece, octets = [], [], 0
    for c in line:
        size = len(c.encode("utf-8"))
        if octets + size > 75:
            pieces.append("".join(piece))
            piece, octets = [" "], 1
        piece.append(c)
        octets += size
    pieces.append("".join(piece))
    return "\r\n".join(pieces)


def geo_number(text):
    value = float(text)
    return f"{value:.15g}"


def python_vcard(db_path, path):
    with open(path, "w", encoding="utf-8", newline="") as f:
        for created, title, mobile, phone, address, url, city, keyword, source, x, y in listings(db_path):
            name = vcard_text(title.strip())
            lines = ["BEGIN:VCARD", "VERSION:3.0", f"N:{name};;;;", f"FN:{name}", f"ORG:{name}"]
            if url:
                lines.append(f"URL;WORK:{url}")
            lines.append("REV:" + created.replace(" ", "T") + "Z")
            note = ""
            if keyword.strip():
                note += vcard_text("关键字：" + keyword.strip()) + "\\n"
            if source.strip():
                note += vcard_text("数据源：" + source.strip()) + "\\n"
            if note:
                lines.append("NOTE:" + note)
            if x and y and float(x) and float(y):
                lines.append(f"GEO:{geo_number(y)};{geo_number(x)}")
            lines.append(f"SORT-STRING:{name}")
            lines.append(f"ADR;TYPE=WORK:;;{vcard_text(address.strip())};{vcard_text(city.strip())};;;")
            lines += [f"TEL;TYPE=CELL:{number}" for number in mobile.split()]
            lines += [f"TEL;TYPE=VOICE:{number}" for number in phone.split()]
            lines.append("END:VCARD")
            f.write("".join(fold(line) + "\r\n" for line in lines))


def feature_collection(db_path):
    features = []
    for number, (_, title, mobile, phone, address, url, city, keyword, source, x, y) in enumerate(
            listings(db_path), 1):
        properties = dict(zip(COLUMNS, [number, title, mobile, phone, address, city, keyword, source,
                                        coordinates(x, y), url]))
        properties["原坐标系"] = "WGS-84"
        features.append({"type": "Feature",
                         "geometry": {"type": "Point", "coordinates": [float(x), float(y)]},
                         "properties": properties})
    return {"type": "FeatureCollection", "features": features}


def python_geojson(db_path, path):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(feature_collection(db_path), f, ensure_ascii=False, separators=(",", ":"))


def python_geojson_dumps(db_path, path):
    # json.dumps encodes in C, json.dump to a file in Python: the faster of the two plain ways.
    with open(path, "w", encoding="utf-8") as f:
        f.write(json.dumps(feature_collection(db_path), ensure_ascii=False, separators=(",", ":")))


def best_of(repeat, job):
    times = []
    for _ in range(repeat):
        started = time.perf_counter()
        job()
        times.append(time.perf_counter() - started)
    return min(times)


def same_bytes(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", help="build folder with quorvant")
    parser.add_argument("--listings", type=int, default=100000)
    parser.add_argument("--repeat", type=int, default=3, help="runs of each; the best is shown")
    parser.add_argument("--formats", default="csv,xlsx,vcf,geojson")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    work = tempfile.mkdtemp(prefix="quorvant-export-bench-")
    db_path = make_database(build, work, args.listings)
    writers = {"csv": [("csv module", python_csv)], "xlsx": [("xlsxwriter", python_xlsx)],
               "vcf": [("plain vCard writer", python_vcard)],
               "geojson": [("json.dump", python_geojson), ("json.dumps", python_geojson_dumps)]}
    print(f"{args.listings} listings in {work}; load average {open('/proc/loadavg').read().split()[:3]}")
    print(f"{'format':8} {'ours_s':>8} {'python_s':>9} {'ratio':>6}")
    failed = False
    for suffix in args.formats.split(","):
        ours_path = os.path.join(work, "ours." + suffix)
        python_path = os.path.join(work, "python." + suffix)

        def ours():
            done = subprocess.run([os.path.join(build, "quorvant"), "--export", ours_path], cwd=work,
                                  env=program_env(work), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, check=False)
            if done.returncode != 0:
                raise RuntimeError(done.stderr.decode("utf-8", "replace"))

        try:
            ours_time = best_of(args.repeat, ours)
        except RuntimeError as e:
            print(f"{suffix:8} quorvant failed: {e}")
            failed = True
            continue
        for label, writer in writers[suffix]:
            try:
                python_time = best_of(args.repeat, lambda: writer(db_path, python_path))
            except ImportError as e:
                print(f"{suffix:8} {ours_time:8.3f}  (no Python writer: {e})")
                continue
            note = f"  {label}"
            if suffix == "vcf":
                note += ", same bytes" if same_bytes(ours_path, python_path) else ", DIFFERENT bytes"
            print(f"{suffix:8} {ours_time:8.3f} {python_time:9.3f} {ours_time / python_time:6.2f}{note}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
