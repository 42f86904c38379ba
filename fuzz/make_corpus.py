#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (fuzz/corpus/<target>/) from the
programs' and the tests' compiled resources in a build tree, and from the
scripts, command lines, formats and texts the programs and tests use.
Run it after a release build when the resources change:
    fuzz/make_corpus.py [build/release]
"""
import os
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build", "release")
CORPUS = os.path.join(HERE, "corpus")

RT_BITMAP, RT_ICON, RT_MENU, RT_DIALOG, RT_STRING, RT_RCDATA, RT_GROUP_ICON = 2, 3, 4, 5, 6, 10, 14


def res_entries(image):
    """(type, name, data, raw entry bytes) of each entry after the first."""
    out, at = [], 0
    while at + 8 <= len(image):
        data_size, header_size = struct.unpack_from("<II", image, at)
        header = image[at + 8:at + header_size]

        def res_id(p):
            if struct.unpack_from("<H", header, p)[0] == 0xFFFF:
                return struct.unpack_from("<H", header, p + 2)[0], p + 4
            q = p
            while struct.unpack_from("<H", header, q)[0] != 0:
                q += 2
            return header[p:q].decode("utf-16le"), q + 2

        kind, p = res_id(0)
        name, _ = res_id(p)
        end = at + header_size + data_size
        data = image[at + header_size:end]
        raw = image[at:(end + 3) & ~3]
        if at > 0:
            out.append((kind, name, data, raw))
        at = (end + 3) & ~3
    return image[:32], out


def subset(path, keep):
    image = open(os.path.join(BUILD, path), "rb").read()
    first, entries = res_entries(image)
    return first + b"".join(raw for kind, name, data, raw in entries if keep(kind, name, data))


def entry_data(path, kind):
    image = open(os.path.join(BUILD, path), "rb").read()
    return [data for k, n, data, raw in res_entries(image)[1] if k == kind]


def events(*items):
    """The targets' event prefix: a count, then (kind, a, b) each."""
    return bytes([len(items)]) + b"".join(bytes(e) for e in items)


KEY = {"LEFT": 0, "UP": 1, "RIGHT": 2, "DOWN": 3, "RETURN": 4, "ESCAPE": 5, "F1": 6, "F2": 7}
def key(name): return (KEY[name], 0, 0)
def tap(x, y): return (8, x * 256 // 240, y * 256 // 320)   # on the 240x320 screen
def bar_tap(x): return (9, x * 256 // 240, 10)


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    for other in os.listdir(folder):   # the editions share most resources
        if open(os.path.join(folder, other), "rb").read() == data:
            return
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


QUARNEL = "resources/quarnel_resources.res"
FIXEDPACE = "resources/fixedpace_resources.res"
TEST_RES = "tests/orvalis_test_resources.res"
SHELL_RES = "tests/shell_test_resources.res"
SMALL = 1600


def res_image_seeds():
    for path in (SHELL_RES, "tests/no_menu_bar_resources.res", "tools/demo/orvalis_demo_resources.res"):
        write("res_image", os.path.basename(path), open(os.path.join(BUILD, path), "rb").read())
    for path, stem in ((QUARNEL, "quarnel"), (FIXEDPACE, "fixedpace"), (TEST_RES, "test")):
        write("res_image", stem + "_text.res",
              subset(path, lambda k, n, d: k in (RT_MENU, RT_DIALOG, RT_STRING, RT_RCDATA) or isinstance(k, str)))
        write("res_image", stem + "_bitmaps.res", subset(path, lambda k, n, d: k == RT_BITMAP and len(d) <= SMALL))
        write("res_image", stem + "_icons.res",
              subset(path, lambda k, n, d: k == RT_GROUP_ICON or (k == RT_ICON and len(d) <= 4096)))


def dialog_seeds():
    dialogs = entry_data(QUARNEL, RT_DIALOG) + entry_data(FIXEDPACE, RT_DIALOG) + entry_data(TEST_RES, RT_DIALOG)
    for i, d in enumerate(dialogs):
        write("dialog_template", f"dialog{i}", events() + d)
    about = entry_data(QUARNEL, RT_DIALOG)[0]
    write("dialog_template", "about_enter", events(key("RETURN")) + about)
    write("dialog_template", "about_tap_ok", events(tap(228, 13)) + about)
    write("dialog_template", "about_keys", events(key("F1"), tap(120, 200), key("ESCAPE")) + about)


def menu_bar_seeds():
    bars = subset(QUARNEL, lambda k, n, d: k in (RT_MENU, RT_RCDATA, RT_STRING))
    shell = open(os.path.join(BUILD, SHELL_RES), "rb").read()
    write("menu_bar", "quarnel", events() + bars)
    write("menu_bar", "quarnel_about", events(key("F2"), key("RETURN")) + bars)
    write("menu_bar", "quarnel_escape", events(key("F2"), key("DOWN"), key("UP"), key("ESCAPE"), key("F1")) + bars)
    write("menu_bar", "quarnel_taps", events(bar_tap(220), tap(200, 260), bar_tap(20)) + bars)
    write("menu_bar", "shell_test", events(key("F2"), key("DOWN"), key("RETURN"), key("F1")) + shell)


SCRIPTS = {
    "readme": "300 key RETURN\n1500 key DOWN\n3000 screenshot play.png\n",
    "verbs": "500 key RETURN\n900 down LEFT\n950 up LEFT\n1200 softkey right\n"
             "1300 tap 200 300\n1500 screenshot shot.png\n1600 close\n",
    "about": "# the About box and back\r\n1000 softkey right\r\n1100 key RETURN\r\n"
             "2000 tap 228 13   # its ok\r\n2300 softkey left\r\n",
    "codes": "10 key 0x41\n20 key 65\n30 down 0xFE\n40 up 1\n\t50\tkey\tF1\n",
}


def script_seeds():
    for name, text in SCRIPTS.items():
        write("script", name, text.encode())


HEADER = ("# Orvalis input recording, format 1\n# program: quarnel\n# screen: 240x320\n"
          "# uptime: 3600000\n# device scale: 1\n")
# What the window records: a key is a down and an up, each at the poll point
# it came in ("1700.2": the third poll point at 1700 ms).
WINDOW_EVENTS = ("300 down RETURN\n300.1 up RETURN\n1700.2 key UP\n1700.2 up UP\n"
                 "2000 tap 200 300\n4294967295.4294967295 close\n")
RECORDINGS = {
    "headless": HEADER + "# until: 3000\n300 down RETURN\n300 up RETURN\n1500 down LEFT\n"
                "1500 up LEFT\n2000 tap 200 300\n2600 close\n",
    "window": HEADER + WINDOW_EVENTS,
    "demo": open(os.path.join(HERE, "..", "docs", "demo-game.rec")).read(),
    "vga_crlf": ("# Orvalis input recording, format 1\r\n# screen: 480x640\r\n# program: quarnel-fixedpace\r\n"
                 "# device scale: 2\r\n# until: 4294967295\r\n# uptime: 0\r\n# the user's own note: kept\r\n"
                 "10.0 down 0x41\r\n10.7 up 65\r\n20 softkey left\r\n30 screenshot end.png # at the end\r\n"),
    "format0": "# Orvalis input recording, format 0\n# program: q: a program\n# screen: 4096x96\n\n"
               "# screen: 1x1 (after the header: a comment)\n7.3 key F2\n",
    "later_format": "# Orvalis input recording, format 2\n# program: quarnel\n# screen: 240x320\n",
    "no_screen": "# Orvalis input recording, format 1\n# program: quarnel\n1 close\n",
    "bad_field": HEADER + "# until: soon\n",
    "plain": "# program: quarnel\n# screen: 240x320\n" + WINDOW_EVENTS,
}


def recording_header_seeds():
    for name, text in RECORDINGS.items():
        write("recording_header", name, text.encode())


def gif_recorder_seeds():
    """A width and a height, the first present's time (two bytes), then steps:
    a paint (0 rectangle: box and colour; 1 pixels: a count, then x, y and
    colour each; 2 pattern: box, a number of colours, a seed, rare pixels;
    3 nothing) and a step of time (below 192 ms; up to 248: seconds; then
    four bytes, up to 255 taken modulo 2^24)."""
    def seed(*fields):
        # FuzzedDataProvider takes integers from the end of the data, most
        # significant byte first: the fields, reversed, each reversed.
        out = b""
        for value, size in fields:
            out = value.to_bytes(size, "little") + out
        return out

    def box(x0, x1, y0, y1):
        return [(x0, 1), (x1, 1), (y0, 1), (y1, 1)]

    def colour(rgb):
        return [(rgb, 4)]

    screen = [(24 - 1, 1), (18 - 1, 1), (40, 2)]   # a 24 x 18 screen, first shown at 40 ms
    rect = [(0, 1)] + box(2, 9, 3, 6) + colour(0x336699)
    pixels = [(1, 1), (1, 1)] + [(2, 1), (0, 1)] + colour(0xFF0000) + [(5, 1), (5, 1)] + colour(0x00FF00)
    nothing = [(3, 1)]

    def pattern(spread_index, rare):
        return [(2, 1)] + box(0, 23, 0, 17) + [(spread_index, 1), (0x1234, 2), (rare, 1)]

    def ms(n):
        return [(n, 1)]

    def huge(n):
        return [(255, 1), (n, 4)]

    write("gif_recorder", "steps", seed(*screen, *rect, *ms(100), *pixels, *ms(5), *nothing, *ms(40),
                                        *rect, *ms(191)))
    # 256 colours; 257 and 20 rare ones (a table of the frame's own);
    # 256 and 20 rare ones (the frequent ones kept); 4096 and millions
    # (median cuts).
    write("gif_recorder", "colours", seed(*screen, *pattern(3, 0), *ms(100), *pattern(4, 20), *ms(100),
                                          *pattern(3, 20), *ms(100), *pattern(6, 0), *ms(30), *pattern(8, 0),
                                          *ms(10)))
    write("gif_recorder", "long", seed(*screen, *rect, *huge(700000), *pixels, *ms(3), *rect,
                                       *huge(0xFFFFFFFF)))


def options_seeds():
    lines = {
        "readme": ["--headless", "--script", "moves.txt", "--until", "4000", "--trace", "calls.txt"],
        "equals": ["--headless", "--screen=480x640", "--zoom=2", "--uptime=4294967000", "--until=10000"],
        "shots": ["--realtime", "--screenshot-at", "1000:a.png", "--screenshot-at=2000:b.png", "--screenshot", "end.png"],
        "device": ["--device", "table-1.x", "--script=taps", "--screen", "240x320"],
        "help": ["--headless", "--help"],
    }
    for name, args in lines.items():
        write("options", name, "\0".join(args).encode())


def wsprintf_seeds():
    # The format, then what FuzzedDataProvider takes for the arguments.
    formats = {
        "score": b"Score: %d",
        "widths": b"[%-6d|%06i|%.3u|%#x|%X]",
        "strings": b"%s and %-12.4hs and %S!",
        "longs": b"%ld %lu %lx %c%hc %%",
        "odd": b"%5%q%.%l%h%-#0 12.7",
    }
    for name, fmt in formats.items():
        write("wsprintf", name, fmt + b"\\\x01" + b"text\\\x01" + b"Word \xe9\\\x01" + bytes(range(1, 33)))


def draw_text_seeds():
    def head(flags, rect, length=-1, dc=1, mode=0):
        return struct.pack("<I4hhBB", flags, *rect, length, dc, mode)
    DT_CENTER, DT_VCENTER, DT_WORDBREAK, DT_SINGLELINE, DT_CALCRECT, DT_END_ELLIPSIS = 1, 4, 0x10, 0x20, 0x400, 0x8000
    texts = {
        "score": (head(DT_CENTER | DT_VCENTER, (0, 0, 240, 26), dc=0), "Score: 120"),
        "menu": (head(0, (40, 100, 200, 120)), "Medium"),
        "wrapped": (head(DT_WORDBREAK | DT_CENTER, (4, 4, 120, 200), dc=2),
                    "Orvalis\nA snake game. Eat the fruit, keep off the walls."),
        "calc": (head(DT_CALCRECT | DT_WORDBREAK, (0, 0, 60, 0), length=12, dc=3, mode=4), "Calculated width text"),
        "ellipsis": (head(DT_SINGLELINE | DT_END_ELLIPSIS | DT_VCENTER, (10, 10, 50, 30), mode=2),
                     "A line far too long to fit\t\ttabbed"),
        "huge": (head(DT_CENTER, (-32768, -32768, 32767, 32767), mode=1), "\u00e9\u4e2d\U0001F40D&x"),
    }
    for name, (h, text) in texts.items():
        write("draw_text", name, h + text.encode("utf-16le"))


def main():
    shutil.rmtree(CORPUS, ignore_errors=True)
    res_image_seeds()
    dialog_seeds()
    menu_bar_seeds()
    script_seeds()
    options_seeds()
    recording_header_seeds()
    gif_recorder_seeds()
    wsprintf_seeds()
    draw_text_seeds()


if __name__ == "__main__":
    main()
