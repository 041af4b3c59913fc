#!/usr/bin/env python3
"""The browser build's figures, in one run, beside the native game's: the download as served
(gzip) for the menu and first track and each further track's package, page load to the menu's first
frame in headless chromium (cold, then from the browser's cache), the race frame's median and
p99 on SwiftShader at 1280x720, and the peak of the WebAssembly memory.

Usage: perf_report.py [BUILD_WEB] [--native BUILD] [--runs N]"""
import argparse
import gzip
import json
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))
import cdp  # noqa: E402
import serve  # noqa: E402

MB = 1024 * 1024


def gz(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), 6))


def download_sizes(build):
    first = {n: gz(os.path.join(build, n)) for n in
             ["index.html", "lapline-page.js", "lapline.js", "lapline.wasm", "lapline.data"]}
    print("download as served (gzip):")
    for n, b in first.items():
        print(f"  {n:18s} {b / MB:7.2f} MB")
    print(f"  menu + first track: {sum(first.values()) / MB:.2f} MB (goal <= 15 MB)")
    with open(os.path.join(build, "packages.json")) as f:
        packages = json.load(f)["packages"]
    for name, p in packages.items():
        print(f"  {name:18s} {gz(os.path.join(build, name)) / MB:7.2f} MB  {p['title']}, fetched when first chosen")


def page_load(base, runs):
    cold, warm = [], []
    for _ in range(runs):
        b = cdp.Browser()
        try:
            p = b.page()
            for into in (cold, warm):  # the second load of a profile comes from its cache
                p.goto(f"{base}/index.html?nosw")
                time.sleep(0.2)
                p.wait_for("window.laplineTimes && window.laplineTimes.firstFrame", 120, "the menu's first frame")
                into.append(p.eval("laplineTimes.firstFrame"))
        finally:
            b.close()
    print(f"page load to the menu's first frame: cold median {statistics.median(cold) / 1000:.2f} s "
          f"(runs {', '.join(f'{v / 1000:.2f}' for v in cold)}; goal <= 3 s), "
          f"cached median {statistics.median(warm) / 1000:.2f} s "
          f"(runs {', '.join(f'{v / 1000:.2f}' for v in warm)}; goal <= 1.5 s)")


FRAME_TIMES = """new Promise((resolve) => {
  const t = [];
  let last = performance.now();
  const end = last + %d;
  function f(now) { t.push(now - last); last = now; if (now < end) requestAnimationFrame(f); else resolve(t); }
  requestAnimationFrame(f);
})"""


def race_frames(base, seconds):
    b = cdp.Browser(1280, 720)
    try:
        p = b.page()
        p.send("Emulation.setDeviceMetricsOverride", width=1280, height=720, deviceScaleFactor=1, mobile=False)
        p.goto(f"{base}/index.html?nosw&scenario=tests/wheel_player.scn")
        p.wait_for("window.laplineScenario", 120, "the player's setup")
        p.goto(f"{base}/index.html?nosw&scene=1")
        time.sleep(0.2)
        p.wait_for("window.laplineTimes && window.laplineTimes.firstFrame", 120, "the race's first frame")
        p.eval("lapline.scenario('click /Canvas/RaceStartOffer/NoThanks')")
        p.wait_for("lapline.scenario('expect field /PlayerCar RigidBody constraints None').code === 0", 60, "the start")
        r = p.eval("JSON.stringify(lapline.scenario('autopilot on'))")
        if json.loads(r)["code"] != 0:
            raise RuntimeError("autopilot: " + r)
        times = sorted(p.eval(FRAME_TIMES % (seconds * 1000), await_promise=True)[5:])
        heap = p.eval("Module.HEAP8.length")
        moved = p.eval("lapline.scenario('print /PlayerCar').output")
    finally:
        b.close()
    p99 = times[min(len(times) - 1, int(len(times) * 0.99))]
    print(f"race frame on SwiftShader at 1280x720, track 1 under the autopilot, {len(times)} frames: "
          f"median {statistics.median(times):.1f} ms, p99 {p99:.1f} ms")
    print(f"WebAssembly memory at its peak (it only grows): {heap / MB:.0f} MB (goal <= 256 MB)")
    print(f"  the car then: {moved.strip()[:120]}")


def native(build):
    exe = os.path.join(build, "lapline")
    if not os.path.exists(exe):
        print(f"(no native game in {build}: its figures are left out)")
        return
    t0 = time.monotonic()
    r = subprocess.run(["/usr/bin/time", "-f", "%M", exe, "--screenshot", "/tmp/lapline-perf-menu.png"],
                       capture_output=True, text=True, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    wall = time.monotonic() - t0
    peak = r.stderr.strip().splitlines()[-1] if r.stderr.strip() else "?"
    print(f"native, beside them: start to the menu's first frame written as a screenshot {wall:.2f} s, "
          f"peak resident memory {int(peak) / 1024:.0f} MB" if peak.isdigit() else f"native: {r.stderr[-300:]}")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", nargs="?", default="build-web")
    ap.add_argument("--native", default="build")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--seconds", type=int, default=15, help="how long the race frames are timed")
    a = ap.parse_args()
    download_sizes(a.build)
    srv = serve.serve(a.build, port=0, extra=[("tests", HERE)])
    base = f"http://127.0.0.1:{srv.server_address[1]}"
    page_load(base, a.runs)
    race_frames(base, a.seconds)
    native(a.native)
    srv.shutdown()


if __name__ == "__main__":
    main()
