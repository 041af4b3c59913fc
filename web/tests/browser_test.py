#!/usr/bin/env python3
"""The browser build in a real browser: Debian's chromium, headless, WebGL 2 on SwiftShader,
driven through the DevTools protocol. Serves build-web/ (and this folder under /tests/) on
127.0.0.1, and checks what a player does: the menu comes up; a scenario types a name, picks
the beginner's track and races the fixture to its end; after a reload the name, the opened
track and the record are still there; two fingers at once (GAS and the wheel) drive the car
forward and round; screenshots of the menu, the garage and a race on a real track.

Usage: browser_test.py [BUILD_DIR] [--shots DIR] [-k NAME]
Prints one line per test and "N passed, N failed" last; exits 1 when any failed."""
import argparse
import json
import math
import os
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.dirname(HERE))
import cdp  # noqa: E402
import serve  # noqa: E402

WIDTH, HEIGHT = 1280, 720
START_TIMEOUT = 90  # s: a cold start on two busy cores, SwiftShader compiling every shader


class Session:
    """One fresh browser profile (so its IndexedDB starts empty) and its tab."""

    def __init__(self, base):
        self.base = base
        self.browser = cdp.Browser(WIDTH, HEIGHT)
        self.page = self.browser.page()
        self.page.send("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=False)

    def open(self, query=""):
        self.page.goto(f"{self.base}/index.html?nosw{query}")
        time.sleep(0.3)

    def wait_started(self):
        self.page.wait_for("window.laplineTimes && window.laplineTimes.firstFrame || window.laplineFailed",
                           START_TIMEOUT, "the game's first frame")
        failed = self.page.eval("window.laplineFailed || ''")
        if failed:
            raise AssertionError("the page says: " + failed)

    def scenario_result(self, timeout):
        self.page.wait_for("window.laplineScenario || window.laplineFailed", timeout, "the scenario's end")
        failed = self.page.eval("window.laplineFailed || ''")
        if failed:
            raise AssertionError("the page says: " + failed)
        return self.page.eval("window.laplineScenario")

    def run_live(self, script):
        r = json.loads(self.page.eval(f"JSON.stringify(lapline.scenario({json.dumps(script)}))"))
        return r["code"], r["output"]

    def script(self, name, timeout=120):
        """A scenario file of this folder run from the address, to its end and success."""
        self.open(f"&scenario=tests/{name}")
        expect_ok(self.scenario_result(timeout), name)

    def check(self, script):
        """A script on the running game, which must succeed."""
        code, out = self.run_live(script)
        assert code == 0, f"{script!r}: exit {code}\n{out}"

    def close(self):
        self.browser.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def expect_ok(result, what):
    if result["code"] != 0:
        raise AssertionError(f"{what}: exit {result['code']}\n{result['output'][-3000:]}")


def position(session, obj):
    code, out = session.run_live(f"print {obj}")
    if code != 0:
        raise AssertionError(f"print {obj}: {out}")
    for word in out.split():
        if word.startswith("position="):
            return [float(v) for v in word[len("position="):].split(",")]
    raise AssertionError(f"no position in: {out}")


# --- the tests -------------------------------------------------------------------------------

def test_menu(ctx):
    with Session(ctx.base) as s:
        s.open()
        s.wait_started()
        time.sleep(1.5)
        size = s.page.eval("[canvas.width, canvas.height]")
        assert size == [WIDTH, HEIGHT], f"the canvas is {size}, not the page's {WIDTH}x{HEIGHT}"
        s.check("expect active /Canvas/Initial\nexpect noerror")
        s.page.screenshot(ctx.shot("menu.png"))
        turn_note = "getComputedStyle(document.getElementById('turn')).display"
        assert s.page.eval(turn_note) == "none", "the note to turn the phone shows in landscape"
        # A phone held upright: the canvas follows at its pixel ratio, and the note asks to turn it.
        s.page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        s.page.send("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3, mobile=True)
        s.page.wait_for(f"{turn_note} === 'flex'", 10, "the note to turn the phone")
        s.page.wait_for("canvas.width === 1170 && canvas.height === 2532", 10, "the canvas at 3x the phone's size")


def test_garage(ctx):
    with Session(ctx.base) as s:
        s.script("wheel_player.scn")
        s.open()
        s.wait_started()
        s.check("click /Canvas/MainMenu/Garage\nclick /Canvas/Garage/Notice/OK\nexpect active /Canvas/Garage")
        time.sleep(1.5)  # the frames after the click draw the garage
        s.page.screenshot(ctx.shot("garage.png"))


def test_race_then_reload_keeps_progress(ctx):
    with Session(ctx.base) as s:
        s.open("&scenelist=tests/fixture_scenes.json&scenario=tests/first_race.scn")
        expect_ok(s.scenario_result(600), "first_race.scn")
        png = s.page.eval("Array.from(Module.FS.readFile('/data/race-end.png').slice(0, 4))")
        assert png == [0x89, 0x50, 0x4E, 0x47], "the race's end screenshot is not a PNG"
        # A reload: the same profile, so the same IndexedDB.
        s.script("kept.scn")
        # And the game itself, reloaded, opens on the menu with no first-run panel.
        s.open()
        s.wait_started()
        s.check("expect inactive /Canvas/Initial\nexpect string Name Ada")


def start_real_race(s, player):
    """Track 1 as the returning player of that scenario file enters it: the offer declined,
    the countdown run out."""
    s.script(player)
    s.open("&scene=1")
    s.wait_started()
    s.check("click /Canvas/RaceStartOffer/NoThanks")
    if s.run_live("expect active /Canvas/TutorialPanel")[0] == 0:
        s.check("click /Canvas/TutorialPanel/GotIt")
    s.page.wait_for("lapline.scenario('expect field /PlayerCar RigidBody constraints None').code === 0", 60,
                    "the countdown to release the car")


def touch(s, kind, points):
    s.page.send("Input.dispatchTouchEvent", type=kind,
                touchPoints=[{"x": x, "y": y, "id": i, "radiusX": 8, "radiusY": 8, "force": 1} for i, (x, y) in points])


def test_two_fingers_drive_and_steer(ctx):
    with Session(ctx.base) as s:
        start_real_race(s, "wheel_player.scn")
        s.page.screenshot(ctx.shot("race-track1.png"))
        gas, wheel = ctx.gas, ctx.wheel
        start = position(s, "/PlayerCar")
        # Both fingers down together: the pedal held, and the wheel's rim grabbed at the top and
        # dragged a quarter turn clockwise (to the right).
        def rim(deg):
            return (wheel[0] + 95 * math.sin(math.radians(deg)), wheel[1] - 95 * math.cos(math.radians(deg)))
        touch(s, "touchStart", [(0, gas), (1, rim(0))])
        for deg in range(10, 100, 10):
            touch(s, "touchMove", [(0, gas), (1, rim(deg))])
            time.sleep(0.05)
        time.sleep(1.5)
        mid = position(s, "/PlayerCar")
        time.sleep(1.5)
        end = position(s, "/PlayerCar")
        s.page.screenshot(ctx.shot("race-two-fingers.png"))
        touch(s, "touchEnd", [])
        moved = math.dist(start, end)
        assert moved > 3, f"the car moved {moved:.2f} m with GAS held for 3 s"
        turn = heading_change(start, mid, end)
        assert turn > 3, f"the car's heading changed {turn:.1f} degrees with the wheel turned to the right"


def heading_change(start, mid, end):
    """Degrees the path turned between its two halves; positive is to the right (a positive
    angle about +Y turns +Z toward +X)."""
    h1 = math.atan2(mid[0] - start[0], mid[2] - start[2])
    h2 = math.atan2(end[0] - mid[0], end[2] - mid[2])
    return math.degrees((h2 - h1 + math.pi) % (2 * math.pi) - math.pi)


def test_tilt_steers(ctx):
    with Session(ctx.base) as s:
        start_real_race(s, "tilt_player.scn")
        # GAS held: that first touch is also where the page asks for the motion sensor.
        touch(s, "touchStart", [(0, ctx.gas)])
        s.page.eval("DeviceMotionEvent.requestPermission ? DeviceMotionEvent.requestPermission() : 'granted'",
                    await_promise=True)
        time.sleep(0.2)
        start = position(s, "/PlayerCar")
        # The sensor with the screen's right edge tipped 25 degrees down (in m/s², the axis
        # pointing up reading +g), as the browser reports it.
        a = math.radians(25)
        s.page.eval("window.dispatchEvent(new DeviceMotionEvent('devicemotion', {accelerationIncludingGravity: "
                    f"{{x: {-9.81 * math.sin(a)}, y: 0, z: {9.81 * math.cos(a)}}}}}))")
        time.sleep(1.5)
        mid = position(s, "/PlayerCar")
        time.sleep(1.5)
        end = position(s, "/PlayerCar")
        touch(s, "touchEnd", [])
        assert math.dist(start, end) > 3, "the car did not move with GAS held"
        turn = heading_change(start, mid, end)
        assert turn > 3, f"the car's heading changed {turn:.1f} degrees with the phone tipped to the right"


# A pad as the browser's Gamepad API shows a standard-mapping controller: 4 axes (left stick x,
# y, right stick x, y) and 17 buttons (7 the right trigger, with its analog value).
FAKE_PAD = """(() => {
  const pad = { id: 'Test Pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
                timestamp: performance.now(), axes: [0, 0, 0, 0],
                buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
  window.testPad = pad;
  navigator.getGamepads = () => [pad];
  const e = new Event('gamepadconnected');
  Object.defineProperty(e, 'gamepad', { value: pad });
  window.dispatchEvent(e);
})()"""


def test_gamepad_trigger_drives_and_stick_steers(ctx):
    with Session(ctx.base) as s:
        start_real_race(s, "track2_player.scn")
        s.page.eval(FAKE_PAD)
        time.sleep(0.5)
        start = position(s, "/PlayerCar")
        # The right trigger squeezed and the left stick pushed right at the same moment.
        s.page.eval("testPad.buttons[7] = { pressed: true, touched: true, value: 1 }; testPad.axes[0] = 0.8; "
                    "testPad.timestamp = performance.now()")
        time.sleep(1.5)
        mid = position(s, "/PlayerCar")
        time.sleep(1.5)
        end = position(s, "/PlayerCar")
        assert math.dist(start, end) > 3, "the car did not move with the trigger squeezed"
        turn = heading_change(start, mid, end)
        assert turn > 3, f"the car's heading changed {turn:.1f} degrees with the stick pushed to the right"


def test_starts_offline_after_a_first_visit(ctx):
    with Session(ctx.base) as s:
        s.script("track2_player.scn")
        s.page.goto(f"{ctx.base}/index.html")  # with its service worker
        s.wait_started()
        cached = "caches.open('lapline-v1').then((c) => c.keys()).then((k) => k.map((r) => r.url))"
        end = time.monotonic() + 60
        while len(s.page.eval(cached, await_promise=True)) < 8 or not s.page.eval("!!navigator.serviceWorker.controller"):
            assert time.monotonic() < end, "the service worker did not keep the game's files"
            time.sleep(0.5)
        # A track fetched once is kept too.
        choose_track_2(s)
        s.page.wait_for(in_scene(s, 2), 60, "track 2")
        while not any(u.endswith("/track2.pack") for u in s.page.eval(cached, await_promise=True)):
            assert time.monotonic() < end + 60, "the service worker did not keep track 2's package"
            time.sleep(0.5)
        s.page.send("Network.enable")
        s.page.send("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1,
                    uploadThroughput=-1)
        s.page.goto(f"{ctx.base}/index.html")
        time.sleep(0.3)
        s.wait_started()
        s.check("expect active /Canvas/MainMenu")
        choose_track_2(s)
        s.page.wait_for(in_scene(s, 2), 60, "track 2, offline")


def choose_track_2(s):
    """From the main menu, as a player whose second track is open: Season, track 2, Start, no
    advert; the load then waits for the track's package."""
    s.check("click /Canvas/MainMenu/Season\nclick /Canvas/SelectTrack/Track2\nclick /Canvas/LapSelect/Start\n"
            "click /Canvas/WatchAd/NoThanks")


def in_scene(s, n):
    return f"lapline.scenario('expect scene {n}').code === 0"


def test_a_track_is_fetched_when_first_chosen(ctx):
    faults = ctx.server.faults
    with Session(ctx.base) as s:
        s.script("track2_player.scn")
        before = faults.count("track2.pack")
        s.open()
        s.wait_started()
        assert faults.count("track2.pack") == before, "track 2's package came with the first download"
        # Refused, then cut off halfway: each time the page says so, the game goes back to the
        # menu and plays on, and the track can be chosen again.
        for fault in ("refuse", "cut"):
            faults.plan("track2.pack", fault)
            choose_track_2(s)
            s.page.wait_for("document.getElementById('notice').textContent.includes('could not be downloaded')", 30,
                            f"the message for a {fault} download")
            back = json.dumps("expect active /Canvas/MainMenu\nexpect inactive /Canvas/Loading")
            s.page.wait_for(f"lapline.scenario({back}).code === 0", 30, "the menu back")
            assert s.page.eval("getComputedStyle(document.getElementById('loading')).display") == "none", \
                "the loading screen stayed up"
            s.page.eval("document.getElementById('notice').textContent = ''")
        choose_track_2(s)
        s.page.wait_for(in_scene(s, 2), 60, "track 2")
        s.check("click /Canvas/RaceStartOffer/NoThanks")
        if s.run_live("expect active /Canvas/TutorialPanel")[0] == 0:
            s.check("click /Canvas/TutorialPanel/GotIt")
        s.page.wait_for("lapline.scenario('expect field /PlayerCar RigidBody constraints None').code === 0", 60,
                        "the countdown to release the car")
        s.check("expect noerror")
        log = s.page.eval("JSON.stringify(laplinePackages.log)")
        assert json.loads(log)[-1]["ok"], log
        assert faults.count("track2.pack") == before + 3, f"{faults.count('track2.pack') - before} fetches of track 2"
        s.page.screenshot(ctx.shot("race-track2.png"))
        # Named in the address, the track's package comes before the game's first frame.
        s.open("&scene=2")
        s.wait_started()
        s.check("expect scene 2\nexpect noerror")


# Browsers that refuse what the game asks for: (name, script run before the page's own, the
# text the page must show, whether the game plays on, a script that makes the game write).
REFUSALS = [
    ("no WebGL 2",
     "const g = HTMLCanvasElement.prototype.getContext;"
     "HTMLCanvasElement.prototype.getContext = function (k, o) { return k === 'webgl2' ? null : g.call(this, k, o); };",
     "needs WebGL 2", False, None),
    ("storage refused (private mode)",
     "Object.defineProperty(window, 'indexedDB', { get() { throw new DOMException('denied', 'SecurityError'); } });",
     "keeps no saved data", True, None),
    ("a quota that refuses every write",
     "IDBObjectStore.prototype.put = function () { throw new DOMException('full', 'QuotaExceededError'); };",
     "keeps no saved data", True, "set string Name Ada\nflush"),
]


def test_refusing_browsers(ctx):
    for name, script, text, plays, write in REFUSALS:
        with Session(ctx.base) as s:
            try:
                s.page.send("Page.addScriptToEvaluateOnNewDocument", source=script)
                s.open()
                if not plays:
                    s.page.wait_for(f"(window.laplineFailed || '').includes({json.dumps(text)})", 20, "the message")
                    assert s.page.eval("typeof Module === 'undefined' || !Module.calledRun"), "the game started"
                    continue
                s.wait_started()
                if write:
                    s.check(write)
                s.page.wait_for(f"document.getElementById('notice').textContent.includes({json.dumps(text)})", 20,
                                "the notice")
                s.check("expect active /Canvas/Initial\nexpect noerror")
            except Exception as e:
                raise AssertionError(f"{name}: {e}") from e


TESTS = [test_menu, test_garage, test_refusing_browsers, test_race_then_reload_keeps_progress,
         test_a_track_is_fetched_when_first_chosen,
         test_two_fingers_drive_and_steer, test_tilt_steers, test_gamepad_trigger_drives_and_stick_steers, test_starts_offline_after_a_first_visit]


class Context:
    def __init__(self, server, base, shots):
        self.server = server
        self.base = base
        self.shots = shots
        # Where the HUD puts the GAS pedal and the steering wheel at 1280x720 (the wheel's centre
        # left of it): read off the race screenshot.
        self.gas = (1170, 600)
        self.wheel = (170, 550)

    def shot(self, name):
        os.makedirs(self.shots, exist_ok=True)
        return os.path.join(self.shots, name)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build", nargs="?", default="build-web")
    ap.add_argument("--shots", default=None, help="where the screenshots go (default BUILD/browser-shots)")
    ap.add_argument("-k", dest="only", default=None, help="run only the tests whose name holds this")
    a = ap.parse_args()
    if not os.path.exists(os.path.join(a.build, "lapline.wasm")):
        print(f"browser_test: no browser build in {a.build} (scripts/play --web --build-only makes it)")
        return 2
    srv = serve.serve(a.build, port=0, extra=[("tests", HERE)])
    ctx = Context(srv, f"http://127.0.0.1:{srv.server_address[1]}", a.shots or os.path.join(a.build, "browser-shots"))
    passed = failed = 0
    for t in TESTS:
        if a.only and a.only not in t.__name__:
            continue
        t0 = time.monotonic()
        try:
            t(ctx)
            passed += 1
            print(f"ok      {t.__name__} ({time.monotonic() - t0:.1f} s)", flush=True)
        except Exception:  # noqa: BLE001 - every failure is reported, then the next test runs
            failed += 1
            print(f"FAILED  {t.__name__} ({time.monotonic() - t0:.1f} s)", flush=True)
            traceback.print_exc()
    srv.shutdown()
    print(f"browser: {passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
