#!/usr/bin/env python3
"""The fixture track's node path in its scene is what make_node_path.py writes from the fixture's
centre line, and every path it writes is one closed ring: nodes "1".."n", each linked to its
neighbours both ways and facing the next."""
import json
import math
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TOOL = os.path.join(HERE, "make_node_path.py")


def run(path):
    r = subprocess.run([sys.executable, TOOL, path], capture_output=True, text=True, check=True)
    return json.loads(r.stdout)


class NodePath(unittest.TestCase):
    def test_the_fixture_scene_holds_the_tools_output(self):
        with open(os.path.join(ROOT, "assets", "scenes", "trackfixture.scene.json")) as f:
            scene = json.load(f)
        committed = [o for o in scene["objects"] if o.get("name") == "NodePath"]
        self.assertEqual(len(committed), 1)
        self.assertEqual(committed[0], run(os.path.join(HERE, "fixture_track.json")),
                         "run tools/nodepath/make_node_path.py tools/nodepath/fixture_track.json and paste its output")

    def test_a_path_is_one_closed_ring_facing_forward(self):
        track = {"name": "Ring", "y": 1.5, "segments": [
            {"line": [[0, 0], [40, 0]], "nodes": 4},
            {"arc": [40, 20], "radius": 20, "from": -90, "to": 90, "nodes": 5, "brake": True},
            {"line": [[40, 40], [0, 40]], "nodes": 4},
            {"arc": [0, 20], "radius": 20, "from": 90, "to": 270, "nodes": 5}]}
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "ring.json")
            with open(path, "w") as f:
                json.dump(track, f)
            out = run(path)
        nodes = out["children"]
        n = len(nodes)
        self.assertEqual(n, 18)
        self.assertEqual(out["components"], [{"type": "AIPath"}])
        self.assertEqual([c["name"] for c in nodes], [str(i + 1) for i in range(n)])
        by_path = {"/Ring/" + c["name"]: c for c in nodes}
        brakes = [c["name"] for c in nodes if c["components"][0]["nodeSetting"]["brakeing"]]
        self.assertEqual(brakes, ["5"], "only the first node of a braking arc brakes")
        for c in nodes:
            node = c["components"][0]
            nxt = by_path[node["nextNode"]]
            self.assertEqual(nxt["components"][0]["previousNode"], "/Ring/" + c["name"])
            self.assertEqual(c["position"][1], 1.5)
            (x, _, z), (nx, _, nz) = c["position"], nxt["position"]
            turn = (c["rotation"][1] - math.degrees(math.atan2(nx - x, nz - z)) + 180) % 360 - 180
            self.assertAlmostEqual(turn, 0, places=2)


if __name__ == "__main__":
    unittest.main()
