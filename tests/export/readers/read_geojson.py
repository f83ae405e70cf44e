#!/usr/bin/python3
"""Reads a GeoJSON file with the geojson library and prints one JSON object:
whether the library finds it valid (and its errors), the object's type, and
per feature its longitude, latitude and properties."""
import json
import sys

import geojson

with open(sys.argv[1], encoding="utf-8") as f:
    data = geojson.load(f)
features = []
for feature in data.get("features", []):
    longitude, latitude = feature["geometry"]["coordinates"]
    features.append([longitude, latitude, feature["properties"]])
print(json.dumps({"valid": data.is_valid, "errors": data.errors(), "type": data["type"],
                  "crs": "crs" in data, "features": features}, ensure_ascii=False))
