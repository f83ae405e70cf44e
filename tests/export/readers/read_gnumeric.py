#!/usr/bin/python3
"""Opens a file with Gnumeric's ssconvert, as Gnumeric opens it, saves it in
Gnumeric's own format and prints every row after the header as one JSON list
per line. Each cell is [text, kind]: kind is "text", "number", "date",
"formula", "error" or "empty"; a formula's text is the formula."""
import gzip
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

NS = {"gnm": "http://www.gnumeric.org/v10.dtd"}
KINDS = {"10": "empty", "20": "number", "30": "number", "40": "number", "50": "error", "60": "text"}

with tempfile.TemporaryDirectory() as folder:
    book = os.path.join(folder, "book.gnumeric")
    subprocess.run(["ssconvert", sys.argv[1], book], check=True, capture_output=True,
                   env=dict(os.environ, HOME=folder))
    with gzip.open(book) as f:
        root = ET.fromstring(f.read())

cells = {}
for cell in root.find("gnm:Sheets/gnm:Sheet", NS).iterfind("gnm:Cells/gnm:Cell", NS):
    text = cell.text or ""
    value_type = cell.get("ValueType")
    if value_type is None:
        kind = "formula"  # an expression, or a share of one (ExprID)
    elif value_type == "40" and any(c in cell.get("ValueFormat", "").lower() for c in "ymd"):
        kind = "date"
    else:
        kind = KINDS.get(value_type, "other")
    cells[(int(cell.get("Row")), int(cell.get("Col")))] = [text, kind]

rows = max((row for row, _ in cells), default=0)
columns = max((column for _, column in cells), default=-1) + 1
for row in range(1, rows + 1):
    print(json.dumps([cells.get((row, column), ["", "empty"]) for column in range(columns)],
                     ensure_ascii=False))
