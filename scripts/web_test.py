#!/usr/bin/python3
"""The browser build's checks (run by `scripts/web --test`).

1. Node plays seeds headless with --autopilot; every event line but the closing summary must equal
   the desktop build's for the same seed.
2. Headless Chromium loads the page from a local server: the home screen is compared with the
   desktop's offscreen picture, a tap starts a match, swipes steer, --autopilot reaches the game
   over, and a reload keeps the best score. Figures (sizes, time to the first frame, frame rate)
   are printed.

Prints "N passed, N failed" at the end and exits non-zero on any failure.
"""

import argparse
import base64
import concurrent.futures
import gzip
import http.server
import json
import os
import shutil
import socketserver
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESULTS = {"passed": 0, "failed": 0}


def check(ok, what, detail=""):
    RESULTS["passed" if ok else "failed"] += 1
    print(("ok   " if ok else "FAIL ") + what + (": " + detail if detail else ""), flush=True)
    return ok


# --- PNG reading (8-bit RGB or RGBA, not interlaced: what the game and Chromium write) ---------


def read_png(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at < len(data):
        (length,) = struct.unpack(">I", data[at : at + 4])
        kind = data[at + 4 : at + 8]
        body = data[at + 8 : at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and interlace == 0 and colour in (2, 6), "unsupported PNG"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    out = bytearray(height * width * 3)
    prev = bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        for x in range(width):
            out[(y * width + x) * 3 : (y * width + x) * 3 + 3] = line[x * channels : x * channels + 3]
        prev = line
    return width, height, out


def differing_share(a, b, fuzz=0.02):
    """Share of pixels whose largest channel difference is above `fuzz` of full scale."""
    (wa, ha, pa), (wb, hb, pb) = a, b
    if (wa, ha) != (wb, hb):
        return 1.0
    limit = int(fuzz * 255)
    bad = 0
    for i in range(0, len(pa), 3):
        if (abs(pa[i] - pb[i]) > limit or abs(pa[i + 1] - pb[i + 1]) > limit
                or abs(pa[i + 2] - pb[i + 2]) > limit):
            bad += 1
    return bad / (wa * ha)


def mean_level(img):
    _, _, p = img
    return sum(p[::7]) / max(1, len(p[::7])) / 255.0


def distinct_colours(img):
    _, _, p = img
    return len({bytes(p[i : i + 3]) for i in range(0, len(p), 3 * 97)})


# --- Node against the desktop ------------------------------------------------------------------


def events_of(path):
    with open(path) as f:
        return [line for line in f if '"event":"summary"' not in line]


def run_timed(cmd, env):
    """Runs cmd to its end; returns the CPU seconds it used (user and system)."""
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise subprocess.CalledProcessError(proc.returncode, cmd)
    return usage.ru_utime + usage.ru_stime


def node_runs(build, native, seeds, work, jobs):
    node_js = os.path.join(build, "src", "tangle-arena.js")
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    commands = {"native": [native], "wasm": ["node", "--no-experimental-fetch", node_js]}

    def play(seed, name):
        out = os.path.join(work, f"{name}-{seed}.jsonl")
        data = os.path.join(work, f"data-{name}-{seed}")
        cpu = run_timed(commands[name] + ["--headless", "--autopilot", "--seed", str(seed),
                                          "--events", out, "--data-dir", data, "--assets",
                                          os.path.join(ROOT, "assets")], env)
        return out, cpu

    # The runs are independent: several at once, each timed by its own CPU.
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        runs = {(seed, name): pool.submit(play, seed, name) for seed in seeds for name in commands}
        results = {key: future.result() for key, future in runs.items()}
    first_diff = {}
    cpu = {name: sum(results[(seed, name)][1] for seed in seeds) for name in commands}
    for seed in seeds:
        a, b = events_of(results[(seed, "native")][0]), events_of(results[(seed, "wasm")][0])
        if a != b:
            n = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
            line = (a if n < len(a) else b)[n]
            first_diff[seed] = (n, json.loads(line).get("frame"))
        check(a == b and len(a) > 2, f"seed {seed}: wasm event log equals the desktop's",
              "" if a == b else f"first differing event {first_diff[seed][0]} at frame "
              f"{first_diff[seed][1]}")
    print(f"figure: headless matches, seeds {seeds[0]}..{seeds[-1]}, CPU time: this desktop build "
          f"{cpu['native']:.2f} s, node wasm {cpu['wasm']:.2f} s (ratio "
          f"{cpu['wasm'] / max(cpu['native'], 1e-9):.2f})")
    return first_diff


# --- Headless Chromium -------------------------------------------------------------------------


class DevTools:
    def __init__(self, url):
        import websocket  # Debian's python3-websocket

        self.ws = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next = 0
        self.console = []

    def call(self, method, **params):
        self.next += 1
        self.ws.send(json.dumps({"id": self.next, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("method") == "Runtime.consoleAPICalled":
                self.console.append(" ".join(str(a.get("value", "")) for a in msg["params"]["args"]))
            if msg.get("id") == self.next:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                      awaitPromise=True)
        return r.get("result", {}).get("value")

    def wait(self, expression, timeout):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = self.eval(expression)
            if value:
                return value
            time.sleep(0.1)
        return None

    def screenshot(self):
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        time.sleep(0.05)
        self.touch("touchEnd", x, y)

    def swipe(self, x0, y0, x1, y1, steps=8):
        self.touch("touchStart", x0, y0)
        for i in range(1, steps + 1):
            self.touch("touchMove", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
            time.sleep(0.03)
        self.touch("touchEnd", x1, y1)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def log_message(self, *args):
        pass


def serve(folder):
    handler = lambda *a, **k: QuietHandler(*a, directory=folder, **k)  # noqa: E731
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def open_browser(work, width, height):
    profile = os.path.join(work, "chromium-profile")
    proc = subprocess.Popen(
        ["chromium", "--headless=new", "--no-sandbox", "--use-angle=swiftshader",
         "--enable-unsafe-swiftshader", "--no-first-run", "--disable-gpu-sandbox",
         "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1",
         f"--user-data-dir={profile}", f"--window-size={width},{height}", "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    port = None
    end = time.monotonic() + 60
    while time.monotonic() < end and port is None:
        line = proc.stderr.readline()
        if "DevTools listening on ws://" in line:
            port = int(line.split("ws://127.0.0.1:")[1].split("/")[0])
    if port is None:
        proc.kill()
        raise RuntimeError("chromium did not start")
    threading.Thread(target=lambda: proc.stderr.read(), daemon=True).start()
    try:
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        return proc, DevTools(page["webSocketDebuggerUrl"])
    except Exception:
        proc.kill()
        proc.wait()
        raise


def open_phone(work, width, height):
    """Headless Chromium as a phone's portrait screen: one pixel a CSS pixel, with touch."""
    proc, dt = open_browser(work, width, height)
    try:
        dt.call("Page.enable")
        dt.call("Runtime.enable")
        dt.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                deviceScaleFactor=1, mobile=True)
        dt.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        return proc, dt
    except Exception:
        proc.kill()
        proc.wait()
        raise


# The page's event log (the game's --events /ev), empty until the game writes it.
EVENTS = ("(() => { try { return FS.readFile('/ev', {encoding: 'utf8'}); }"
          " catch (e) { return ''; } })()")


def logged(text):
    """A page expression: whether the event log holds `text`."""
    return f"{EVENTS}.includes({json.dumps(text)})"


def tap_to_start(dt, width, height):
    """A tap on the home screen; whether a match started within 30 s."""
    dt.tap(width / 2, height * 0.6)
    return dt.wait(logged("match_start"), 30)


def last_best(dt):
    """The best score of the event log's last game over (0 before any)."""
    log = dt.eval(EVENTS) or ""
    # The best is the score at the game over (a cut can take it below the match's highest).
    overs = [json.loads(l) for l in log.splitlines() if '"event":"game_over"' in l]
    return overs[-1].get("best", 0) if overs else 0


def play_again(dt, width, height, match):
    """Taps the game-over panel's PLAY AGAIN, then the home screen, until the `match`-th match
    has started; then waits for its game over. Whether it got there."""
    started = f"{EVENTS}.split('match_start').length > {match}"
    finished = f"{EVENTS}.split('analytics_game_finished').length > {match}"
    # The button sits where a tap also starts a match from the home screen.
    for _ in range(30):
        dt.tap(width / 2, height * 0.74)
        if dt.wait(started, 1):
            return bool(dt.wait(finished, 240))
    return False


def desktop_picture(native, work, width, height, frames):
    path = os.path.join(work, "desktop-home.png")
    subprocess.run([native, "--window", f"{width}x{height}", "--frames", str(frames), "--screenshot",
                    path, "--data-dir", os.path.join(work, "data-shot"), "--seed", "1"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, SDL_VIDEODRIVER="offscreen", ASAN_OPTIONS="detect_leaks=0"))
    with open(path, "rb") as f:
        return read_png(f.read())


def browser_runs(build, native, work):
    page_dir = os.path.join(build, "page")
    for name in ("game.wasm", "game.js", "game.data"):
        with open(os.path.join(page_dir, name), "rb") as f:
            raw = f.read()
        print(f"figure: {name} {len(raw) / 1e6:.2f} MB raw, {len(gzip.compress(raw, 9)) / 1e6:.2f} "
              "MB gzipped")
    width, height, frames = 540, 960, 45
    server = serve(page_dir)
    base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    proc, dt = open_phone(work, width, height)
    try:
        # 1. The home screen, stopped after a fixed number of frames, against the desktop's.
        dt.call("Page.navigate", url=f"{base}?arg=--frames&arg={frames}&arg=--seed&arg=1")
        first = dt.wait("window.taFirstFrame", 60)
        check(bool(first), "the page draws a first frame",
              f"{first:.0f} ms after navigation" if first else "none within 60 s")
        stopped = dt.wait(f"(window.taFrames || 0) >= {frames} && !window.taAborted", 60)
        time.sleep(0.3)
        shot = read_png(dt.screenshot())
        with open(os.path.join(work, "page-home.png"), "wb") as f:
            f.write(dt.screenshot())
        desk = desktop_picture(native, work, width, height, frames)
        share = differing_share(shot, desk)
        check(bool(stopped) and share < 0.01, "the home screen matches the desktop picture",
              f"{share * 100:.2f} % of pixels differ by more than 2 %")

        # 2. Play: a tap starts a match, swipes steer, the autopilot plays it to the game over.
        dt.call("Page.navigate", url=f"{base}?arg=--autopilot&arg=--seed&arg=1&arg=--events&arg=/ev")
        dt.wait("(window.taFrames || 0) > 20", 60)
        check(bool(tap_to_start(dt, width, height)), "a tap starts a match")
        for i in range(4):
            dt.swipe(width / 2, height * 0.7, width * (0.2 if i % 2 else 0.8), height * 0.5)
        play_png = dt.screenshot()
        play = read_png(play_png)
        with open(os.path.join(work, "page-play.png"), "wb") as f:
            f.write(play_png)
        frames_before = dt.eval("window.taFrames")
        cpu_before = dt.eval("window.taFrameCpuMs")
        t0 = time.monotonic()
        time.sleep(3.0)
        fps = (dt.eval("window.taFrames") - frames_before) / (time.monotonic() - t0)
        cpu = (dt.eval("window.taFrameCpuMs") - cpu_before) / max(1, fps * 3.0)
        print(f"figure: play in headless Chromium: {fps:.1f} frames a second, {cpu:.2f} ms of CPU "
              "a frame (game code)")
        check(distinct_colours(play) > 20 and differing_share(play, shot) > 0.05,
              "play is drawn (the arena, not the home screen)")
        # The tab goes out of sight during play and comes back: the match stopped at once, and the
        # pause panel is up over it, dimming the frozen arena; Escape resumes.
        dt.eval("Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
                "document.dispatchEvent(new Event('visibilitychange'));"
                "Object.defineProperty(document, 'hidden', {value: false, configurable: true});"
                "document.dispatchEvent(new Event('visibilitychange')); 1")
        paused = dt.wait(logged('"event":"pause"'), 10)
        # The panel's fade runs on real time, which a slow machine draws in few frames: let the
        # picture settle before asking that it stands still.
        settled = dt.screenshot()
        for _ in range(20):
            time.sleep(0.5)
            shot_now = dt.screenshot()
            if differing_share(read_png(settled), read_png(shot_now)) < 0.001:
                break
            settled = shot_now
        log_a, frames_a, paused_a = dt.eval(EVENTS), dt.eval("window.taFrames"), dt.screenshot()
        time.sleep(1.0)
        log_b, frames_b, paused_b = dt.eval(EVENTS), dt.eval("window.taFrames"), dt.screenshot()
        with open(os.path.join(work, "page-paused.png"), "wb") as f:
            f.write(paused_b)
        still = differing_share(read_png(paused_a), read_png(paused_b))
        dimmed = mean_level(read_png(paused_b)) / max(1e-9, mean_level(play))
        check(bool(paused) and log_a == log_b and frames_b > frames_a and still < 0.001
              and dimmed < 0.5, "the tab's return shows the pause panel over the stopped match",
              f"{still * 100:.2f} % of pixels moved in 1 s, the picture at {dimmed:.2f} of play's "
              "brightness")
        dt.call("Input.dispatchKeyEvent", type="keyDown", key="Escape", code="Escape",
                windowsVirtualKeyCode=27, nativeVirtualKeyCode=27)
        dt.call("Input.dispatchKeyEvent", type="keyUp", key="Escape", code="Escape",
                windowsVirtualKeyCode=27, nativeVirtualKeyCode=27)
        check(bool(dt.wait(logged('"event":"resume"'), 10)), "Escape resumes the match")
        # The rest of the match unpaced, several frames a refresh, so a slow machine ends it soon.
        dt.eval("window.taStepsPerRefresh = 6; 1")
        check(bool(dt.wait(logged("analytics_game_finished"), 240)),
              "the autopilot reaches the game over")
        # The game keeps the best score when a match ends above it. Play runs on real time, so the
        # player can run into hair before its first pick-up and end on 0, which stores nothing:
        # then PLAY AGAIN plays another match, up to three in all.
        best_score = last_best(dt)
        for match in range(2, 4):
            if best_score > 0 or not play_again(dt, width, height, match):
                break
            best_score = last_best(dt)
        best = dt.eval("localStorage.getItem('tangle-arena/settings.db') || ''")
        entry = f"1 {'best_score'.encode().hex()} {best_score}\n"
        check(best_score > 0 and entry in best, "the best score is stored at the game over",
              f"player's best {best_score}")
        dt.eval("window.taStepsPerRefresh = 0; 1")
        # 3. A reload keeps the best score.
        dt.call("Page.navigate", url=f"{base}?arg=--frames&arg=5")
        dt.wait("(window.taFrames || 0) >= 5", 60)
        kept = dt.eval("localStorage.getItem('tangle-arena/settings.db') || ''")
        # The game may add settings of its own as it starts; the best score must be there still.
        if not check(best_score > 0 and entry in kept,
                     "the settings and best score survive a reload"):
            print("stored:", json.dumps(best)[:200], "console:", "\n".join(dt.console[-15:]))
    finally:
        proc.kill()
        proc.wait()
        server.shutdown()


def process_tree_cpu(root):
    """CPU seconds (user and system) used so far by process root and every process below it."""
    tick = os.sysconf("SC_CLK_TCK")
    parent, cpu = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parent[int(entry)] = int(fields[1])
        cpu[int(entry)] = (int(fields[11]) + int(fields[12])) / tick
    total = 0.0
    for pid in cpu:
        at = pid
        while at in parent and at != root and at > 1:
            at = parent[at]
        if at == root:
            total += cpu[pid]
    return total


def play_figures(build, work, frames, throttle):
    """Frame rate and CPU over `frames` paced frames of an autopilot match in headless Chromium.
    throttle > 1 slows the page's CPU that many times (DevTools' stand-in for a phone)."""
    width, height = 540, 960
    server = serve(os.path.join(build, "page"))
    base = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    work = os.path.join(work, f"play-{throttle}")
    os.makedirs(work, exist_ok=True)
    proc, dt = open_phone(work, width, height)
    try:
        # Seed 2's match lasts over 3,000 frames: the whole measurement is play.
        dt.call("Page.navigate", url=f"{base}?arg=--autopilot&arg=--seed&arg=2&arg=--events&arg=/ev")
        dt.wait("(window.taFrames || 0) > 20", 60)
        if throttle > 1:
            dt.call("Emulation.setCPUThrottlingRate", rate=throttle)
        tap_to_start(dt, width, height)
        time.sleep(1.0)  # past the match's first frames
        cpu0 = process_tree_cpu(proc.pid)
        dt.eval("window.taFrameLog = []; 1")
        done = dt.wait(f"window.taFrameLog.length >= {frames}", frames / 2 + 120)
        cpu1 = process_tree_cpu(proc.pid)
        log = dt.eval(f"window.taFrameLog.slice(0, {frames})") or []
        ended = dt.eval(logged("game_over"))
        if not done or len(log) < frames:
            print(f"figure: only {len(log)} frames in time")
            return
        seconds = (log[-1][0] - log[0][0]) / 1000.0
        cpu = sorted(c for _, c in log)
        gaps = sorted(b[0] - a[0] for a, b in zip(log, log[1:]))
        label = f"CPU slowed {throttle}x" if throttle > 1 else "full speed"
        print(f"figure: {frames} frames of play in headless Chromium ({label}"
              f"{', the match ended inside them' if ended else ''}): "
              f"{(len(log) - 1) / seconds:.1f} frames a second, frame gap p50 "
              f"{gaps[len(gaps) // 2]:.1f} ms, p99 {gaps[len(gaps) * 99 // 100]:.1f} ms; "
              f"game code per frame mean {sum(cpu) / len(cpu):.2f} ms, p50 "
              f"{cpu[len(cpu) // 2]:.2f} ms, p99 {cpu[len(cpu) * 99 // 100]:.2f} ms; "
              f"the whole browser {1000 * (cpu1 - cpu0) / frames:.1f} ms of CPU a frame")
    finally:
        proc.kill()
        proc.wait()
        server.shutdown()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True)
    ap.add_argument("--native", required=True, help="the desktop build folder")
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--no-browser", action="store_true")
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)),
                    help="seeded runs at once (default: one a core)")
    args = ap.parse_args()
    native = os.path.join(args.native, "src", "tangle-arena")
    work = tempfile.mkdtemp(prefix="ta-web-test-")
    try:
        node_runs(args.build, native, list(range(1, args.seeds + 1)), work, args.jobs)
        if not args.no_browser:
            browser_runs(args.build, native, work)
    finally:
        if os.environ.get("TA_KEEP_WEB_TEST"):
            print("kept", work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    print(f"{RESULTS['passed']} passed, {RESULTS['failed']} failed")
    return 1 if RESULTS["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
