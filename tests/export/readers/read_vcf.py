#!/usr/bin/python3
"""Reads a vCard file with vobject and prints, per card, its full name, the
first component of N (where the export puts the title), the organisation, the street and city of the first
address, the notes and every TEL as [its TYPE parameters joined by ",", its
value], as one JSON list per line."""
import json
import sys

import vobject

with open(sys.argv[1], encoding="utf-8", newline="") as f:
    text = f.read()
for card in vobject.readComponents(text):
    n = card.n.value
    adr = card.adr.value if hasattr(card, "adr") else None
    org = card.org.value if hasattr(card, "org") else []
    note = card.note.value if hasattr(card, "note") else ""
    tels = [[",".join(tel.params.get("TYPE", [])), tel.value] for tel in card.contents.get("tel", [])]
    print(json.dumps([card.fn.value, n.family, org[0] if org else "",
                      adr.street if adr else "", adr.city if adr else "", note, tels],
                     ensure_ascii=False))
