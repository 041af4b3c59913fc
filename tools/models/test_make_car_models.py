#!/usr/bin/env python3
"""The committed car models and templates are what make_car_models.py writes, and a car
definition with an impossible value is refused with the car and the field named."""

import copy
import json
import math
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "make_car_models.py")


def run(*args):
    return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True)


class MakeCarModels(unittest.TestCase):
    def test_committed_files_are_the_tools_output(self):
        r = run("--check")
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_impossible_definitions_are_refused_naming_car_and_field(self):
        with open(os.path.join(HERE, "cars.json"), encoding="utf-8") as f:
            good = json.load(f)

        def without_wheels(car):
            del car["wheels"]

        def set_(path, value):
            def change(car):
                node = car
                *parents, last = path.split(".")
                for p in parents:
                    node = node[p]
                node[last] = value
            return change

        cases = [
            ("negative mass", set_("handling.mass", -1050), "handling.mass"),
            ("no wheels", without_wheels, "wheels"),
            ("zero wheel radius", set_("wheels.radius", 0), "wheels.radius"),
            ("mass as text", set_("handling.mass", "heavy"), "handling.mass"),
            ("unknown drive", set_("handling.driveType", "Sideways"), "handling.driveType"),
            ("profile out of order", set_("body.profile", [[1, 0.8, 0.3, 1.0], [0, 0.8, 0.3, 1.0]]), "body.profile[1]"),
            ("wheel outside the body", set_("wheels.wheelbase", 7), "wheels.wheelbase"),
            # Values the game would refuse in the template, or the tool could not build.
            ("mass of 1e39 kg", set_("handling.mass", 1e39), "handling.mass must be above 0 and at most 20000 kg"),
            ("torque of 1e308", set_("handling.motorTorque", 1e308), "handling.motorTorque must be above 0"),
            ("gears: true", set_("handling.gears", True), "handling.gears must be 1 to 8"),
            ("infinite mass", set_("handling.mass", float("inf")), "handling.mass must be a number"),
            ("a huge body", set_("body.profile", [[-1e300, 0.8, 0.3, 1.0], [1e300, 0.8, 0.3, 1.0]]), "body.profile[0]"),
            ("a huge wheel", set_("wheels.radius", 1e200), "wheels.radius"),
            ("infinite lights", set_("lights.head", [0.5, float("inf"), 0.1, 0.1]), "lights.head"),
            ("an extra that is a number", set_("extras.spoiler", 1), "extras"),
            ("a name of 300 letters", set_("name", "R" + "a" * 299), "name must be at most 40 letters"),
            ("one model for two cars", set_("model", "hatchback"), "model is used by another car"),
            ("no bevel", set_("body.bevel", None), "body.bevel must be [length, side, height]"),
            ("a bevel of two numbers", set_("body.bevel", [0.2, 0.1]), "body.bevel must be [length, side, height]"),
            ("a bevel longer than the body", set_("body.bevel", [3, 0.1, 0.05]), "body.bevel needs a length above 0"),
            ("a bevel narrower than nothing", set_("body.bevel", [0.2, 0.9, 0.05]), "body.bevel needs a side"),
            ("a bevel lower than the body", set_("body.bevel", [0.2, 0.1, -0.05]), "body.bevel needs a height"),
        ]
        with tempfile.TemporaryDirectory() as out:
            for name, change, field in cases:
                with self.subTest(name):
                    bad = copy.deepcopy(good)
                    change(bad["cars"][1])
                    path = os.path.join(out, "cars.json")
                    with open(path, "w", encoding="utf-8") as f:
                        json.dump(bad, f)
                    r = run("--definitions", path, "--out", out)
                    self.assertEqual(r.returncode, 2, r.stderr)
                    self.assertIn("car 'R", r.stderr)
                    self.assertIn(field, r.stderr)
                    self.assertFalse(os.path.exists(os.path.join(out, "assets")), "nothing is written")
            with open(os.path.join(out, "broken.json"), "w") as f:
                f.write("{not json")
            r = run("--definitions", os.path.join(out, "broken.json"), "--out", out)
            self.assertEqual(r.returncode, 2)
            self.assertIn("cannot read", r.stderr)

    def test_the_hood_view_looks_out_from_inside_the_cabin(self):
        """From the driver's eyes the windscreen's top edge (the roof's front) frames the top of
        the view, 27 degrees above its axis (a 60-degree view tipped down 3), and the eyes sit
        inside the greenhouse."""
        sys.path.insert(0, HERE)
        import make_car_models as tool
        with open(os.path.join(HERE, "cars.json"), encoding="utf-8") as f:
            cars = {c["name"]: c for c in json.load(f)["cars"]}
        framed = {"Rally": True, "Sports": True}
        for name, car in cars.items():
            views = next(c for c in tool.car_template(car)["children"] if c["name"] == "Views")
            x, y, z = next(v for v in views["children"] if v["name"] == "HoodCamera")["position"]
            cab = car["cabin"]
            self.assertLess(y, cab["roof"], name)
            self.assertLess(cab["rearTop"], z, name)
            self.assertLess(z, cab["frontTop"], name)
            self.assertLess(abs(x), cab["roofWidth"], name)
            header = math.degrees(math.atan2(cab["roof"] - y, cab["frontTop"] - z))
            if name in framed:
                self.assertLess(header, 27, name)


if __name__ == "__main__":
    unittest.main()
