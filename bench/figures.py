#!/usr/bin/env python3
"""Measures the performance figures, each beside its baseline in the same
run, and prints one table. scripts/bench builds and calls this; it expects
DISPLAY to name an X server of its own (Xvfb) and the build folder as its
argument.

Micro figures come from orvalis_bench (Google Benchmark, repetitions
interleaved at random, medians). Start-ups alternate the program and its
baseline, run after run. Processor shares run the programs and the 1 ms
sleep loop side by side over the same seconds, several rounds.

The window's figures and the processor shares run pinned (taskset), each
side and the X server on a core of its own: the X server on the core that
ORVALIS_BENCH_X_CORE names (scripts/bench starts it there), the rest on the
highest other cores this process may use."""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build/release"
QUICK = os.environ.get("ORVALIS_BENCH_QUICK") == "1"
QUARNEL = os.path.join(BUILD, "quarnel")
BENCH = os.path.join(BUILD, "bench", "orvalis_bench")
BARE = os.path.join(BUILD, "bench", "orvalis_bare_start")
BARE_SDL = os.path.join(BUILD, "bench", "orvalis_bare_sdl_window")
SLEEP_LOOP = os.path.join(BUILD, "bench", "orvalis_sleep_loop")
PRESENT_CLOCK = os.path.join(BUILD, "bench", "liborvalis_present_clock.so")
READ_WHOLE = os.path.join(BUILD, "bench", "orvalis_read_whole")
FIRST_DAMAGE = os.path.join(BUILD, "bench", "orvalis_first_damage")
ZOOM = "2"  # the device window: (240 + 8) * 2 by (320 + 8) * 2
WINDOW_SIZE = ["496", "656"]
SHARE_SECONDS = 5.0 if QUICK else 10.0
SHARE_ROUNDS = 2 if QUICK else 3
START_RUNS = 10 if QUICK else 30
WINDOW_RUNS = 6 if QUICK else 15

rows = []

# Cores of their own: the X server's, then one each for the window's
# benchmarks, the game in play, the game in its menu and the sleep loop.
X_CORE = os.environ.get("ORVALIS_BENCH_X_CORE")
FREE_CORES = sorted((c for c in os.sched_getaffinity(0)
                     if str(c) != X_CORE), reverse=True)


def pinned(argv, index):
    """argv run on a core of its own (the index-th free one), if there are
    enough cores; else as it is."""
    if index >= len(FREE_CORES):
        return argv
    return ["taskset", "-c", str(FREE_CORES[index])] + argv


def spread(values):
    """Median and the half-width of the middle half, as a fraction."""
    values = sorted(values)
    med = statistics.median(values)
    if len(values) < 4 or med == 0:
        return med, 0.0
    q = statistics.quantiles(values, n=4)
    return med, (q[2] - q[0]) / 2 / med


def row(figure, ours, base, unit, target, holds=None, ratio=None, note=""):
    """One line of the table: ours and base are (median, spread) or text."""
    if ratio is None and isinstance(ours, tuple) and isinstance(base, tuple):
        ratio = ours[0] / base[0] if base[0] else float("inf")
    if holds is None:
        holds = ratio is not None and ratio <= target
    rows.append((figure, ours, base, unit, ratio, target, holds, note))


def fmt(value, unit):
    if isinstance(value, str):
        return value
    med, sp = value
    if unit == "ns" and med >= 1000:
        med, sp, unit = med / 1000, sp, "us"
    text = f"{med:.3g} {unit}"
    if sp:
        text += f" ±{sp * 100:.0f}%"
    return text


# ---- Google Benchmark figures ---------------------------------------------

def micro():
    drawing_reps = "3" if QUICK else "9"
    # The window's figures swing with the X server: more repetitions.
    window_reps = "3" if QUICK else "11"
    # The window's figures in a process of their own, beside only their
    # baselines: the drawing benchmarks' devices before them made the
    # window's copies slower by a varying amount.
    # The window's, pinned: the X server does half their work, and a
    # processor shared with it or with other processes is most of their
    # spread.
    found = benchmark_runs(
        "^(Figure|Baseline)_(FrameToWindow|PollPointUnchanged|"
        "SdlWindowUpdate|SdlBlitScaled)(/|$)", window_reps, pin=0)
    # The drawing figures pinned too, on the same core once the window's
    # are done: unpinned, the scheduler's moves between cores spread them
    # by a quarter on a loaded machine.
    found += benchmark_runs(
        "^(Figure|Baseline)_(Cell|FillRect|Keyed|StatusBand$|"
        "StatusBandMemcpy$|StatusBandScreen/|StatusBandMemcpyScreen/)",
        drawing_reps, pin=0)
    return medians(found)


def benchmark_runs(pattern, reps, pin=None):
    """The repetitions of the benchmarks that match, run in a process of
    their own (pinned to the pin-th free core if given)."""
    with tempfile.TemporaryDirectory() as folder:
        result = os.path.join(folder, "micro.json")
        argv = [BENCH]
        if pin is not None:
            argv = pinned(argv, pin)
        subprocess.run(
            argv + [f"--benchmark_filter={pattern}",
                    f"--benchmark_repetitions={reps}",
                    "--benchmark_enable_random_interleaving=true",
                    "--benchmark_min_time=0.05", f"--benchmark_out={result}",
                    "--benchmark_out_format=json"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(result) as f:
            return json.load(f)["benchmarks"]


def medians(found):
    """Each benchmark's median and spread in ns, and its counters."""
    runs = {}
    counters = {}
    for b in found:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        name = b["run_name"].replace("/manual_time", "")
        scale = {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
        runs.setdefault(name, []).append(b["real_time"] * scale)
        for key in ("allocations",):
            if key in b:
                counters.setdefault(name, []).append(b[key])
    return {k: spread(v) for k, v in runs.items()}, counters


def ns(m, name):
    return m.get(name, (float("nan"), 0.0))


# ---- Processes ----------------------------------------------------------------

def timed_run(argv):
    """Wall time in ms of one run."""
    t = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ)
    os.waitpid(pid, 0)
    return (time.perf_counter() - t) * 1000


def peak_kb(argv):
    """Peak resident memory of one run, in KB. Through GNU time, a small
    process of its own: a child spawned from this interpreter would count
    the interpreter's pages as its own."""
    out = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv,
                         capture_output=True, text=True).stderr
    return int(out.strip().splitlines()[-1])


def alternate(a, b, runs, warm=3, measure=timed_run):
    """Runs a and b in turn; returns their lists of measures."""
    with open(os.devnull, "w") as null:
        saved = os.dup(2)
        os.dup2(null.fileno(), 2)
        try:
            for _ in range(warm):
                measure(a)
                measure(b)
            ra, rb = [], []
            for _ in range(runs):
                ra.append(measure(a))
                rb.append(measure(b))
        finally:
            os.dup2(saved, 2)
            os.close(saved)
    return ra, rb


def cpu_ns(pid):
    """Processor time of every thread of a process so far, in ns."""
    total = 0
    try:
        for tid in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return total


def shares(folder):
    """Processor share over the same seconds of: the game playing Hard in a
    window, the game idle in its menu in another window, and the 1 ms
    sleep loop. Also the intervals between moves, from the play's trace."""
    script = os.path.join(folder, "hard.txt")
    with open(script, "w") as f:
        f.write("300 key DOWN\n400 key DOWN\n500 key RETURN\n")
    settle = 1.5
    until = str(int((settle + SHARE_SECONDS + 1.0) * 1000))
    play, menu, loop, gaps = [], [], [], []
    null = open(os.devnull, "w")
    for r in range(SHARE_ROUNDS):
        trace = os.path.join(folder, f"play{r}.trace")
        procs = {
            "play": subprocess.Popen(
                pinned([QUARNEL, "--zoom", ZOOM, "--no-pause",
                        "--device", f"bench-play-{os.getpid()}",
                        "--script", script, "--until", until, "--trace",
                        trace], 1),
                stderr=null),
            "menu": subprocess.Popen(
                pinned([QUARNEL, "--zoom", ZOOM, "--no-pause",
                        "--device", f"bench-menu-{os.getpid()}",
                        "--until", until], 2), stderr=null),
            "loop": subprocess.Popen(
                pinned([SLEEP_LOOP, str(settle + SHARE_SECONDS + 1.0)], 3),
                stderr=null),
        }
        time.sleep(settle)
        start = {k: cpu_ns(p.pid) for k, p in procs.items()}
        t0 = time.perf_counter()
        time.sleep(SHARE_SECONDS)
        end = {k: cpu_ns(p.pid) for k, p in procs.items()}
        wall = (time.perf_counter() - t0) * 1e9
        for p in procs.values():
            p.wait()
        play.append((end["play"] - start["play"]) / wall * 100)
        menu.append((end["menu"] - start["menu"]) / wall * 100)
        loop.append((end["loop"] - start["loop"]) / wall * 100)
        gaps += move_gaps(trace)
    # The pace a player sees, in a round of its own and not pinned: a
    # process held to one core waits whenever another process of the
    # machine runs there, a wait of the machine's and not of the program.
    frames = os.path.join(folder, "play.frames")
    timed = dict(os.environ, LD_PRELOAD=PRESENT_CLOCK,
                 ORVALIS_PRESENT_CLOCK=frames)
    subprocess.run([QUARNEL, "--zoom", ZOOM, "--no-pause",
                    "--device", f"bench-pace-{os.getpid()}",
                    "--script", script, "--until", until],
                   stderr=null, env=timed)
    null.close()
    return play, menu, loop, gaps, real_gaps(frames)


def real_gaps(frames):
    """Milliseconds between the play's consecutive moves on the real clock:
    its frames from a second after the first (the menu's frames, the
    choice at 500 ms and the first moves, which are not paced, come
    before)."""
    try:
        with open(frames) as f:
            times = [int(line) / 1e6 for line in f if line.strip()]
    except FileNotFoundError:
        return []
    times = [t for t in times if times and t >= times[0] + 1000]
    return [b - a for a, b in zip(times, times[1:])]


def move_gaps(trace):
    """Milliseconds between the presents of consecutive moves."""
    times = []
    with open(trace) as f:
        for line in f:
            if " BitBlt(" in line and ", 0, 0, 240, 268, " in line:
                times.append(int(line.split()[0]))
    # The menu presents every 30 ms or so; play starts after the choice at
    # 500 ms, and its first move is not paced.
    start = next((i for i, t in enumerate(times) if t > times[0] + 600), None)
    if start is None:
        return []
    moves = times[start:]
    # A lost game's box and the menu after it are no moves.
    return [b - a for a, b in zip(moves, moves[1:]) if b - a >= 40]


# ---- The cost-growth table -----------------------------------------------

# Screens (width, height) and zooms of the cost-growth table; the window
# benchmarks register the same (bench/window_bench.cpp).
GROWTH_SCREENS = [(240, 320), (480, 640), (640, 480), (480, 480)]
GROWTH_ZOOMS = [1, 2, 3]
GROWTH_SECONDS = 3.0 if QUICK else 5.0
# The X server's screen (scripts/bench starts it so), to know which windows
# fit it as the device's window judges (platform/desktop/sdl_window.cpp).
X_SCREEN = os.environ.get("ORVALIS_BENCH_X_SCREEN", "1280x1024")
BEZEL = 4
TITLE_BAR_ROOM = 40


def window_fits(width, height, zoom):
    area_w, area_h = (int(v) for v in X_SCREEN.split("x"))
    return ((width + 2 * BEZEL) * zoom <= area_w and
            (height + 2 * BEZEL) * zoom + TITLE_BAR_ROOM <= area_h)


def growth_cases():
    return [(w, h, z) for w, h in GROWTH_SCREENS for z in GROWTH_ZOOMS
            if window_fits(w, h, z)]


def growth_micro():
    """The frame to the window on each screen and zoom that fits, beside
    the bare SDL2 window of the same size (pinned as in the main table).
    The status band's rows come from the main table's run (micro), where
    they are interleaved with its own band and baseline."""
    reps = "3" if QUICK else "5"
    cases = growth_cases()
    names = "|".join(f"{z}/{w}/{h}" for w, h, z in cases)
    found = benchmark_runs(
        f"^(Figure_FrameToWindowScreen|Baseline_SdlWindowUpdateScreen)/"
        f"({names})(/manual_time)?$", reps, pin=0)
    return medians(found)[0]


def growth_shares(folder):
    """Processor share playing Hard on each screen, at each zoom that fits,
    beside the 1 ms sleep loop over the same seconds: one round a screen,
    its zooms side by side, each on a core of its own."""
    script = os.path.join(folder, "hard.txt")
    with open(script, "w") as f:
        f.write("300 key DOWN\n400 key DOWN\n500 key RETURN\n")
    settle = 1.5
    until = str(int((settle + GROWTH_SECONDS + 1.0) * 1000))
    found = {}
    null = open(os.devnull, "w")
    for w, h in GROWTH_SCREENS:
        zooms = [z for z in GROWTH_ZOOMS if window_fits(w, h, z)]
        procs = {}
        for i, z in enumerate(zooms):
            procs[z] = subprocess.Popen(
                pinned([QUARNEL, "--screen", f"{w}x{h}", "--zoom", str(z),
                        "--no-pause", "--device",
                        f"bench-growth-{z}-{os.getpid()}", "--script",
                        script, "--until", until], 1 + i), stderr=null)
        procs["loop"] = subprocess.Popen(
            pinned([SLEEP_LOOP, str(settle + GROWTH_SECONDS + 1.0)],
                   1 + len(zooms)), stderr=null)
        time.sleep(settle)
        start = {k: cpu_ns(p.pid) for k, p in procs.items()}
        t0 = time.perf_counter()
        time.sleep(GROWTH_SECONDS)
        end = {k: cpu_ns(p.pid) for k, p in procs.items()}
        wall = (time.perf_counter() - t0) * 1e9
        for p in procs.values():
            p.wait()
        share = {k: (end[k] - start[k]) / wall * 100 for k in procs}
        for z in zooms:
            found[(w, h, z)] = (share[z], share["loop"])
    null.close()
    return found


def cost_growth(main_micro):
    """Rows of the cost-growth table: the window's and the shares measured
    now, the band's from the main table's run."""
    m = dict(main_micro)
    m.update(growth_micro())
    with tempfile.TemporaryDirectory() as folder:
        share = growth_shares(folder)
    return m, share


def fmt_time(value):
    """A time in ns as ns, us or ms, three figures."""
    med, sp = value
    if med >= 1e6:
        return fmt((med / 1e6, sp), "ms")
    return fmt(value, "ns")


def print_growth_table(m, share):
    print("Cost growth: the frame to the window (every pixel changed) and "
          "the processor share playing Hard, on each screen and zoom that "
          f"fits the X server's {X_SCREEN}; each beside the baseline of the "
          "main table; ns per pixel of the zoomed screen")
    print()
    head = ("Screen", "Zoom", "Frame", "Bare SDL", "Ratio", "ns/pixel",
            "Bare ns/pixel", f"Playing Hard ({GROWTH_SECONDS:.0f} s)",
            "Sleep loop", "Ratio")
    lines = []
    for w, h, z in growth_cases():
        ours = ns(m, f"Figure_FrameToWindowScreen/{z}/{w}/{h}")
        base = ns(m, f"Baseline_SdlWindowUpdateScreen/{z}/{w}/{h}")
        pixels = w * h * z * z
        play, loop = share.get((w, h, z), (float("nan"), float("nan")))
        lines.append((f"{w}x{h}", str(z), fmt_time(ours), fmt_time(base),
                      f"{ours[0] / base[0]:.2f}",
                      f"{ours[0] / pixels:.3f}", f"{base[0] / pixels:.3f}",
                      f"{play:.3g} %", f"{loop:.3g} %",
                      f"{play / loop:.2f}" if loop else "-"))
    print_pipe_table(head, lines)
    print()
    print("Cost growth: StatusBand::draw on each screen, beside the memcpy of "
          "the band's bytes (its width x its rows x 4)")
    print()
    head = ("Screen", "StatusBand::draw", "memcpy of the band", "Ratio",
            "ns per band pixel", "memcpy ns per band pixel")
    lines = []
    for w, h in GROWTH_SCREENS:
        ours = ns(m, f"Figure_StatusBandScreen/{w}/{h}")
        base = ns(m, f"Baseline_StatusBandMemcpyScreen/{w}/{h}")
        scale = 2 if min(w, h) >= 480 else 1
        rows = 64 + (h - 2 * 26 * scale) % 16
        lines.append((f"{w}x{h}", fmt_time(ours), fmt_time(base),
                      f"{ours[0] / base[0]:.2f}",
                      f"{ours[0] / (w * rows):.3f}",
                      f"{base[0] / (w * rows):.3f}"))
    print_pipe_table(head, lines)


def print_pipe_table(head, lines):
    """A Markdown table, as docs/performance.md takes it."""
    widths = [max(len(str(x[i])) for x in lines + [head])
              for i in range(len(head))]
    print("| " + " | ".join(h.ljust(wd) for h, wd in zip(head, widths)) +
          " |")
    print("|-" + "-|-".join("-" * wd for wd in widths) + "-|")
    for line in lines:
        print("| " + " | ".join(str(x).ljust(wd)
                                for x, wd in zip(line, widths)) + " |")


def main():
    # The runs' caches (the font-match answer, the glyphs) in a folder of
    # the bench's own, warmed by the first runs: another program of the
    # user's (another build) writing its own answer there would make every
    # start of ours ask fontconfig again.
    with tempfile.TemporaryDirectory(prefix="orvalis-bench-") as cache:
        os.environ["XDG_CACHE_HOME"] = cache
        measure_all()


def measure_all():
    began = time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime())
    load_before = os.getloadavg()[0]
    t0 = time.perf_counter()
    m, counters = micro()
    with tempfile.TemporaryDirectory() as folder:
        play, menu, loop, gaps, real = shares(folder)
    loop_s = spread(loop)
    row(f"Processor share playing Hard in a window ({SHARE_SECONDS:.0f} s)",
        spread(play), loop_s, "%", 0.5)
    row("Processor share idle in the menu", spread(menu), loop_s, "%", 0.4)
    due = 67  # 1000 / 15, rounded up: the first whole ms a move is due
    late = max((abs(g - due) for g in gaps), default=float("nan"))
    row("Pace at Hard: worst move interval off its due 67 ms (handset clock)",
        f"{late} ms over {len(gaps)} moves", "-", "", None,
        holds=bool(gaps) and late <= 1, ratio=None)
    off = sorted(abs(g - due) for g in real)
    p99 = off[min(len(off) - 1, int(len(off) * 0.99))] if off else float("nan")
    worst = off[-1] if off else float("nan")
    row("Pace at Hard on the real clock, unpinned: interval off 67 ms, "
        "p99 / worst",
        f"{p99:.2f} / {worst:.2f} ms over {len(off)} moves", "-", "", None,
        holds=bool(off) and worst <= 1, ratio=None)
    for zoom, name in (("1", "Frame to the window, every pixel changed, "
                             "zoom 1"), ("3", "The same at zoom 3")):
        ours = ns(m, f"Figure_FrameToWindow/{zoom}")
        scaled = ns(m, f"Baseline_SdlBlitScaled/{zoom}")
        row(name, ours, ns(m, f"Baseline_SdlWindowUpdate/{zoom}"), "ns", 1.0,
            note=f"beside SDL's own scaled blit ({fmt(scaled, 'ns')}): "
                 f"{ours[0] / scaled[0]:.2f}; pinned, the X server on a "
                 f"core of its own")
    poll = ns(m, "Figure_PollPointUnchanged")
    row("A poll point after an unchanged frame", poll, "-", "ns", None,
        holds=poll[0] < 1000, note="target: under 1 us")
    allocations = counters.get("Figure_CellBitBlt", [float("nan")])
    row("One snake cell, 16 x 16 SRCCOPY 24 -> 32 bit",
        ns(m, "Figure_CellBitBlt"), ns(m, "Baseline_CellSdlBlit"), "ns", 1.0,
        note=f"heap allocations per BitBlt/FillRect: "
             f"{max(allocations + counters.get('Figure_FillRect', [0])):g}")
    row("Keyed menu pointer 64 x 16 (drawSpriteKeyed)",
        ns(m, "Figure_KeyedPointer"), ns(m, "Baseline_KeyedSdlBlit"), "ns",
        1.5)
    # The game's merge stays as it is: the device's calls around it are
    # judged against it, and the merge itself against SDL's whole blit.
    row("Keyed pointer: the device's part, against the game's merge",
        ns(m, "Figure_KeyedPointerDevicePart"),
        ns(m, "Figure_KeyedPointerMerge"), "ns", 0.5)
    merge = ns(m, "Figure_KeyedPointerMerge")
    sdl = ns(m, "Baseline_KeyedSdlBlit")
    row("Keyed pointer: the game's merge alone", merge, sdl, "ns", None,
        holds="-", note="the game's own loop, unchanged: no target")
    row("StatusBand::draw (tiles and score)", ns(m, "Figure_StatusBand"),
        ns(m, "Baseline_StatusBandMemcpy"), "ns", 2.5)

    # --until 0: the run ends at its first poll point after the first frame.
    headless, bare = alternate([QUARNEL, "--headless", "--until", "0"], [BARE],
                               START_RUNS)
    row("Start-up to the first menu frame, headless", spread(headless),
        spread(bare), "ms", 5, note="libraries loaded: " + libraries_note())
    windowed = [QUARNEL, "--zoom", ZOOM, "--no-pause", "--until", "0"]
    window, bare_sdl = alternate(windowed, [BARE_SDL] + WINDOW_SIZE,
                                 WINDOW_RUNS)
    row("Start-up to the first menu frame in a window", spread(window),
        spread(bare_sdl), "ms", 1.1)
    seen, bare_seen = start_from_outside()
    row("Start-up in a window from outside: spawn to the X server's damage "
        "showing the menu", spread(seen), spread(bare_seen), "ms", 1.1,
        note="the bare SDL program from its spawn to the damage showing its "
             "one frame; XDamage, the window read back at each damage")
    ours_kb, bare_kb = alternate(windowed, [BARE_SDL] + WINDOW_SIZE, 3, warm=0,
                                 measure=peak_kb)
    row("Peak resident memory in a window",
        spread([k / 1024 for k in ours_kb]),
        spread([k / 1024 for k in bare_kb]), "MB", 1.3,
        note=memory_note())
    with tempfile.TemporaryDirectory() as folder:
        ours_kb, bare_kb = long_script_peaks(folder)
    row("Peak resident memory replaying a 16 MiB script of one-line events",
        spread([k / 1024 for k in ours_kb]),
        spread([k / 1024 for k in bare_kb]), "MB", 16,
        note="headless, to a bound before the first event; held by the "
             "options, the device and the schedule")
    growth = cost_growth(m)
    print(f"Run of {began}: {(time.perf_counter() - t0) / 60:.1f} min on "
          f"{os.cpu_count()} cores, load {load_before:.1f} at the start and "
          f"{os.getloadavg()[0]:.1f} at the end; X server on core "
          f"{X_CORE or 'any'}, the window's benchmarks, play, menu and loop "
          f"on cores {', '.join(map(str, FREE_CORES[:4]))}.")
    print()
    print_table()
    print()
    print_growth_table(*growth)


def start_from_outside():
    """Milliseconds from the spawn to the X server's first damage of the
    window after which it shows the first frame, read back from outside
    (bench/baselines/first_damage.c): the game's menu (a window of 64
    colours or more; its blank window before it has 4) against the bare
    SDL program's one frame (its fill colour, all over). Both keep their
    window for 3 s, so that it can be read back, and are ended once seen."""
    def seen(argv):
        out = subprocess.run(argv, capture_output=True, text=True).stdout
        return float(out.strip()) if out.strip() else float("nan")
    game = [FIRST_DAMAGE, "64", QUARNEL, "--zoom", ZOOM, "--no-pause",
            "--until", "3000"]
    bare = [FIRST_DAMAGE, "=1c1c1c", BARE_SDL] + WINDOW_SIZE + ["3000"]
    return alternate(game, bare, WINDOW_RUNS, measure=seen)


def mapping_sizes(pid):
    """Resident, proportional and private kB of a process by mapping, from
    /proc/PID/smaps: {name: [rss, pss, private]}."""
    sizes = {}
    name = None
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                fields = line.split()
                if not fields[0].endswith(":") or "-" in fields[0]:
                    name = fields[5] if len(fields) > 5 else "[anonymous]"
                    name = os.path.basename(name) if name.startswith("/") \
                        else name
                    sizes.setdefault(name, [0, 0, 0])
                elif fields[0] in ("Rss:", "Pss:", "Private_Clean:",
                                   "Private_Dirty:"):
                    k = {"Rss:": 0, "Pss:": 1}.get(fields[0], 2)
                    sizes[name][k] += int(fields[1])
    except (FileNotFoundError, ProcessLookupError):
        pass
    return sizes


def shown_sizes(argv, criterion):
    """The mappings' sizes of a program once its window shows its frame
    (found as start_from_outside finds it), the program still running."""
    proc = subprocess.Popen(argv, stderr=subprocess.DEVNULL)
    try:
        # The frame is on the screen well within a second; the window's
        # programs then only wait.
        time.sleep(1.0)
        return mapping_sizes(proc.pid)
    finally:
        proc.terminate()
        proc.wait()


def memory_note():
    """RSS, PSS and private memory with the menu shown, beside the bare SDL
    program's with its frame shown, and where ours exceed it most."""
    ours = shown_sizes([QUARNEL, "--zoom", ZOOM, "--no-pause", "--until",
                        "3000"], None)
    bare = shown_sizes([BARE_SDL] + WINDOW_SIZE + ["3000"], None)

    def total(sizes, k):
        return sum(v[k] for v in sizes.values()) / 1024
    text = "shown: " + ", ".join(
        f"{label} {total(ours, k):.1f} MB vs {total(bare, k):.1f}"
        for k, label in ((0, "RSS"), (1, "PSS"), (2, "private")))
    extra = sorted(((v[0] - bare.get(n, [0, 0, 0])[0], n, v)
                    for n, v in ours.items()), reverse=True)
    text += "; above bare SDL (RSS/PSS/private kB): " + ", ".join(
        f"{n} {v[0]}/{v[1]}/{v[2]}" for d, n, v in extra[:8] if d > 0)
    return text


def long_script_peaks(folder):
    """Peak memory of a headless run of the longest script of the shortest
    events (7 bytes a line), beside a C program that reads it whole."""
    script = os.path.join(folder, "long.script")
    line = b"9 up 1\n"
    with open(script, "wb") as f:
        f.write(line * ((16 << 20) // len(line)))
    return alternate([QUARNEL, "--headless", "--script", script, "--until",
                      "5"], [READ_WHOLE, script], 3, warm=0, measure=peak_kb)


def libraries_note():
    """Which desktop libraries a headless run and --help load."""
    found = []
    for args in (["--headless", "--until", "0"], ["--help"]):
        env = dict(os.environ, LD_DEBUG="libs")
        err = subprocess.run([QUARNEL] + args, env=env, capture_output=True,
                             text=True).stderr
        libs = {line.split()[-1] for line in err.splitlines()
                if "calling init:" in line}
        bad = [l for l in libs if any(k in l.lower() for k in
                                      ("sdl", "x11", "xcb", "wayland",
                                       "asound", "pulse"))]
        found.append(f"{args[0]} {len(libs)}, desktop {len(bad)}")
    return "; ".join(found)


def print_table():
    head = ("Figure", "Orvalis", "Baseline", "Ratio", "Target", "Holds")
    lines = []
    for figure, ours, base, unit, ratio, target, holds, note in rows:
        lines.append((figure, fmt(ours, unit), fmt(base, unit),
                      f"{ratio:.2f}" if ratio is not None else "-",
                      f"<= {target:g}" if target is not None else "-",
                      holds if isinstance(holds, str)
                      else "yes" if holds else "NO", note))
    widths = [max(len(str(x[i])) for x in lines + [head + ("",)])
              for i in range(6)]
    print(" | ".join(h.ljust(w) for h, w in zip(head, widths)))
    print("-|-".join("-" * w for w in widths))
    for line in lines:
        print(" | ".join(str(x).ljust(w) for x, w in zip(line[:6], widths)))
    notes = [(l[0], l[6]) for l in lines if l[6]]
    for figure, note in notes:
        print(f"  {figure}: {note}")


if __name__ == "__main__":
    main()
