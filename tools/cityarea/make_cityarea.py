#!/usr/bin/env python3
"""Builds resources/core/cityarea.txt, the division list bundled with Quorvant.

The codes and names are the GB/T 2260 list of July 2016 as published in the npm
package gb2260 0.6.0 (MIT licence), file lib/201607.json. Taiwan (71), Hong Kong
(81) and Macao (82) are left out. One line per code in ascending order: six
digits, one space, the name, CR LF; GBK encoded, no byte-order mark.

Usage:
    make_cityarea.py [--package gb2260-0.6.0.tgz] [--output PATH]

Without --package the script runs `npm pack gb2260@0.6.0` in a temporary folder.
"""

import argparse
import hashlib
import json
import pathlib
import subprocess
import tarfile
import tempfile

PACKAGE = "gb2260@0.6.0"
MEMBER = "package/lib/201607.json"
LEFT_OUT_PREFIXES = ("71", "81", "82")
EXPECTED_SHA256 = "deecfb6305dbf99e97f6c002debd7531b6ca8fef2303b3562f8dd83e619b02c1"
REPO_ROOT = pathlib.Path(__file__).resolve().parents[2]


def fetch_package(folder: pathlib.Path) -> pathlib.Path:
    out = subprocess.run(["npm", "pack", PACKAGE, "--silent"], cwd=folder, check=True,
                         capture_output=True, text=True).stdout.strip().splitlines()
    return folder / out[-1]


def read_divisions(tarball: pathlib.Path) -> dict:
    with tarfile.open(tarball, "r:gz") as archive:
        return json.load(archive.extractfile(MEMBER))


def render(divisions: dict) -> bytes:
    codes = sorted(code for code in divisions if not code.startswith(LEFT_OUT_PREFIXES))
    text = "".join(f"{code} {divisions[code]}\r\n" for code in codes)
    return text.encode("gbk")


def main() -> None:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--package", type=pathlib.Path, help="gb2260 0.6.0 tarball made by npm pack")
    parser.add_argument("--output", type=pathlib.Path,
                        default=REPO_ROOT / "resources" / "core" / "cityarea.txt")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        tarball = args.package or fetch_package(pathlib.Path(tmp))
        data = render(read_divisions(tarball))

    digest = hashlib.sha256(data).hexdigest()
    if digest != EXPECTED_SHA256:
        raise SystemExit(f"unexpected SHA-256 {digest}; the package content differs, nothing written")
    args.output.write_bytes(data)
    lines = data.count(b"\n")
    print(f"{args.output}: {lines} lines, {len(data)} bytes, sha256 {digest}")


if __name__ == "__main__":
    main()
