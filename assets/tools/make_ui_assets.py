#!/usr/bin/env python3
"""Draws the screens' pictures and writes the ranking list's entries.

Run it (python3 assets/tools/make_ui_assets.py) from anywhere; it rewrites, under the repository root,
  assets/sprites/flags/flag_NN.png   made-up flags: stripes and discs in colours of our own
  assets/sprites/ui/*.png            HUD icons, plates and key marks
  assets/Scriptable/RankingData.json the ranking list's entries: invented player handles
  tests/fixtures/game/...            the small versions the tests load
Nothing here is random: the same run gives the same files.
"""

import json
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) bytes; rows top first."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def rgb(hex_colour, alpha=255):
    return (int(hex_colour[0:2], 16), int(hex_colour[2:4], 16), int(hex_colour[4:6], 16), alpha)


def inside_disc(x, y, cx, cy, r):
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r


# Flags: 60 x 40. Each is a list of layers drawn in order: stripes across or down, then discs.
FLAG_W, FLAG_H = 60, 40
FLAGS = [
    {"across": ["2a9d8f", "f4a261", "2a9d8f"]},
    {"down": ["6d597a", "eaac8b", "6d597a", "eaac8b"]},
    {"across": ["3d5a80", "98c1d9", "3d5a80"], "discs": [(30, 20, 11, "ffd166")]},
    {"across": ["84a98c", "cad2c5", "84a98c", "cad2c5", "84a98c"]},
    {"down": ["ef476f", "ffd166"], "discs": [(30, 20, 9, "073b4c")]},
    {"across": ["118ab2", "06d6a0"]},
    {"across": ["b5838d"], "discs": [(16, 20, 8, "fefae0"), (44, 20, 8, "fefae0")]},
    {"down": ["264653", "e9c46a", "f4a261", "e76f51"]},
    {"across": ["8338ec", "fb5607", "8338ec"], "discs": [(12, 20, 6, "ffbe0b")]},
    {"across": ["588157"], "discs": [(30, 20, 14, "a3b18a"), (30, 20, 7, "344e41")]},
    {"down": ["9a8c98", "f2e9e4", "9a8c98"], "discs": [(30, 20, 6, "4a4e69")]},
    {"across": ["ff7f51", "ce4257", "720026", "4f000b"]},
]


def flag_pixel(design):
    def pixel(x, y):
        colour = "ffffff"
        if "across" in design:
            bands = design["across"]
            colour = bands[min(y * len(bands) // FLAG_H, len(bands) - 1)]
        if "down" in design:
            bands = design["down"]
            colour = bands[min(x * len(bands) // FLAG_W, len(bands) - 1)]
        for cx, cy, r, disc in design.get("discs", []):
            if inside_disc(x, y, cx, cy, r):
                colour = disc
        return rgb(colour)

    return pixel


def disc_icon(size, fill, rim):
    def pixel(x, y):
        c = size / 2
        if inside_disc(x, y, c, c, c - 1):
            return rgb(fill) if inside_disc(x, y, c, c, c - size * 0.12) else rgb(rim)
        return (0, 0, 0, 0)

    return pixel


def pill_plate(width, height, fill, alpha):
    """A rounded plate, its ends half discs, with a one-pixel soft rim; drawn at the aspect of the
    rectangle it fills, so the ends stay round when the image is stretched."""
    r = height / 2

    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        cx = min(max(px, r), width - r)
        d = ((px - cx) ** 2 + (py - r) ** 2) ** 0.5
        cover = min(max(r - d, 0.0), 1.0)
        return rgb(fill, int(alpha * cover + 0.5))

    return pixel


def gem_icon(size, fill, shine):
    def pixel(x, y):
        c = size / 2
        d = abs(x + 0.5 - c) + abs(y + 0.5 - c)
        if d <= c - 1:
            return rgb(shine) if (x < c and y < c and d > c * 0.45) else rgb(fill)
        return (0, 0, 0, 0)

    return pixel


SYLLABLES_A = ["Zor", "Quil", "Mab", "Tev", "Nox", "Pim", "Rav", "Kel", "Dru", "Yim", "Fen", "Gub",
               "Lox", "Wix", "Hap", "Sib", "Vur", "Jat", "Oob", "Cra"]
SYLLABLES_B = ["blik", "by", "dor", "zy", "wump", "tik", "ola", "grin", "puff", "nox", "rello", "snap",
               "quo", "fizz", "mo", "bean"]
SUFFIXES = ["", "", "", "7", "42", "_xx", "99", "_jr", "3000", "_", "77", "_go"]


def invented_handles(count):
    """Made-up handles: syllable pairs with a few gamer-style endings; never "You"."""
    names = []
    seen = set()
    i = 0
    while len(names) < count:
        a = SYLLABLES_A[(i * 7) % len(SYLLABLES_A)]
        b = SYLLABLES_B[(i * 5 + i // len(SYLLABLES_A)) % len(SYLLABLES_B)]
        s = SUFFIXES[(i * 3 + i // 11) % len(SUFFIXES)]
        name = a + b + s
        i += 1
        if name not in seen:
            seen.add(name)
            names.append(name)
    return names


def write_ranking(path, names, flag_count):
    entries = [{"rankName": n, "rankFlagNo": (k * 5) % flag_count} for k, n in enumerate(names)]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write('{ "RankingDataList": [\n')
        f.write(",\n".join("  " + json.dumps(e) for e in entries))
        f.write("\n] }\n")


def main():
    assets = os.path.join(ROOT, "assets")
    for k, design in enumerate(FLAGS):
        write_png(os.path.join(assets, "sprites/flags/flag_%02d.png" % (k + 1)), FLAG_W, FLAG_H, flag_pixel(design))
    ui = os.path.join(assets, "sprites/ui")
    write_png(os.path.join(ui, "tumbix_icon.png"), 64, 64, disc_icon(64, "ffd23f", "e09f00"))
    write_png(os.path.join(ui, "ruby_icon.png"), 64, 64, gem_icon(64, "e0194f", "ff8fab"))
    write_png(os.path.join(ui, "key_on.png"), 64, 64, disc_icon(64, "ffd23f", "b07800"))
    write_png(os.path.join(ui, "key_off.png"), 64, 64, disc_icon(64, "5c6070", "3a3d48"))
    # Behind the HUD counters, so they read over a pile of pieces: 540 x 116 and 350 x 116 on screen.
    write_png(os.path.join(ui, "hud_plate_wide.png"), 270, 58, pill_plate(270, 58, "ffffff", 205))
    write_png(os.path.join(ui, "hud_plate.png"), 175, 58, pill_plate(175, 58, "ffffff", 205))
    write_ranking(os.path.join(assets, "Scriptable/RankingData.json"), invented_handles(320), len(FLAGS))

    # The tests' copies: two flags and rows named by their place ("Row1", ...), enough for the
    # starting place 264.
    fixtures = os.path.join(ROOT, "tests/fixtures/game")
    for k in range(2):
        write_png(os.path.join(fixtures, "flags/flag_%02d.png" % (k + 1)), 6, 4, flag_pixel(FLAGS[k]))
    write_ranking(os.path.join(fixtures, "Scriptable/RankingData.json"), ["Row%d" % (k + 1) for k in range(270)], 2)


if __name__ == "__main__":
    main()
