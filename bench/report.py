"""Turns the results of bench/run_bench.sh into the figures it prints, the
figures block of docs/performance.md and the frame-interval plot."""
import json
import os
import platform
import statistics
import subprocess
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

BLOCK_BEGIN = "<!-- figures: written by make bench -->"
BLOCK_END = "<!-- end of figures -->"
PLOT = "frame-intervals.png"


def key_values(path):
    values = {}
    with open(path) as f:
        for line in f:
            if "=" in line:
                key, value = line.strip().split("=", 1)
                values[key] = value
    return values


def numbers(path):
    with open(path) as f:
        return [float(line) for line in f if line.strip()]


def logic(out):
    with open(os.path.join(out, "logic.json")) as f:
        runs = {b["name"]: b for b in json.load(f)["benchmarks"]}
    update, draw = runs["BM_PlayUpdate"], runs["BM_PlayDraw"]
    return update["cpu_time"], update["allocs/update"], draw["cpu_time"]


def pacing(run, intervals):
    """Updates a second over the play run, and the present intervals."""
    rate = float(run["play_updates"]) / float(run["play_seconds"])
    p1, p50, p99 = np.percentile(np.array(intervals), [1, 50, 99])
    return rate, p1, p50, p99


def machine():
    cpu = "unknown CPU"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    sdl = subprocess.run(["pkg-config", "--modversion", "sdl2"],
                         capture_output=True, text=True).stdout.strip()
    return (f"{cpu}, {os.cpu_count()} cores, {platform.system()} "
            f"{platform.release()}, SDL {sdl}, Xvfb with Mesa llvmpipe")


def plot(runs, path):
    fig, ax = plt.subplots(figsize=(10, 4.5), dpi=100)
    for label, ms in runs:
        t = np.cumsum(ms) / 1000.0
        ax.plot(t, ms, linewidth=0.6, label=label)
    ax.axhline(1000.0 / 60.0, color="black", linewidth=0.8, linestyle="--",
               label="1/60 s")
    ax.set_xlabel("time in play (s)")
    ax.set_ylabel("interval between presents (ms)")
    ax.set_ylim(0, 40)
    ax.set_title("KELDORAIN frame intervals, OpenGL renderer under Xvfb")
    ax.legend(loc="upper right", fontsize=8)
    fig.tight_layout()
    fig.savefig(path)


def scene_rows(out):
    """Per scene: the game's and the cheapest program's whole-process CPU
    per frame, medians over the rounds, and the median of each round's
    ratio; with the empty window's. On Linux in OUT, the Windows game and
    its floor under Wine in OUT/windows."""
    with open(os.path.join(out, "scenes.txt")) as f:
        scenes = f.read().split()
    rounds = sorted(int(name[len("empty-"):-len(".ideal")])
                    for name in os.listdir(out)
                    if name.startswith("empty-"))
    cpu = lambda path: float(key_values(path)["process_cpu_us"])
    empty = [cpu(os.path.join(out, f"empty-{r}.ideal")) for r in rounds]
    rows = []
    for scene in scenes:
        game = [cpu(os.path.join(out, f"{scene}-{r}.game")) for r in rounds]
        ideal = [cpu(os.path.join(out, f"{scene}-{r}.ideal")) for r in rounds]
        ratios = [g / i for g, i in zip(game, ideal)]
        rows.append((scene.replace("_", " "), statistics.median(game),
                     statistics.median(ideal), statistics.median(ratios),
                     min(ratios), max(ratios),
                     statistics.median(game) / statistics.median(empty)))
    loads = []
    for r in rounds:
        with open(os.path.join(out, f"load-{r}.txt")) as f:
            loads.append(float(f.read().split()[0]))
    return rows, statistics.median(empty), len(rounds), loads


def weak_rows(out):
    """On a few CPUs, per window size: the play run's updates and presents
    a second with its intervals, then each scene's presents a second, the
    game's and the cheapest program's."""
    with open(os.path.join(out, "weak.txt")) as f:
        seconds, cpus = f.read().split()
    with open(os.path.join(out, "scenes.txt")) as f:
        scenes = f.read().split()
    rows = []
    for size in ("1280x720", "1920x1080"):
        run = key_values(os.path.join(out, f"weak-{size}.out"))
        ms = numbers(os.path.join(out, f"weak-{size}.intervals"))
        rate, _, p50, p99 = pacing(run, ms)
        presents = float(run["play_frames"]) / float(run["play_seconds"])
        per_scene = []
        for scene in scenes:
            game = key_values(os.path.join(out, f"weak-{size}-{scene}.game"))
            ideal = key_values(os.path.join(out, f"weak-{size}-{scene}.ideal"))
            per_scene.append((scene.replace("_", " "),
                              float(game["frames"]) / float(seconds),
                              float(ideal["frames"]) / float(seconds)))
        rows.append((size, float(run["play_seconds"]), rate, presents, p50,
                     p99, per_scene))
    return cpus, seconds, rows


def ways_rows(out):
    """Per scene on the weak machine's CPUs at 1920 x 1080: the process's
    CPU a present as the game draws it, kept wherever it can be and drawn
    straight, medians over the rounds, and the median, lowest and highest
    of each round's ratio of the game to the cheaper of the other two."""
    with open(os.path.join(out, "ways.txt")) as f:
        rounds, cpus = f.read().split()
    with open(os.path.join(out, "scenes.txt")) as f:
        scenes = f.read().split()
    rows = []
    for scene in scenes:
        cpu = {way: [] for way in ("shipped", "kept", "direct")}
        ratios = []
        for r in range(1, int(rounds) + 1):
            got = {way: float(key_values(os.path.join(
                out, f"ways-{scene}-{way}-{r}.game"))["process_cpu_us"])
                for way in cpu}
            for way, us in got.items():
                cpu[way].append(us)
            ratios.append(got["shipped"] / min(got["kept"], got["direct"]))
        rows.append((scene.replace("_", " "),
                     *(statistics.median(cpu[way]) for way in cpu),
                     statistics.median(ratios), min(ratios), max(ratios)))
    loads = []
    for r in range(1, int(rounds) + 1):
        with open(os.path.join(out, f"ways-load-{r}.txt")) as f:
            loads.append(float(f.read().split()[0]))
    return cpus, int(rounds), rows, loads


def web_floor_rows(out):
    """Per scene: the browser game's and its floor page's CPU per frame of
    Chromium's renderer and GPU processes, medians over the rounds, and the
    median, lowest and highest of each round's ratio; with the load."""
    per_scene = {}
    with open(os.path.join(out, "web_floor.txt")) as f:
        for line in f:
            scene, _, game, floor, game_fps, floor_fps = line.split()
            per_scene.setdefault(scene, []).append(
                (float(game), float(floor), float(game_fps), float(floor_fps)))
    rows = []
    for scene, runs in per_scene.items():
        ratios = [game / floor for game, floor, _, _ in runs]
        rows.append((scene.replace("_", " "), len(runs),
                     statistics.median(r[0] for r in runs),
                     statistics.median(r[1] for r in runs),
                     statistics.median(ratios), min(ratios), max(ratios),
                     statistics.median(r[2] for r in runs),
                     statistics.median(r[3] for r in runs)))
    with open(os.path.join(out, "web_floor_load.txt")) as f:
        load = f.read().split()[0]
    return rows, load


def verdict(ok):
    return "met" if ok else "NOT met"


def main():
    out, docs = sys.argv[1], sys.argv[2]
    update_us, update_allocs, draw_us = logic(out)
    gl = key_values(os.path.join(out, "opengl.out"))
    sw = key_values(os.path.join(out, "software.out"))
    pacing_runs = [
        ("vsync present", "opengl"),
        ("vsync absent", "opengl_no_vsync"),
        ("vsync forced on", "opengl_forced_vsync"),
    ]
    web_loads = [line.split() for line in
                 open(os.path.join(out, "web_load.txt")) if line.strip()]
    game_starts = numbers(os.path.join(out, "startup_game.txt"))
    empty_starts = numbers(os.path.join(out, "startup_empty.txt"))

    lines = []
    add = lines.append
    add(f"Machine: {machine()}.")
    add("")
    add("| # | Figure | Measured | Goal |")
    add("|---|---|---|---|")
    add(f"| 1 | play update (stage 6, walking), recording fake | "
        f"{update_us:.1f} µs, {update_allocs:g} allocations | "
        f"no allocation: {verdict(update_allocs == 0)} |")
    add(f"| 1 | play draw, recording fake | {draw_us:.1f} µs | |")
    for name, run in (("OpenGL", gl), ("software", sw)):
        empty, play = float(run["empty_cpu_us"]), float(run["play_cpu_us"])
        ratio = play / empty
        number = 2 if name == "OpenGL" else 3
        goal = f"≤ 1.2 ×: {verdict(ratio <= 1.2)}" if number == 2 else \
            "ratio shown"
        add(f"| {number} | main-thread CPU per frame, {name} "
            f"({run['renderer']}): play / empty loop | "
            f"{play:.0f} µs / {empty:.0f} µs = {ratio:.2f} × "
            f"({run['play_frame_allocations']} allocations in "
            f"{run['play_frames']} play frames) | {goal} |")
    plots = []
    for label, name in pacing_runs:
        run = key_values(os.path.join(out, name + ".out"))
        ms = numbers(os.path.join(out, name + ".intervals"))
        rate, p1, p50, p99 = pacing(run, ms)
        plots.append((f"{label} (pacing: {run['pacing']})", ms))
        ok = abs(rate - 60.0) <= 0.06
        add(f"| 4 | pacing, {label}, pacer chose {run['pacing']}, "
            f"{sum(ms) / 1000:.0f} s | {rate:.3f} updates/s "
            f"({run['play_dropped']} dropped after stalls); intervals "
            f"p1 {p1:.2f}, p50 {p50:.2f}, p99 {p99:.2f} ms | "
            f"60.00 ± 0.1 %: {verdict(ok)} |")
    game, empty = statistics.median(game_starts), \
        statistics.median(empty_starts)
    add(f"| 5 | start-up to the first presented title frame, median of "
        f"{len(game_starts)} | {game:.0f} ms / empty SDL window "
        f"{empty:.0f} ms = {game / empty:.2f} × | "
        f"≤ 1.5 ×: {verdict(game / empty <= 1.5)} |")
    empty_mb = float(gl["empty_peak_rss_kb"]) / 1024
    play_mb = float(gl["play_peak_rss_kb"]) / 1024
    add(f"| 6 | peak resident memory (VmHWM), OpenGL run | play "
        f"{play_mb:.1f} MB / empty window {empty_mb:.1f} MB: "
        f"+{play_mb - empty_mb:.1f} MB | ≤ +40 MB: "
        f"{verdict(play_mb - empty_mb <= 40)} |")
    rows, empty_us, rounds, loads = scene_rows(out)
    for scene, game_us, ideal_us, ratio, low, high, over_empty in rows:
        add(f"| 7 | whole-process CPU per frame, {scene}: game / cheapest "
            f"program, median of {rounds} | {game_us / 1000:.2f} ms / "
            f"{ideal_us / 1000:.2f} ms = {ratio:.2f} × "
            f"({low:.2f}–{high:.2f}); game / empty window "
            f"{empty_us / 1000:.2f} ms = {over_empty:.2f} × | "
            f"≤ 1.05 ×: {verdict(ratio <= 1.05)} |")
    win_rows, win_empty_us, win_rounds, win_loads = scene_rows(
        os.path.join(out, "windows"))
    for scene, game_us, floor_us, ratio, low, high, over_empty in win_rows:
        add(f"| 10 | Windows under Wine, whole-process CPU per frame, "
            f"{scene}: game / Direct3D 9 floor, median of {win_rounds} | "
            f"{game_us / 1000:.2f} ms / {floor_us / 1000:.2f} ms = "
            f"{ratio:.2f} × ({low:.2f}–{high:.2f}); game / empty window "
            f"{win_empty_us / 1000:.2f} ms = {over_empty:.2f} × | "
            f"≤ 1.10 ×: {verdict(ratio <= 1.10)} |")
    unseen = key_values(os.path.join(out, "unseen.out"))
    unseen_cpu = float(unseen["unseen_cpu_percent"])
    add(f"| 8 | CPU of the whole game, title, window seen / unmapped, 10 s "
        f"each | {float(unseen['seen_cpu_percent']):.1f} % / "
        f"{unseen_cpu:.1f} % of one core, "
        f"{unseen['unseen_updates_per_second']} updates/s unseen | "
        f"a few % unseen: {verdict(unseen_cpu <= 5)} |")
    cpus, weak_seconds, weak = weak_rows(out)
    for size, played, rate, presents, p50, p99, per_scene in weak:
        worst = min(game for _, game, _ in per_scene)
        add(f"| 12 | CPUs {cpus} only, {size} window: stage 6 walking, "
            f"{played:.0f} s | {rate:.3f} updates/s, {presents:.1f} "
            f"presents/s, intervals p50 {p50:.2f}, p99 {p99:.2f} ms | 60.000 "
            f"updates/s: {verdict(abs(rate - 60.0) <= 0.06)} |")
        scenes_text = "; ".join(f"{scene} {game:.1f} / {ideal:.1f}"
                                for scene, game, ideal in per_scene)
        # One frame either way at the ends of the counted seconds.
        least = 60.0 - 1.0 / float(weak_seconds)
        add(f"| 12 | CPUs {cpus} only, {size} window: presents/s, game / "
            f"cheapest program, {weak_seconds} s a scene | {scenes_text} | "
            f"60 in every scene: {verdict(worst >= least)} |")
    cpus, ways_rounds, ways, ways_loads = ways_rows(out)
    for scene, game, kept, direct, ratio, low, high in ways:
        add(f"| 12 | CPUs {cpus} only, 1920 × 1080 window, {scene}: process "
            f"CPU a present, game / kept everywhere / drawn straight, median "
            f"of {ways_rounds} | {game / 1000:.2f} / {kept / 1000:.2f} / "
            f"{direct / 1000:.2f} ms; game / the cheaper = {ratio:.2f} × "
            f"({low:.2f}–{high:.2f}) | ≤ 1.05 ×: {verdict(ratio <= 1.05)} |")
    web_game = statistics.median(float(game) for game, _ in web_loads)
    web_blank = statistics.median(float(blank) for _, blank in web_loads)
    add(f"| 9 | browser game: page load to the first title frame, headless "
        f"Chromium on SwiftShader, median of {len(web_loads)} | "
        f"{web_game:.0f} ms / blank WebGL page {web_blank:.0f} ms = "
        f"{web_game / web_blank:.2f} × | ratio shown |")
    web_rows, web_load = web_floor_rows(out)
    for scene, rounds, game, floor, ratio, low, high, game_fps, floor_fps \
            in web_rows:
        add(f"| 11 | browser game, {scene}: CPU per frame of Chromium's "
            f"renderer and GPU processes, game / floor page, median of "
            f"{rounds} | {game / 1000:.1f} ms / {floor / 1000:.1f} ms = "
            f"{ratio:.2f} × ({low:.2f}–{high:.2f}); {game_fps:.1f} / "
            f"{floor_fps:.1f} frames/s | ≤ 1.10 ×: {verdict(ratio <= 1.10)} |")
    add("")
    add(f"Load average (1 min) at the end of item 11: {web_load}.")
    add("")
    add(f"Load average (1 min) at the end of each round of item 12's "
        f"kept or straight: {', '.join(f'{load:.1f}' for load in ways_loads)}"
        f".")
    add("")
    add(f"Load average (1 min) at the end of each round of item 7: "
        f"{', '.join(f'{load:.1f}' for load in loads)} on "
        f"{os.cpu_count()} cores; of item 10: "
        f"{', '.join(f'{load:.1f}' for load in win_loads)}.")
    add("")
    add(f"![Frame intervals over the play run]({PLOT})")
    text = "\n".join(lines)
    print(text)

    plot(plots, os.path.join(docs, PLOT))
    doc_path = os.path.join(docs, "performance.md")
    with open(doc_path) as f:
        doc = f.read()
    head, rest = doc.split(BLOCK_BEGIN, 1)
    _, tail = rest.split(BLOCK_END, 1)
    with open(doc_path, "w") as f:
        f.write(head + BLOCK_BEGIN + "\n" + text + "\n" + BLOCK_END + tail)


if __name__ == "__main__":
    main()
