#!/usr/bin/env python3
"""The generator refuses a definition that cannot make a sound track, naming the track and field;
the ground it draws has no cracks where its cells change size."""
import copy
import json
import math
import os
import sys
import tempfile
import unittest
from collections import defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import trackgen  # noqa: E402
from build import TrackBuilder  # noqa: E402
from geometry import TrackError, sample_centreline  # noqa: E402

with open(os.path.join(HERE, "..", "..", "assets", "tracks", "track1.track.json")) as f:
    GOOD = json.load(f)


def with_change(path, value):
    t = copy.deepcopy(GOOD)
    node = t
    for key in path[:-1]:
        node = node[key]
    if value is None:
        del node[path[-1]]
    elif isinstance(node, dict) or path[-1] < len(node):
        node[path[-1]] = value
    return t


# A figure of eight: the centreline crosses itself in the middle.
EIGHT = [[0, 0, 0], [120, 0, 0], [240, 0, 0], [320, 80, 0], [240, 160, 0], [120, 0, 0.5], [0, -160, 0],
         [-80, -80, 0], [-60, 0, 0]]
# A hairpin that folds the road back onto itself.
FOLD = [[0, 0, 0], [120, 0, 0], [240, 0, 0], [300, 6, 0], [240, 12, 0], [-100, 12, 0], [-140, 6, 0], [-100, 0, 0]]

CASES = [
    ("too few points", ["points"], [[0, 0, 0], [100, 0, 0], [50, 80, 0]], "'points' needs at least 4"),
    ("a point that is not [x, z, height]", ["points"], [[0, 0], [100, 0, 0], [200, 50, 0], [50, 80, 0]], "'points[0]'"),
    ("a road narrower than a car", ["width"], 1.5, "'width' at point 0 is 1.5 m, under a car's width"),
    ("one width per point, wrong count", ["width"], [12, 12], "'width' must be a number or one number per point"),
    ("a centreline that crosses itself", ["points"], EIGHT, "'points': the centreline crosses itself"),
    ("a road folded onto itself", ["points"], FOLD, "'points': the centreline comes within"),
    ("no mood", ["mood"], None, "'mood.horizon' is missing"),
    ("a colour that is not #RRGGBB", ["mood", "sun"], "warm", "'mood.sun' must be a colour"),
    ("a palette entry missing", ["palette", "asphalt"], None, "'palette.asphalt' is missing"),
    ("an unknown scenery kind", ["scenery"], {"spaceship": 2}, "'scenery.spaceship' is not a scenery kind"),
    ("a build index outside 1-7", ["buildIndex"], 9, "'buildIndex' must be a whole number 1-7"),
    ("a build index that is true", ["buildIndex"], True, "'buildIndex' must be a whole number 1-7"),
    # Values the game could not load, or that would keep the tool busy for hours.
    ("a width that is NaN", ["width"], float("nan"), "'width' must be a number from 0 to 40 m"),
    ("a road 100 km wide", ["width"], 1e5, "'width' is 100000 m, outside 0 to 40 m"),
    ("a point at infinity", ["points", 1, 0], float("inf"), "'points[1]' must be a number"),
    ("a point 1e308 m away", ["points", 1, 1], 1e308, "'points[1]' is 1e+308 m, outside -5000 to 5000 m"),
    ("a lap of 50 km", ["points"], [[8000 * math.cos(a * math.pi / 8), 8000 * math.sin(a * math.pi / 8), 0]
                                    for a in range(16)], "'points[0]' is 8000 m, outside"),
    ("a 31 km lap inside the bounds", ["points"], [[4900 * math.cos(a * math.pi / 8), 4900 * math.sin(a * math.pi / 8), 0]
                                                 for a in range(16)], "'points' make a lap of"),
    ("a hill wavelength of 0", ["terrain", "wavelength"], 0, "'terrain.wavelength' is 0 m, outside 20 to 2000 m"),
    ("a billion trees", ["scenery", "broadleaf"], 1e9, "'scenery.broadleaf' is 1e+09 a 100 m, outside 0 to 40"),
    ("fog that is NaN", ["mood", "fog"], float("nan"), "'mood.fog' must be a number"),
    ("a sun of NaN intensity", ["mood", "sunIntensity"], float("nan"), "'mood.sunIntensity' must be a number"),
    ("an opponent's speed of NaN", ["opponents", "maxSpeed", 1], float("nan"), "'opponents.maxSpeed[1]' must be a number"),
    ("an opponent's speed as text", ["opponents", "maxSpeed", 0], "fast", "'opponents.maxSpeed[0]' must be a number"),
    ("two opponents", ["opponents", "maxSpeed"], [110, 105], "'opponents.maxSpeed' and 'opponents.cornerGrip' need three"),
    ("a tyre wall that is a number", ["tyreWalls"], 1, "'tyreWalls' must be true or false"),
    ("a million grandstands", ["grandstands"], 10 ** 6, "'grandstands' must be a whole number from 0 to 4"),
    ("a misspelt field", ["widht"], 12, "'widht' is not a field of a track"),
    ("a name of 300 characters", ["name"], "x" * 300, "'name' is longer than 60 characters"),
    # The grandstand's form and the night's lights.
    ("a grandstand of no known form", ["grandstand"], {"form": "pyramid"}, "'grandstand.form' must be"),
    ("a grandstand roof of no known kind", ["grandstand"], {"roof": "dome"}, "'grandstand.roof' must be"),
    ("a grandstand of one tier", ["grandstand"], {"tiers": 1}, "'grandstand.tiers' must be a whole number from 2 to 10"),
    ("a grandstand a kilometre long", ["grandstand"], {"length": 1000}, "'grandstand.length' is 1000 m, outside"),
    ("a crowd over full", ["grandstand"], {"crowd": 1.5}, "'grandstand.crowd' is 1.5, outside 0 to 1"),
    ("a misspelt grandstand field", ["grandstand"], {"tier": 4}, "'grandstand.tier' is not a field of a track"),
    ("stars brighter than full", ["mood", "stars"], 3, "'mood.stars' is 3, outside 0 to 1"),
    ("headlights that are a number", ["mood", "headlights"], 1, "'mood.headlights' must be true or false"),
    ("lamps of NaN light", ["mood", "lampLight"], float("nan"), "'mood.lampLight' must be a number"),
    ("a lamp reaching a kilometre", ["mood", "lampRange"], 1000, "'mood.lampRange' is 1000 m, outside 4 to 60 m"),
    ("groves by the million", ["scenery", "grove"], 1e6, "'scenery.grove' is 1e+06 a 100 m, outside 0 to 40"),
]


class RefusesBadTracks(unittest.TestCase):
    def test_each_fault_names_the_track_and_the_field(self):
        for what, path, value, message in CASES:
            with self.subTest(what):
                with tempfile.TemporaryDirectory() as tmp:
                    src = os.path.join(tmp, "bad.track.json")
                    with open(src, "w") as f:
                        json.dump(with_change(path, value), f)
                    out = os.path.join(tmp, "out")
                    with self.assertRaises(TrackError) as err:
                        trackgen.generate(src, out)
                    named = "bad.track.json:" if path == ["name"] else GOOD["name"] + ":"
                    self.assertIn(named, str(err.exception))
                    self.assertIn(message, str(err.exception))
                    self.assertFalse(os.path.exists(out), "nothing is written before every field is checked")

    def test_a_file_that_is_not_json_is_an_error_not_a_crash(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "broken.track.json")
            with open(src, "w") as f:
                f.write('{"name": "Broken", "points": [')
            with self.assertRaises(TrackError) as err:
                trackgen.generate(src, tmp)
            self.assertIn("broken.track.json: not valid JSON", str(err.exception))


class SceneryBesideTheRoad(unittest.TestCase):
    """What dresses the road stands off it and its run-off, and out of the chase camera's view
    of it; the night track's lamps light it from beside it."""

    @classmethod
    def setUpClass(cls):
        cls.built = {}
        for n in (1, 5, 7):
            with open(os.path.join(HERE, "..", "..", "assets", "tracks", "track%d.track.json" % n)) as f:
                track = json.load(f)
            samples, length = sample_centreline(track)
            b = TrackBuilder(track, samples, length, track["mood"])
            b.place_items()
            cls.built[n] = (track, samples, b)

    def test_nothing_new_stands_on_the_road_or_its_run_off_or_hides_the_road(self):
        for n, (track, samples, b) in self.built.items():
            d = b.dressing
            kinds = {item[0] for item in d.items}
            self.assertTrue(kinds, "track %d has scenery of this kind" % n)
            for item in d.items:
                x, z = (item[2], item[3]) if item[0] == "tree" else item[1][0] if item[0] == "fence" else (item[1], item[2])
                dist, k = b.w.grid.nearest(x, z, 400.0)
                edge = dist - samples[k].w / 2
                with self.subTest(track=n, kind=item[0], at=(round(x), round(z))):
                    least = b.barrier_offset() + 0.5 if item[0] == "lamp" and b.barrier_offset() < 1e8 else b.w.runoff
                    self.assertGreater(edge, least)
                    if item[0] == "tree":
                        self.assertFalse(d.hides_road(x, z, 1.0))

    def test_the_night_tracks_lamps_light_the_road_from_beside_it(self):
        track, samples, b = self.built[7]
        lamps = [i for i in b.dressing.items if i[0] == "lamp"]
        self.assertGreater(len(lamps), 50, "lamps all round the lap")
        with tempfile.TemporaryDirectory() as tmp:
            trackgen.generate(os.path.join(HERE, "..", "..", "assets", "tracks", "track7.track.json"), tmp)
            with open(os.path.join(tmp, "scenes", "track7.scene.json")) as f:
                scene = json.load(f)
        lights = [o for o in scene["objects"] if o.get("name") == "StreetLights"][0]["children"]
        self.assertEqual(len(lights), len(lamps))
        for o in lights:
            light = o["components"][0]
            self.assertEqual((light["type"], light["kind"]), ("Light", "Point"))
            x, y, z = o["position"]
            dist, k = b.w.grid.nearest(x, z, 400.0)
            self.assertLess(dist, samples[k].w / 2 + b.barrier_offset() + 0.5, "the lamp hangs toward the road")
            self.assertGreater(y - samples[k].y, 4.0, "over it")
        env = [o for o in scene["objects"] if o.get("name") == "Environment"][0]["components"][0]
        self.assertEqual((env["stars"], env["headlights"]), (1.0, True))


def open_edges(prims):
    """The triangle edges no other triangle shares, by their corners' positions."""
    count = defaultdict(int)
    for p in prims:
        for k in range(0, len(p.idx), 3):
            t = [tuple(round(c, 4) for c in p.pos[p.idx[k + q]]) for q in range(3)]
            for a, b in ((t[0], t[1]), (t[1], t[2]), (t[2], t[0])):
                count[(min(a, b), max(a, b))] += 1
    return [e for e, n in count.items() if n == 1]


def within(p, a, b, tol=1e-3):
    """Whether point p lies on the segment a-b (in 3D)."""
    ab = [b[i] - a[i] for i in range(3)]
    length2 = sum(v * v for v in ab)
    t = sum((p[i] - a[i]) * ab[i] for i in range(3)) / length2
    return -1e-9 <= t <= 1 + 1e-9 and sum((a[i] + ab[i] * t - p[i]) ** 2 for i in range(3)) < tol * tol


class DrawnGround(unittest.TestCase):
    def test_cells_of_different_sizes_meet_without_cracks(self):
        with open(os.path.join(HERE, "..", "..", "assets", "tracks", "track7.track.json")) as f:
            track = json.load(f)
        samples, length = sample_centreline(track)
        b = TrackBuilder(track, samples, length, track["mood"])
        b.place_items()
        b.build_terrain()
        w = b.w
        ground = [c["trackGround"] for c in w.model.chunks.values() if "trackGround" in c]
        edges = open_edges(ground)
        sizes = {round(abs(e[1][0] - e[0][0]) + abs(e[1][2] - e[0][2])) for e in edges}
        self.assertTrue({10, 20, 40} <= sizes, "the ground has cells of every size, and they meet")
        x1, z1 = w.x0 + (w.nx - 1) * w.cell, w.z0 + (w.nz - 1) * w.cell

        def border(e):
            return any(all(abs(v[k] - lim) < 1e-3 for v in e) for k, lim in ((0, w.x0), (0, x1), (2, w.z0), (2, z1)))

        def beside_hole(e):
            (ax, _, az), (bx, _, bz) = e
            i, j = int(round((min(ax, bx) - w.x0) / w.cell)), int(round((min(az, bz) - w.z0) / w.cell))
            side = [(i, j), (i - 1, j)] if abs(ax - bx) < 1e-3 else [(i, j), (i, j - 1)]
            return any(c in b.under for c in side)
        for e in edges:
            if border(e) or beside_hole(e):
                continue
            # Inside the ground, an open edge is a side of a cell next to a larger one, lying on
            # the larger cell's edge, or that edge, covered end to end by the smaller cells' sides.
            longer = [f for f in edges if f != e and within(e[0], *f) and within(e[1], *f)]
            shorter = [f for f in edges if f != e and within(f[0], *e) and within(f[1], *e)]
            span = sum(sum((f[1][i] - f[0][i]) ** 2 for i in range(3)) ** 0.5 for f in shorter)
            whole = sum((e[1][i] - e[0][i]) ** 2 for i in range(3)) ** 0.5
            self.assertTrue(longer or abs(span - whole) < 1e-3, "a crack along %s" % (e,))


if __name__ == "__main__":
    unittest.main()
