#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into tests/fuzz/corpus/TARGET/.

Input of name_entries and host_names: a mode byte, then UTF-16LE texts split
at U+000A; a text that is the one unit U+FFFF answers without text.
"""
import json
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
NO_TEXT = "\uffff"


def units(text):
    """UTF-16LE code units of text; lone surrogates are kept as they are."""
    out = b""
    for ch in text:
        cp = ord(ch)
        if cp > 0xFFFF:
            cp -= 0x10000
            out += struct.pack("<HH", 0xD800 + (cp >> 10), 0xDC00 + (cp & 0x3FF))
        else:
            out += struct.pack("<H", cp)
    return out


def entries(mode, texts):
    return bytes([mode]) + units("\n").join(units(t) for t in texts)


def write(target, name, data):
    directory = os.path.join(HERE, "corpus", target)
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "seed-" + name), "wb") as f:
        f.write(data)


KANJI = "日"          # two bytes in EUC-JP
KANA = "ｱ"            # half-width kana: 0x8E and one byte
SUPPLEMENT = "丂"     # JIS X 0212: 0x8F and two bytes

# Names whose narrow form ends at byte 30, 31 or 32, whole or across byte 31.
NAMES = {
    "30-bytes": "a" * 30,
    "31-bytes": "b" * 31,
    "32-bytes": "c" * 32,
    "33-bytes": "d" * 33,
    "two-byte-ends-at-31": "E" * 29 + KANJI,
    "two-byte-across-31": "F" * 30 + KANJI,
    "kana-ends-at-31": "G" * 29 + KANA,
    "kana-across-31": "H" * 30 + KANA,
    "three-byte-ends-at-31": "I" * 28 + SUPPLEMENT,
    "three-byte-across-31": "J" * 29 + SUPPLEMENT,
    "three-byte-at-31": "K" * 30 + SUPPLEMENT,
    "fifteen-kanji": KANJI * 15,
    "sixteen-kanji": KANJI * 16,
    "thirty-one-kanji": KANJI * 31,
    "lone-surrogate": "L\ud800M",
    "surrogate-pair": "N\U0001F600",
    "not-a-character": "O\ufffe",
    "nul-inside": "AB\x00CD",
    "controls": "\x01\x7f\x1b[0m",
    "empty": "",
}

for name, text in NAMES.items():
    for mode in (0, 1):
        write("name_entries", f"{name}-mode{mode}", entries(mode, [text, text.lower(), text, text]))
write("name_entries", "typed-names", entries(0, ["layout2", "cs_a", KANJI + "部品", NO_TEXT]))
write("name_entries", "no-text", entries(0, [NO_TEXT] * 8))
write("name_entries", "empty-entries", entries(0, [""] * 8))
write("name_entries", "long-then-short",
      entries(0, [KANJI * 15, "x" * 31, "y" * 31, "z" * 31, "", "", "", ""]))

# The names of a whole placement in call order: the reference CS0, the new
# CS1, the layout part, the layout part's CS0 and CS1, the component's CS0.
ROAD = ["CS0", "CS1", "LAYOUT", "CS0", "CS1", "CS0"]
write("host_names", "road", entries(0, ROAD))
write("host_names", "road-sub", entries(1, ROAD))
for position in range(len(ROAD)):
    road = list(ROAD)
    road[position] = NO_TEXT
    write("host_names", f"no-name-at-{position}", entries(0, road))
for name in ("31-bytes", "32-bytes", "thirty-one-kanji", "three-byte-across-31",
             "kana-across-31", "lone-surrogate", "empty", "nul-inside"):
    text = NAMES[name]
    write("host_names", f"new-csys-{name}", entries(0, ["CS0", text, "LAYOUT", "CS0", text, "CS0"]))
    write("host_names", f"layout-{name}", entries(0, ["CS0", "CS1", text, text, text, text]))
    write("host_names", f"all-{name}", entries(0, [text] * 8))

DEFAULT = {
    "current": "TOP",
    "models": [
        {"name": "TOP", "type": "assembly", "features": [
            {"id": 11, "type": "component", "model": "LAYOUT", "constrained": True},
            {"id": 12, "type": "component", "name": "BRACKET", "model": "BRACKET",
             "placement": {"rotate": [10, 20, 30], "translate": [120, -45, 60]}},
            {"id": 13, "type": "component", "model": "SUB", "constrained": True,
             "constraint": {"csys": "CS0", "assembly": "TOP", "path": [11], "target": "CS0"}}]},
        {"name": "LAYOUT", "type": "part", "features": [
            {"id": 1, "type": "csys", "name": "CS0",
             "offsets": [0, 0, 0, 0, 0, 0]}]},
        {"name": "BRACKET", "type": "part", "features": [
            {"id": 2, "type": "csys", "name": "CS0", "status": "active",
             "frame": {"matrix": [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]}}]},
        {"name": "SUB", "type": "assembly", "features": [
            {"id": 3, "type": "csys", "name": "CS0"},
            {"id": 4, "type": 917, "name": "HOLE", "status": "suppressed"}]},
    ],
}
text = json.dumps(DEFAULT, indent=1, ensure_ascii=False)
write("model_file", "default", text.encode())
write("model_file", "truncated", text.encode()[: len(text) // 2])
write("model_file", "empty", b"")
write("model_file", "not-json", b"models: TOP\n")
write("model_file", "deep-nesting", b"[" * 5000 + b"]" * 5000)
write("model_file", "huge-number", b'{"models": [{"name": "A", "type": "part", "features": '
                                   b'[{"id": 1e400, "type": "csys", "name": "CS0"}]}]}')
write("model_file", "bad-utf8-name", b'{"models": [{"name": "A\xff\xfe", "type": "part"}]}')
write("model_file", "name-31-32", json.dumps({"models": [
    {"name": "M" * 31, "type": "part"}, {"name": "N" * 32, "type": "part"}]}).encode())
write("model_file", "kanji-name", json.dumps({"models": [
    {"name": KANJI * 31, "type": "part", "features": [
        {"id": 1, "type": "csys", "name": SUPPLEMENT * 31}]}]}, ensure_ascii=False).encode())
write("model_file", "cycle", json.dumps({"models": [
    {"name": "A", "type": "assembly", "features": [{"id": 1, "type": "component", "model": "B"}]},
    {"name": "B", "type": "assembly", "features": [{"id": 1, "type": "component", "model": "A"}]},
]}).encode())
write("model_file", "not-rigid", json.dumps({"models": [
    {"name": "A", "type": "part", "features": [
        {"id": 1, "type": "csys", "name": "CS0",
         "frame": {"matrix": [[2, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]}}]}]}).encode())
write("model_file", "nul-after-the-document",
      b'{"models": [{"name": "A", "type": "part"}]}\x00{"models": 7')
write("model_file", "nul-in-name", b'{"models": [{"name": "A\\u0000B", "type": "part"}]}')
write("model_file", "lone-surrogate-escape", b'{"models": [{"name": "A\\ud800", "type": "part"}]}')
# Names no select could reach (path separators, blanks at the ends, a C1
# control), beside ones that load (a blank inside, U+00A0).
write("model_file", "unreachable-names", json.dumps({"models": [
    {"name": "SUB/X", "type": "part"}, {"name": "SUB#1", "type": "part"},
    {"name": " SUB", "type": "part"}, {"name": "SUB ", "type": "part"}]}).encode())
write("model_file", "c1-in-name", json.dumps({"models": [
    {"name": "A\u009b", "type": "part"}]}, ensure_ascii=False).encode())
write("model_file", "names-beside-unreachable-ones", json.dumps({"current": "A B", "models": [
    {"name": "A B", "type": "assembly", "features": [
        {"id": 1, "type": "component", "model": "C\u00a0D"},
        {"id": 2, "type": "csys", "name": " CS/1#2 "}]},
    {"name": "C\u00a0D", "type": "part"}]}, ensure_ascii=False).encode())
