#!/usr/bin/python3
"""The browser build's figures beside the optimised desktop build's, in one run (run by
`scripts/web --bench`). Machines are shared and noisy, so everything is a ratio of runs taken in
turn, and nothing is asserted.

1. The hair benchmarks (bench/hair_bench.cpp) natively and as WebAssembly under node, rounds taken
   in turn, medians compared.
2. Headless matches (seeds played with --autopilot), CPU time natively and under node (node's
   main thread apart from V8's compiler threads), and the frame loop's wall time.
3. Frame rate and CPU over 2,000 frames of play in headless Chromium, at full speed and with the
   page's CPU slowed four times (DevTools' stand-in for a phone; no phone is measured here).
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_test  # noqa: E402

ROOT = web_test.ROOT
NODE = ["node", "--no-experimental-fetch"]
ENV = dict(os.environ, NODE_PATH="/usr/share/nodejs")


def hair_benchmarks(web, native, rounds, min_time):
    programs = {"native": [os.path.join(native, "bench", "hair_bench")],
                "wasm": NODE + [os.path.join(web, "bench", "hair_bench.js")]}
    times = {}
    for _ in range(rounds):
        for name, cmd in programs.items():
            out = subprocess.run(cmd + ["--benchmark_format=json",
                                        f"--benchmark_min_time={min_time}"],
                                 check=True, capture_output=True, text=True, env=ENV).stdout
            for b in json.loads(out[out.index("{"):])["benchmarks"]:
                times.setdefault(b["name"], {}).setdefault(name, []).append(b["real_time"])
    for bench, by in times.items():
        n, w = statistics.median(by["native"]), statistics.median(by["wasm"])
        print(f"figure: {bench}: native {n:.1f} us, wasm {w:.1f} us (ratio {w / n:.2f}; medians "
              f"of {rounds} rounds in turn)")


def headless_matches(web, native, seeds):
    """CPU time of whole headless runs, the wasm's split into node's main thread and its other
    threads (V8 compiling the module in the background), and the frame loop's own wall time (the
    summary's wall_seconds, which leaves out start-up)."""
    threads_js = os.path.join(ROOT, "scripts", "web_threads.js")
    programs = {"native": [os.path.join(native, "src", "tangle-arena")],
                "wasm": NODE + ["-r", threads_js, os.path.join(web, "src", "tangle-arena.js")]}
    cpu = {name: 0.0 for name in programs}
    loop = {name: 0.0 for name in programs}
    wasm_threads = [0.0, 0.0]
    with tempfile.TemporaryDirectory(prefix="ta-web-bench-") as work:
        split = os.path.join(work, "threads")
        env = dict(ENV, TA_THREAD_CPU=split)
        for seed in seeds:
            for name, cmd in programs.items():
                events = os.path.join(work, f"{name}-{seed}.jsonl")
                cpu[name] += web_test.run_timed(
                    cmd + ["--headless", "--autopilot", "--seed", str(seed), "--events", events,
                           "--data-dir", os.path.join(work, f"{name}-{seed}"),
                           "--assets", os.path.join(ROOT, "assets")], env)
                with open(events) as f:
                    loop[name] += json.loads(f.read().splitlines()[-1])["wall_seconds"]
                if name == "wasm":
                    with open(split) as f:
                        for i, v in enumerate(f.read().split()):
                            wasm_threads[i] += float(v)
    print(f"figure: headless matches, seeds {seeds[0]}..{seeds[-1]} taken in turn, CPU time: "
          f"native {cpu['native']:.2f} s, node wasm {cpu['wasm']:.2f} s (ratio "
          f"{cpu['wasm'] / cpu['native']:.2f}); of the wasm's, main thread {wasm_threads[0]:.2f} s "
          f"(ratio {wasm_threads[0] / cpu['native']:.2f}), V8's other threads {wasm_threads[1]:.2f} s")
    print(f"figure: headless matches, frame loop wall time: native {loop['native']:.2f} s, node wasm "
          f"{loop['wasm']:.2f} s (ratio {loop['wasm'] / loop['native']:.2f})")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--web", required=True, help="the browser build with the benchmarks")
    ap.add_argument("--page", required=True, help="the browser build with the page")
    ap.add_argument("--native", required=True, help="the optimised desktop build")
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--min-time", type=float, default=0.5)
    ap.add_argument("--seeds", type=int, default=5)
    ap.add_argument("--frames", type=int, default=2000)
    args = ap.parse_args()
    hair_benchmarks(args.web, args.native, args.rounds, args.min_time)
    headless_matches(args.page, args.native, list(range(1, args.seeds + 1)))
    with tempfile.TemporaryDirectory(prefix="ta-web-bench-") as work:
        for rate in (1, 4):
            web_test.play_figures(args.page, work, args.frames, rate)
    return 0


if __name__ == "__main__":
    sys.exit(main())
