#!/usr/bin/env python3
"""The Windows game, end to end, under Wine in a private X server.

Answers the full-screen question with N (a Windows Yes/No box takes Y, N
and Return, not Escape), checks the window's icon, sees the title and the
tutorial, walks right and measures how far the field slid, quits with ESC,
and checks the map trace on standard output and the sound on a PulseAudio
pipe sink. The title music is made stereo for the run: positional buffers
take only mono, so it is heard only if the game falls back to a plain one.
Standing in the tutorial, no piece of it may be heard.

usage: wine_e2e.py EXE WORK_DIR   (run from the repository root)
"""
import array
import contextlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import wave

from PIL import Image, ImageChops, ImageStat

CONTENT = "GameResource v1.2"
CLIENT_W, CLIENT_H = 1280, 720
WINDOW_X, WINDOW_Y = 50, 50
PLAYER_SPEED = 5.0          # pixels per update
FRAME_BYTES = 4             # the sound server's frames: 16-bit stereo
UPDATES_PER_SECOND = 60.0
TUTORIAL_MAP = CONTENT + "/Map/チュートリアルステージ.txt"
# What the three harnesses share: the tutorial's route, the walk held while
# the field slides, how long a slower run stands (tests/harness.json).
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                       "harness.json")) as harness_file:
    HARNESS = json.load(harness_file)
# Screen top-left corners of the tutorial's four key hints, with their files.
HINTS = [("RightKey.png", 704, 620), ("LeftKey.png", 576, 620),
         ("UpKey.png", 640, 556), ("DownKey.png", 640, 620)]

# Wine brings its own copies of the DirectX end-user redistributable, which a
# stock Windows 10/11 lacks: every run switches them off, so a game that
# needed one would not start here either.
REDISTRIBUTABLE_DLLS = (
    ["d3dx9_%d" % n for n in range(24, 44)] +
    ["d3dcompiler_%d" % n for n in range(33, 48)] +
    ["xinput1_1", "xinput1_2", "xinput1_3"] +
    ["xaudio2_%d" % n for n in range(0, 8)] +
    ["x3daudio1_%d" % n for n in range(0, 8)] +
    ["xactengine2_%d" % n for n in range(0, 11)] +
    ["xactengine3_%d" % n for n in range(0, 8)])
# Mono and Gecko are not wanted either: their installers would pop up.
DLL_OVERRIDES = ",".join(["mscoree", "mshtml"] + REDISTRIBUTABLE_DLLS) + "="


def wine_env(work, more_overrides=""):
    """The environment of every Wine run: the prefix kept in WORK_DIR, a
    stock Windows' DLLs (and any further WINEDLLOVERRIDES entries a test
    asks for), UTF-8 for the Japanese texts."""
    overrides = ";".join(o for o in (DLL_OVERRIDES, more_overrides) if o)
    return dict(os.environ,
                WINEPREFIX=os.path.abspath(os.path.join(work, "prefix")),
                WINEARCH="win64", WINEDEBUG="-all",
                WINEDLLOVERRIDES=overrides, LC_ALL="C.UTF-8")

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def exit_status():
    """A script's exit status: 1 when a check failed, which it says."""
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    return 0


def wait_for(predicate, timeout, step=0.1):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


# ---- X server, keys, screenshots -------------------------------------------

def start_xvfb(env, screen="1920x1080x24"):
    # -noreset: as in e2e_lib.sh, a server that starts over when its last
    # client goes refuses whoever connects meanwhile.
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
         "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as numbers:
        env["DISPLAY"] = ":" + numbers.readline().strip()
    return server


WINDOW_LINE = re.compile(
    r'^\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)')


def listed_windows(env):
    """(X id, name, (width, height, x, y)) of each top-level window."""
    tree = subprocess.run(["xwininfo", "-root", "-children"],
                          env=env, capture_output=True, text=True).stdout
    found = []
    for line in tree.splitlines():
        match = WINDOW_LINE.match(line)
        if match:
            found.append((match.group(1), match.group(2),
                          tuple(int(v) for v in match.groups()[2:])))
    return found


def top_windows(env, name):
    return [place for _, title, place in listed_windows(env) if title == name]


# The caption of the game's start-up question.
QUESTION = "確認"


def question_asked(env, what="the full-screen question is asked",
                   timeout=30):
    """Checks that the start-up question shows, its caption intact; true
    once it can take the answer's key."""
    if not check(wait_for(lambda: top_windows(env, QUESTION), timeout), what):
        return False
    time.sleep(0.5)  # a box just shown may not have the keyboard yet
    return True


def window_icons(env, place):
    """The pictures Wine hands the X server as the game window's icon, by
    size: what a taskbar or window list would show."""
    for window, title, where in listed_windows(env):
        if title == "KELDORAIN" and where == place:
            prop = subprocess.run(
                ["xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"],
                env=env, capture_output=True, text=True).stdout
            values = [int(v) for v in re.findall(r"\d+", prop.split("=")[-1])]
            icons = {}
            while len(values) >= 2:
                w, h = values[0], values[1]
                icons[(w, h)] = values[2:2 + w * h]
                values = values[2 + w * h:]
            return icons
    return {}


def hold(env, key, seconds):
    """Presses a key and lets it go that long after, as a player does."""
    start = time.monotonic()
    subprocess.run(["xdotool", "keydown", key], env=env, check=True)
    time.sleep(seconds)
    subprocess.run(["xdotool", "keyup", key], env=env, check=True)
    return time.monotonic() - start


def screenshot(env, work, name):
    path = os.path.join(work, name + ".png")
    # A shot taken while Wine changes the screen's mode (going full screen)
    # can be refused: taken again a moment later.
    for attempt in range(5):
        taken = subprocess.run(["xwd", "-root", "-silent"], env=env,
                               capture_output=True)
        if taken.returncode == 0 or attempt == 4:
            break
        time.sleep(0.2)
    if taken.returncode != 0:
        sys.stderr.write(taken.stderr.decode(errors="replace"))
        taken.check_returncode()
    xwd = taken.stdout
    subprocess.run(["/usr/bin/convert", "xwd:-", "png:" + path], input=xwd,
                   check=True)
    return Image.open(path).convert("RGB")


def mean_difference(a, b):
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3.0


# ---- picture checks ---------------------------------------------------------

def find_client(shot, title):
    """Wine draws its own frame: find where the client area starts in the
    window by matching the title picture, and how well it matches."""
    best = None
    for dy in range(0, 40):
        for dx in range(0, 10):
            x, y = WINDOW_X + dx, WINDOW_Y + dy
            band = shot.crop((x, y + 300, x + CLIENT_W, y + 420))
            score = mean_difference(band, title.crop((0, 300, CLIENT_W, 420)))
            if best is None or score < best[0]:
                best = (score, x, y)
    score, x, y = best
    whole = mean_difference(shot.crop((x, y, x + CLIENT_W, y + CLIENT_H)),
                            title)
    return (x, y), whole


def title_picture():
    return Image.open(os.path.join(CONTENT, "texture", "Title.png")).convert(
        "RGB")


def wait_for_title(env, work, name, timeout=20):
    """The title fades in, and a busy machine draws it late: shoots NAME
    until the whole picture is there. Whether it came, where the client area
    starts and how far the last shot was from the title."""
    title = title_picture()
    seen = []

    def shown():
        seen.append(find_client(screenshot(env, work, name), title))
        return seen[-1][1] < 10

    came = wait_for(shown, timeout, step=0.5)
    origin, difference = seen[-1]
    return bool(came), origin, difference


def client_of(shot, origin):
    x, y = origin
    return shot.crop((x, y, x + CLIENT_W, y + CLIENT_H))


def wait_for_tutorial(env, work, origin):
    """After RETURN on the title: the fade out and in take about 2.9 s at 60
    updates a second, and the hints show through the fade, so the tutorial
    is there once they show and the field below the player holds still
    between two shots. Whether it came, and the last shot's client area."""
    shots = []

    def tutorial_shown():
        shots.append(client_of(screenshot(env, work, "tutorial"), origin))
        return (len(shots) > 1 and
                all(hint_seen(shots[-1], *hint) for hint in HINTS) and
                mean_difference(field_band(shots[-2]),
                                field_band(shots[-1])) < 0.5)

    settled = wait_for(tutorial_shown, 15)
    return bool(settled), shots[-1]


def correlation(a, b):
    pa, pb = list(a.getdata()), list(b.getdata())
    n = len(pa)
    ma, mb = sum(pa) / n, sum(pb) / n
    cov = sum((x - ma) * (y - mb) for x, y in zip(pa, pb))
    va = sum((x - ma) ** 2 for x in pa)
    vb = sum((y - mb) ** 2 for y in pb)
    return cov / (va * vb) ** 0.5 if va > 0 and vb > 0 else 0.0


def hint_seen(client, name, x, y):
    """The hint's picture over black, at any alpha: its shape correlates."""
    hint = Image.open(os.path.join(CONTENT, "texture", name)).convert("RGBA")
    over_black = Image.new("RGB", hint.size)
    over_black.paste(hint, mask=hint.getchannel("A"))
    region = client.crop((x, y, x + hint.width, y + hint.height))
    return correlation(region.convert("L"), over_black.convert("L")) > 0.8


# A band of the field below the player: no hint, digit or footprint in it
# until the player walks.
BAND_TOP, BAND_BOTTOM = 420, 540


def field_band(client):
    return client.crop((0, BAND_TOP, CLIENT_W, BAND_BOTTOM))


def field_shift(before, after, left=0, width=600):
    """How far the field slid left between two pictures: the x offset at
    which the field band, `width` pixels of it from `left` on, matches
    best."""
    reference = after.crop((left, BAND_TOP, left + width, BAND_BOTTOM))
    best = None
    for dx in range(0, CLIENT_W - width - left):
        candidate = before.crop((left + dx, BAND_TOP, left + dx + width,
                                 BAND_BOTTOM))
        score = mean_difference(candidate, reference)
        if best is None or score < best[0]:
            best = (score, dx)
    return best[1], best[0]


# ---- sound server -----------------------------------------------------------

class PipeSink:
    """A PulseAudio server whose one output is a pipe read in real time;
    what it reads is also written to the file `keep`, when given."""

    def __init__(self, run_dir, env, keep=None):
        self.keep = keep
        self.fifo = os.path.join(run_dir, "sink")
        os.mkfifo(self.fifo)
        self.socket = os.path.join(run_dir, "native")
        self.loud_bytes = 0
        self.last_loud = time.monotonic()
        self.read_bytes = 0
        self.capture = None         # what record() is taking, while it runs
        self.capture_start = None   # where it starts in the stream
        self.server = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
             "--disable-shm=yes",
             "--load=module-native-protocol-unix auth-anonymous=1 socket="
             + self.socket,
             "--load=module-pipe-sink sink_name=capture format=s16le "
             "rate=44100 channels=2 use_system_clock_for_timing=yes file="
             + self.fifo],
            env=dict(env, HOME=run_dir, XDG_RUNTIME_DIR=run_dir),
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        env["PULSE_SERVER"] = "unix:" + self.socket
        self.ready = wait_for(lambda: os.path.exists(self.socket), 10)

    def _read(self):
        with open(self.fifo, "rb") as pipe, \
                open(self.keep or os.devnull, "wb") as kept:
            while True:
                block = pipe.read(4096)
                if not block:
                    return
                kept.write(block)
                kept.flush()
                if self.capture is not None:
                    if self.capture_start is None:
                        self.capture_start = self.read_bytes
                    self.capture += block
                self.read_bytes += len(block)
                loud = len(block) - block.count(0) - block.count(255)
                if loud:
                    self.loud_bytes += loud
                    self.last_loud = time.monotonic()

    def record(self, seconds):
        """The next `seconds` of output, in whole stereo frames."""
        self.capture_start = None
        self.capture = bytearray()
        time.sleep(seconds)
        taken, self.capture = self.capture, None
        skip = (-(self.capture_start or 0)) % FRAME_BYTES
        taken = taken[skip:]
        return bytes(taken[:len(taken) - len(taken) % FRAME_BYTES])

    def quiet_for(self, seconds):
        return time.monotonic() - self.last_loud > seconds

    def stop(self):
        self.server.terminate()
        self.server.wait(10)


def sounding_runs(recorded):
    """(first frame, frame count) of each stretch of frames that sound."""
    samples = array.array("h", recorded)
    runs, start = [], None
    for frame in range(len(samples) // 2):
        loud = (abs(samples[2 * frame]) > 1 or
                abs(samples[2 * frame + 1]) > 1)
        if loud and start is None:
            start = frame
        elif not loud and start is not None:
            runs.append((start, frame - start))
            start = None
    if start is not None:
        runs.append((start, len(samples) // 2 - start))
    return runs


def title_pieces(recorded, title):
    """How many of the stretches that sound are pieces of the title music
    (its samples, unmixed), and how many stretches there are."""
    runs = sounding_runs(recorded)
    probe = 32  # frames out of each stretch's middle
    found = 0
    for start, frames in runs:
        middle = start + max(0, frames - probe) // 2
        piece = recorded[middle * FRAME_BYTES:
                         (middle + min(frames, probe)) * FRAME_BYTES]
        found += title.find(piece) >= 0
    return found, len(runs)


def title_music_heard(sink):
    return bool(wait_for(lambda: sink.loud_bytes > 10000, 5))


def walk_right_heard(env, sink):
    """In a stage, once the sound has been quiet a moment: holds RIGHT for
    0.8 s. How long it was held, and whether footsteps were heard."""
    quiet = wait_for(lambda: sink.quiet_for(0.3), 5)
    before = sink.loud_bytes
    held = hold(env, "Right", 0.8)
    time.sleep(0.3)
    return held, bool(quiet) and sink.loud_bytes > before + 1000


def content_with_stereo_title(play_dir):
    """A copy of the content whose title music has two channels."""
    shutil.copytree(CONTENT, os.path.join(play_dir, CONTENT))
    path = os.path.join(play_dir, CONTENT, "sound", "title.wav")
    with wave.open(os.path.join(CONTENT, "sound", "title.wav")) as mono:
        width, frames = mono.getsampwidth(), mono.readframes(mono.getnframes())
        rate = mono.getframerate()
    assert width == 2
    stereo = bytearray()
    for i in range(0, len(frames), width):
        stereo += frames[i:i + width] * 2
    with wave.open(path, "wb") as out:
        out.setnchannels(2)
        out.setsampwidth(width)
        out.setframerate(rate)
        out.writeframes(bytes(stereo))
    return bytes(stereo)


# ---- Wine -------------------------------------------------------------------

@contextlib.contextmanager
def game_on_screen(exe, work, size):
    """The game under Wine on an X server of its own of (width, height),
    what it writes thrown away; all of it ends when the block is left."""
    env = wine_env(work)
    xvfb = start_xvfb(env, "%dx%dx24" % size)
    game = None
    try:
        prepare_prefix(env["WINEPREFIX"], env)
        game = start_game(exe, env)
        yield env, game
    finally:
        end_session(env, xvfb, game=game)


@contextlib.contextmanager
def wine_session(work, prefix, dll_overrides=""):
    """The prefix kept in WORK_DIR, ready, on an X server of its own, and a
    scratch folder named after PREFIX: (env, scratch folder); all of it
    ends when the block is left."""
    os.makedirs(work, exist_ok=True)
    run_dir = tempfile.mkdtemp(prefix=prefix)
    env = wine_env(work, dll_overrides)
    xvfb = start_xvfb(env)
    try:
        prepare_prefix(env["WINEPREFIX"], env)
        yield env, run_dir
    finally:
        end_session(env, xvfb, run_dir)


def start_game(exe, env, **popen):
    """The game under Wine; what it writes goes nowhere unless popen says."""
    popen.setdefault("stdout", subprocess.DEVNULL)
    popen.setdefault("stderr", subprocess.DEVNULL)
    return subprocess.Popen(["wine", os.path.abspath(exe)], env=env,
                            **popen)


def escape_ends(env, game, what):
    """ESC must end the program with exit code 0."""
    hold(env, "Escape", 0.2)
    try:
        code = game.wait(15)
    except subprocess.TimeoutExpired:
        code = None
    check(code == 0, "%sESC ends the program (exit code %s)" % (what, code))


def prepare_prefix(prefix, env):
    """A Wine prefix made once and kept under the build directory; windows
    without a window manager need Wine's own frames (Managed=N)."""
    ready = os.path.join(prefix, ".keldorain-ready")
    if os.path.exists(ready):
        return
    shutil.rmtree(prefix, ignore_errors=True)
    subprocess.run(["wineboot", "-i"], env=env, capture_output=True,
                   check=True)
    subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver",
                    "/v", "Managed", "/d", "N", "/f"], env=env,
                   capture_output=True, check=True)
    subprocess.run(["wineserver", "-w"], env=env, check=True)
    open(ready, "w").close()


def end_session(env, xvfb, run_dir=None, game=None):
    """The game if it still runs, every Wine process of the prefix, the X
    server and the scratch folder go."""
    if game is not None and game.poll() is None:
        game.kill()
    subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
    subprocess.run(["wineserver", "-w"], env=env, capture_output=True)
    xvfb.terminate()
    xvfb.wait(10)
    if run_dir is not None:
        shutil.rmtree(run_dir, ignore_errors=True)


def run(exe, work):
    os.makedirs(work, exist_ok=True)
    run_dir = tempfile.mkdtemp(prefix="keldorain-wine-")  # short socket paths
    env = wine_env(work)
    xvfb = start_xvfb(env)
    sink = None
    game = None
    try:
        prepare_prefix(env["WINEPREFIX"], env)
        sink = PipeSink(run_dir, env)
        check(sink.ready, "the sound server is up")
        play_dir = os.path.join(run_dir, "play")
        title_music = content_with_stereo_title(play_dir)

        stdout_path = os.path.join(work, "stdout.txt")
        with open(stdout_path, "wb") as stdout:
            game = start_game(exe, env, cwd=play_dir, stdout=stdout)
        if not question_asked(env, "the full-screen question is asked, its "
                              "caption intact"):
            return
        hold(env, "n", 0.15)
        window = wait_for(
            lambda: [w for w in top_windows(env, "KELDORAIN")
                     if (w[2], w[3]) == (WINDOW_X, WINDOW_Y)], 10)
        check(window and not top_windows(env, QUESTION),
              "No gives a window at (50, 50)")
        check(window and window[0][0] >= CLIENT_W and
              window[0][1] >= CLIENT_H, "the window holds 1280 x 720")
        icon = Image.open("packaging/icons/hicolor/32x32/apps/keldorain.png")
        argb = [a << 24 | r << 16 | g << 8 | b
                for r, g, b, a in icon.convert("RGBA").getdata()]
        check(window and window_icons(env, window[0]).get((32, 32)) == argb,
              "the window carries the program's own icon")

        shown, origin, title_difference = wait_for_title(env, work, "title")
        check(shown, "the title is shown (mean difference %.1f)"
              % title_difference)

        check(title_music_heard(sink),
              "the stereo title music reaches the sound server")

        hold(env, "Return", 0.3)
        settled, tutorial = wait_for_tutorial(env, work, origin)
        check(mean_difference(tutorial, title_picture()) > 20,
              "the title has gone")
        check(settled, "the tutorial shows its four key hints")

        wait_for(lambda: sink.quiet_for(0.3), 5)
        # Held stopped since RETURN, the title music must not leak out in
        # pieces, as it did when every update played it and stopped it again.
        standing = sink.record(10)
        pieces, runs = title_pieces(standing, title_music)
        check(len(standing) > 0 and pieces == 0,
              "10 s standing in the tutorial hold no piece of the title music "
              "(%d of %d sounds in %.1f s)"
              % (pieces, runs, len(standing) / FRAME_BYTES / 44100.0))
        held, heard = walk_right_heard(env, sink)
        walked = client_of(screenshot(env, work, "walked"), origin)
        check(heard, "the footsteps (mono, positional buffers) are heard")
        shift, residue = field_shift(tutorial, walked)
        # Never faster than 60 updates a second; a machine busy with other
        # work may draw fewer, which only slows the walk down.
        at_most = held * UPDATES_PER_SECOND * PLAYER_SPEED
        check(residue < 10 and 0.4 * at_most < shift < 1.15 * at_most,
              "holding RIGHT for %.2f s slides the field %d px (%d at 60 "
              "updates a second)" % (held, shift, at_most))

        # Keys tapped down and up at once, as on-screen keyboards and remote
        # desktops send them: over before any poll, each still walks one
        # update, from the window's key-down message.
        taps = 8
        for _ in range(taps):
            subprocess.run(["xdotool", "key", "Right"], env=env, check=True)
            time.sleep(0.15)
        time.sleep(0.3)
        tapped = client_of(screenshot(env, work, "tapped"), origin)
        # The walls ahead, right of the footprints the walk left. A busy
        # machine may take the key-up a frame late, and a frame may run more
        # than one update: a tap walks one update at the least.
        shift, residue = field_shift(walked, tapped, left=700, width=480)
        check(residue < 10 and shift >= taps * PLAYER_SPEED,
              "%d tapped RIGHTs slide the field %d px (at least %d)"
              % (taps, shift, taps * PLAYER_SPEED))

        escape_ends(env, game, "")

        with open(stdout_path, "rb") as stdout:
            lines = stdout.read().decode().replace("\r\n", "\n").split("\n")
        with open(TUTORIAL_MAP, "rb") as map_file:
            rows = [row.rstrip(b"\r")[:64].decode()
                    for row in map_file.read().split(b"\n")[:64]]
        check(lines[:1] == ["OK"] and lines[1:65] == rows,
              "the map trace on standard output is the tutorial's grid")
    finally:
        end_session(env, xvfb, game=game)
        if sink is not None:
            sink.stop()
        shutil.rmtree(run_dir, ignore_errors=True)


def main(play=run):
    """Plays EXE in WORK_DIR with `play` (this script's run, or another
    script's), then reports."""
    exe, work = sys.argv[1], sys.argv[2]
    started = time.monotonic()
    play(exe, work)
    print("took %.0f s; screenshots and output in %s"
          % (time.monotonic() - started, work))
    return exit_status()


if __name__ == "__main__":
    sys.exit(main())
