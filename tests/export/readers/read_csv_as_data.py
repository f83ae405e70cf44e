#!/usr/bin/python3
"""Reads a CSV file as a program that imports data does: Python's csv module
on plain UTF-8, which keeps a byte-order mark as part of the first header.
Prints every record, the header first, as one JSON list per line."""
import csv
import json
import sys

with open(sys.argv[1], encoding="utf-8", newline="") as f:
    for record in csv.reader(f):
        print(json.dumps(record, ensure_ascii=False))
