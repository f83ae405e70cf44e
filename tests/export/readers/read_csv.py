#!/usr/bin/python3
"""Reads a CSV file with Python's csv module (UTF-8 with a byte-order mark) and
prints every record after the header as one JSON list per line."""
import csv
import json
import sys

with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    for number, record in enumerate(csv.reader(f)):
        if number > 0:
            print(json.dumps(record, ensure_ascii=False))
