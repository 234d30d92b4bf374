#!/usr/bin/env python3
"""Writes hotspots.txt from hotspots.plain.txt: each byte XOR-ed with the built-in scramble key,
whose characters repeat from the first after the last. Written apart from the program's own code,
so the reader's unscrambling is checked against an independent result.

Usage: python3 scramble.py   (in this directory)
"""
from pathlib import Path

KEY = b"Q7mVx2Lp9ZrT4kWc"

plain = Path("hotspots.plain.txt").read_bytes()
Path("hotspots.txt").write_bytes(bytes(b ^ KEY[i % len(KEY)] for i, b in enumerate(plain)))
