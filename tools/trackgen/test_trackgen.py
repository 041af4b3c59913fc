#!/usr/bin/env python3
"""The generator refuses a definition that cannot make a sound track, naming the track and field."""
import copy
import json
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import trackgen  # noqa: E402
from geometry import TrackError  # noqa: E402

with open(os.path.join(HERE, "..", "..", "assets", "tracks", "track1.track.json")) as f:
    GOOD = json.load(f)


def with_change(path, value):
    t = copy.deepcopy(GOOD)
    node = t
    for key in path[:-1]:
        node = node[key]
    if value is None:
        del node[path[-1]]
    else:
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
]


class RefusesBadTracks(unittest.TestCase):
    def test_each_fault_names_the_track_and_the_field(self):
        for what, path, value, message in CASES:
            with self.subTest(what):
                with tempfile.TemporaryDirectory() as tmp:
                    src = os.path.join(tmp, "bad.track.json")
                    with open(src, "w") as f:
                        json.dump(with_change(path, value), f)
                    with self.assertRaises(TrackError) as err:
                        trackgen.generate(src, os.path.join(tmp, "out"))
                    self.assertIn(GOOD["name"] + ":", str(err.exception))
                    self.assertIn(message, str(err.exception))

    def test_a_file_that_is_not_json_is_an_error_not_a_crash(self):
        with tempfile.TemporaryDirectory() as tmp:
            src = os.path.join(tmp, "broken.track.json")
            with open(src, "w") as f:
                f.write('{"name": "Broken", "points": [')
            with self.assertRaises(TrackError) as err:
                trackgen.generate(src, tmp)
            self.assertIn("broken.track.json: not valid JSON", str(err.exception))


if __name__ == "__main__":
    unittest.main()
