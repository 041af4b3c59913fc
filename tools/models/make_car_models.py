#!/usr/bin/env python3
"""Writes Lapline's cars from their short definitions in tools/models/cars.json.

For each car: assets/models/cars/<model>_body.glb (painted body, dark glass, trim, emissive
head and tail lights), <model>_wheel.glb (black tyre, light rim, turned about X),
<model>_brakelights.glb (the bright brake lamps, shown while braking), <model>_ghost.glb (the
car's shape in the ghost's one translucent material), the car template
assets/templates/cars/<Name>.template.json (body, colliders, wheels, handling, views, driver),
<Name>Showcase.template.json (the looks alone, for the garage) and <Name>Ghost.template.json
(the ghost of a best lap in that car).
Also assets/models/cars/driver.glb, the figure at the wheel.

    tools/models/make_car_models.py           # regenerate everything
    tools/models/make_car_models.py --check   # exit 1 when a committed file differs

Standard library only. The output is byte-for-byte the same on every run.
"""

import argparse
import json
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from glb import ARRAY_BUFFER, FLOAT, Glb  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFINITIONS = os.path.join(ROOT, "tools", "models", "cars.json")

# The glTF materials: their names are looked up in assets/config/materials/cars.json; the
# factors here are the look when a table has no entry ("paint" is the body slot).
MATERIALS = {
    "paint": {"baseColor": [0.69, 0.002, 0.002, 1.0], "roughness": 0.7, "metallic": 0.0},
    "carGlass": {"baseColor": [0.02, 0.03, 0.045, 0.82], "roughness": 0.08, "metallic": 0.0, "blend": True},
    "carTrim": {"baseColor": [0.025, 0.025, 0.028, 1.0], "roughness": 0.6, "metallic": 0.0},
    "carChrome": {"baseColor": [0.75, 0.75, 0.78, 1.0], "roughness": 0.2, "metallic": 1.0},
    "carHeadLight": {"baseColor": [0.9, 0.9, 0.85, 1.0], "roughness": 0.2, "metallic": 0.0, "emissive": [1.0, 0.95, 0.8], "strength": 3.0},
    "carTailLight": {"baseColor": [0.35, 0.01, 0.01, 1.0], "roughness": 0.3, "metallic": 0.0, "emissive": [1.0, 0.011, 0.004], "strength": 0.55},
    "carBrakeLight": {"baseColor": [0.8, 0.02, 0.02, 1.0], "roughness": 0.3, "metallic": 0.0, "emissive": [1.0, 0.013, 0.006], "strength": 9.0},
    "carBrakeGlow": {"baseColor": [0.0, 0.0, 0.0, 0.3], "roughness": 1.0, "metallic": 0.0, "emissive": [1.0, 0.007, 0.003], "strength": 3.0, "blend": True},
    "carTyre": {"baseColor": [0.018, 0.018, 0.018, 1.0], "roughness": 0.9, "metallic": 0.0},
    "carRim": {"baseColor": [0.8, 0.8, 0.82, 1.0], "roughness": 0.25, "metallic": 1.0},
    "carRimShade": {"baseColor": [0.06, 0.06, 0.07, 1.0], "roughness": 0.5, "metallic": 0.3},
    "ghost": {"baseColor": [0.62, 0.85, 1.0, 0.45], "roughness": 0.3, "metallic": 0.0, "emissive": [0.05, 0.12, 0.2], "blend": True},
    "driverSuit": {"baseColor": [0.08, 0.12, 0.3, 1.0], "roughness": 0.8, "metallic": 0.0},
    "driverHelmet": {"baseColor": [0.9, 0.9, 0.92, 1.0], "roughness": 0.25, "metallic": 0.0},
    "driverVisor": {"baseColor": [0.02, 0.02, 0.03, 1.0], "roughness": 0.05, "metallic": 0.5},
}

DRIVE_TYPES = ("FrontWheels", "RearWheels", "AllWheels")

# Layer numbers of assets/scenes/scenes.json, by number so a template also loads where the
# scene list is not read (tests of a single car).
LAYER_DRIVER, LAYER_CARS = 8, 11


class DefinitionError(Exception):
    pass


# ---------------------------------------------------------------------------------- geometry

def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def norm(a):
    m = math.sqrt(dot(a, a))
    return (a[0] / m, a[1] / m, a[2] / m) if m > 1e-12 else (0.0, 1.0, 0.0)


class Mesh:
    """One glTF mesh node: triangles of one material, counter-clockwise from outside."""

    def __init__(self, name, material):
        self.name, self.material = name, material
        self.positions, self.normals, self.indices = [], [], []

    def vertex(self, p, n):
        self.positions.append(p)
        self.normals.append(n)
        return len(self.positions) - 1

    def tri(self, a, b, c):
        self.indices += [a, b, c]

    def flat_polygon(self, points, outward_hint):
        """A convex polygon with one flat normal, wound to face `outward_hint`."""
        n = norm(cross(sub(points[1], points[0]), sub(points[2], points[0])))
        if dot(n, outward_hint) < 0:
            points = list(reversed(points))
            n = scale(n, -1)
        base = [self.vertex(p, n) for p in points]
        for i in range(1, len(base) - 1):
            self.tri(base[0], base[i], base[i + 1])

    def hexahedron(self, corners, centre=None):
        """Eight corners: bottom face b0..b3 then top face t0..t3 in the same order around."""
        c = centre or scale(tuple(map(sum, zip(*corners))), 1.0 / 8)
        faces = [(0, 1, 2, 3), (4, 5, 6, 7), (0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
        for f in faces:
            pts = [corners[i] for i in f]
            mid = scale(tuple(map(sum, zip(*pts))), 0.25)
            self.flat_polygon(pts, sub(mid, c))

    def box(self, centre, half):
        x, y, z = centre
        hx, hy, hz = half
        b = [(x - hx, y - hy, z - hz), (x + hx, y - hy, z - hz), (x + hx, y - hy, z + hz), (x - hx, y - hy, z + hz)]
        t = [(p[0], y + hy, p[2]) for p in b]
        self.hexahedron(b + t, centre)

    def beam(self, p0, p1, half_w, half_d, side=(1.0, 0.0, 0.0)):
        """A thin box from p0 to p1 (a pillar, a strut)."""
        axis = norm(sub(p1, p0))
        u = norm(cross(axis, side))
        if dot(u, u) < 0.5:
            u = norm(cross(axis, (0.0, 1.0, 0.0)))
        v = norm(cross(u, axis))
        def ring(p):
            return [add(add(p, scale(u, su * half_d)), scale(v, sv * half_w)) for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
        self.hexahedron(ring(p0) + ring(p1))

    def smooth_loft(self, rings, caps=True):
        """Closed rings of equal length along a path, joined into one smooth skin; flat caps."""
        n = len(rings[0])
        base = len(self.positions)
        centres = [scale(tuple(map(sum, zip(*r))), 1.0 / n) for r in rings]
        acc = []
        for r in rings:
            for p in r:
                self.positions.append(p)
                acc.append([0.0, 0.0, 0.0])
        tris = []
        for i in range(len(rings) - 1):
            for j in range(n):
                a, b = base + i * n + j, base + i * n + (j + 1) % n
                c, d = base + (i + 1) * n + (j + 1) % n, base + (i + 1) * n + j
                for t in ((a, b, c), (a, c, d)):
                    pa, pb, pc = (self.positions[k] for k in t)
                    fn = cross(sub(pb, pa), sub(pc, pa))
                    mid = scale(add(add(pa, pb), pc), 1.0 / 3)
                    centre = scale(add(centres[i], centres[i + 1]), 0.5)
                    if dot(fn, sub(mid, centre)) < 0:
                        t = (t[0], t[2], t[1])
                        fn = scale(fn, -1)
                    tris.append(t)
                    for k in t:
                        v = acc[k - base]
                        v[0] += fn[0]
                        v[1] += fn[1]
                        v[2] += fn[2]
        self.normals += [norm(tuple(v)) for v in acc]
        for t in tris:
            self.tri(*t)
        if caps:
            for r, inward in ((rings[0], sub(centres[1], centres[0])), (rings[-1], sub(centres[-2], centres[-1]))):
                c = scale(tuple(map(sum, zip(*r))), 1.0 / n)
                # The ring's own plane (Newell's normal), facing away from its neighbour: the
                # line between the centres tilts wherever the next ring rises or drops.
                plane = (0.0, 0.0, 0.0)
                for j in range(n):
                    plane = add(plane, cross(r[j], r[(j + 1) % n]))
                nrm = norm(plane)
                if dot(nrm, inward) > 0:
                    nrm = scale(nrm, -1)
                ci = self.vertex(c, nrm)
                ids = [self.vertex(p, nrm) for p in r]
                for j in range(n):
                    a, b = ids[j], ids[(j + 1) % n]
                    fn = cross(sub(self.positions[a], c), sub(self.positions[b], c))
                    self.tri(*((ci, a, b) if dot(fn, nrm) >= 0 else (ci, b, a)))

    def lathe(self, profile, segments, axis_x=True):
        """Revolves (x, radius) points about the X axis, smooth round the axis."""
        rings = []
        for x, r in profile:
            rings.append([(x, r * math.cos(2 * math.pi * k / segments), r * math.sin(2 * math.pi * k / segments)) for k in range(segments)])
        return rings


# -------------------------------------------------------------------------------- the models

def lerp(a, b, t):
    return a + (b - a) * t


def sample_profile(profile, z):
    if z <= profile[0][0]:
        return profile[0][1:]
    for i in range(len(profile) - 1):
        z0, z1 = profile[i][0], profile[i + 1][0]
        if z <= z1:
            t = (z - z0) / (z1 - z0)
            return [lerp(profile[i][k], profile[i + 1][k], t) for k in (1, 2, 3)]
    return profile[-1][1:]


def axles(car):
    w = car["wheels"]
    return (w["axleShift"] + w["wheelbase"] / 2, w["axleShift"] - w["wheelbase"] / 2)


def body_ring(half_w, bottom, top, roundness, segments=20):
    """A rounded cross-section: a superellipse, a little narrower at the shoulders."""
    yc = (bottom + top) / 2
    h = (top - bottom) / 2
    pts = []
    e = 2.0 / roundness
    for k in range(segments):
        a = 2 * math.pi * (k + 0.5) / segments
        c, s = math.cos(a), math.sin(a)
        x = half_w * math.copysign(abs(c) ** e, c)
        y = h * math.copysign(abs(s) ** e, s)
        if s > 0:
            x *= 1 - 0.1 * s  # tumblehome
        pts.append((x, yc + y, 0.0))
    return pts


def end_shrink(profile, bevel, z):
    """How far station z lies into the rounded nose or tail, 0 (full section) to 1 (the end's
    face): a quarter circle, so each end meets its face square and its section round."""
    z0, z1 = profile[0][0], profile[-1][0]
    length = bevel[0]
    u = max((z0 + length - z) / length, (z - (z1 - length)) / length, 0.0)
    u = min(u, 1.0)
    return 1.0 - math.sqrt(max(0.0, 1.0 - u * u))


def body_section(car, z):
    """The body's [half width, bottom, top] at z: the profile, lifted over the wheels and
    drawn in towards the ends by body.bevel."""
    body, wheels = car["body"], car["wheels"]
    profile, bevel = body["profile"], body["bevel"]
    radius = wheels["radius"]
    arch = radius * 1.14
    hw, bottom, top = sample_profile(profile, z)
    s = end_shrink(profile, bevel, z)
    hw, top, bottom = hw - bevel[1] * s, top - bevel[2] * s, bottom + bevel[2] * 0.5 * s
    for axle in axles(car):
        dz = z - axle
        if abs(dz) < arch:
            bottom = max(bottom, radius + math.sqrt(arch * arch - dz * dz) * 0.92)
    return hw, min(bottom, top - 0.12), top


def inside_section(section, roundness, x, y):
    hw, bottom, top = section
    yc, h = (bottom + top) / 2, (top - bottom) / 2
    t = (y - yc) / h
    if abs(t) >= 1:
        return False
    limit = hw * (1 - abs(t) ** roundness) ** (1.0 / roundness)
    if t > 0:
        limit *= 1 - 0.1 * t ** (roundness / 2)  # body_ring's tumblehome at that height
    return abs(x) < limit


def surface_z(car, x, y, end):
    """Where the body's rounded nose (end +1) or tail (end -1) is at (x, y): the station
    nearest the end whose section holds the point."""
    profile = car["body"]["profile"]
    z_end = profile[-1][0] if end > 0 else profile[0][0]
    step = 0.005
    reach = car["body"]["bevel"][0] + 0.15
    for i in range(int(reach / step) + 1):
        z = z_end - end * i * step
        if inside_section(body_section(car, z), car["body"]["roundness"], x, y):
            return z
    return z_end - end * reach


def surface_patch(mesh, car, x0, x1, y0, y1, end, proud, columns=4, rows=2):
    """A panel on the rounded end (lamp, grille, slat) following the body's surface, `proud`
    metres in front of it; its corners are found on the surface column by column. A panel
    reaching past the end's section (a lamp drawn up the tailgate) is held inside it."""
    profile, bevel = car["body"]["profile"], car["body"]["bevel"]
    hw, bottom, top = body_section(car, profile[-1][0] - bevel[0] if end > 0 else profile[0][0] + bevel[0])
    y0, y1 = max(y0, bottom + 0.03), min(y1, top - bevel[2] * 0.6)
    x0, x1 = (max(-hw * 0.95, min(hw * 0.95, x)) for x in (x0, x1))
    if y1 - y0 < 0.01 or abs(x1 - x0) < 0.01:
        return
    xs = [lerp(x0, x1, i / columns) for i in range(columns + 1)]
    grid = [[(x, y, surface_z(car, x, y, end) + end * proud) for x in xs] for y in (lerp(y0, y1, j / rows) for j in range(rows + 1))]
    for j in range(rows):
        for i in range(columns):
            mesh.flat_polygon([grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i]], (0.0, 0.0, float(end)))


def sweep(mesh, path, half_a, half_b, side=(1.0, 0.0, 0.0), segments=8):
    """A rounded bar along a path of points (an arch's lip, a bumper): a superellipse section,
    `half_a` along `side` and `half_b` across it, smooth along and around."""
    rings = []
    for i, p in enumerate(path):
        a, b = path[max(i - 1, 0)], path[min(i + 1, len(path) - 1)]
        t = norm(sub(b, a))
        u = norm(cross(t, side))
        v = norm(cross(u, t))
        ring = []
        for k in range(segments):
            ang = 2 * math.pi * (k + 0.5) / segments
            c, s = math.cos(ang), math.sin(ang)
            cu = math.copysign(abs(c) ** 0.6, c)
            sv = math.copysign(abs(s) ** 0.6, s)
            ring.append(add(add(p, scale(v, cu * half_a)), scale(u, sv * half_b)))
        rings.append(ring)
    mesh.smooth_loft(rings)


def build_body(car):
    body, cabin, lights, wheels, extras = car["body"], car["cabin"], car["lights"], car["wheels"], car["extras"]
    profile, bevel = body["profile"], body["bevel"]
    radius = wheels["radius"]
    arch = radius * 1.14
    front_axle, rear_axle = axles(car)
    paint, glass, trim = Mesh("Paint", "paint"), Mesh("Glass", "carGlass"), Mesh("Trim", "carTrim")
    head, tail = Mesh("HeadLights", "carHeadLight"), Mesh("TailLights", "carTailLight")
    chrome = Mesh("Chrome", "carChrome")

    # Stations every 10 cm, denser over the arches, so the arches read round, and over the
    # rounded ends, densest where they turn to face the end.
    z0, z1 = profile[0][0], profile[-1][0]
    zs = set()
    steps = int(round((z1 - z0) / 0.1))
    for i in range(steps + 1):
        zs.add(round(lerp(z0, z1, i / steps), 4))
    for axle in (front_axle, rear_axle):
        for k in range(-8, 9):
            z = axle + arch * k / 8
            if z0 < z < z1:
                zs.add(round(z, 4))
    for k in range(1, 8):
        u = math.sin(k / 8 * math.pi / 2)
        zs.add(round(z0 + bevel[0] * (1 - u), 4))
        zs.add(round(z1 - bevel[0] * (1 - u), 4))
    rings = []
    for z in sorted(zs):
        hw, bottom, top = body_section(car, z)
        rings.append([(p[0], p[1], z) for p in body_ring(hw, bottom, top, body["roundness"])])
    paint.smooth_loft(rings)

    # The underside between the wheels, dark, so nobody sees through under the arches.
    inner = wheels["track"] / 2 - wheels["width"] / 2 - 0.04
    trim.box((0.0, radius * 0.95, (z0 + z1) / 2), (inner, radius * 0.55, (z1 - z0) / 2 - 0.15))

    # Wheel arches: a lip round each opening, standing out of the flank.
    for axle in (front_axle, rear_axle):
        for sx in (-1, 1):
            path = []
            for k in range(13):
                a = math.pi * (0.06 + 0.88 * k / 12)
                z = axle - math.cos(a) * arch * 1.02
                y = radius + math.sin(a) * arch * 0.92 + 0.02
                hw = sample_profile(profile, z)[0] - bevel[1] * end_shrink(profile, bevel, z)
                path.append((sx * (hw * 0.985), y, z))
            sweep(paint, path, 0.045, 0.035, side=(0.0, 0.0, 1.0))

    # Greenhouse: glass on the sides and ends, a painted roof and pillars.
    belt_z = (cabin["rear"] + cabin["front"]) / 2
    belt = min(sample_profile(profile, cabin["rear"])[2], sample_profile(profile, cabin["front"])[2],
               sample_profile(profile, belt_z)[2]) - 0.04
    w0, w1, roof = cabin["width"], cabin["roofWidth"], cabin["roof"]
    b = [(-w0, belt, cabin["rear"]), (w0, belt, cabin["rear"]), (w0, belt, cabin["front"]), (-w0, belt, cabin["front"])]
    t = [(-w1, roof, cabin["rearTop"]), (w1, roof, cabin["rearTop"]), (w1, roof, cabin["frontTop"]), (-w1, roof, cabin["frontTop"])]
    # The glass goes on down into the body along its own slopes, so no seam shows at the belt.
    sink = 0.12 / (roof - belt)
    glass.hexahedron([add(bp, scale(sub(bp, tp), sink)) for bp, tp in zip(b, t)] + t)
    rt = 0.05
    roof_b = [(p[0] * 1.03, roof - 0.005, p[2]) for p in t]
    roof_t = [(p[0] * 0.97, roof + rt, p[2] + (0.04 if p[2] == cabin["rearTop"] else -0.04)) for p in t]
    paint.hexahedron(roof_b + roof_t)
    for i0, i1 in ((0, 0), (1, 1), (2, 2), (3, 3)):
        paint.beam(b[i0], t[i1], 0.035, 0.035)
    # B-pillars halfway along.
    for sx in (-1, 1):
        zb = lerp(cabin["rear"], cabin["front"], 0.48)
        zt = lerp(cabin["rearTop"], cabin["frontTop"], 0.48)
        paint.beam((sx * w0 * 1.002, belt, zb), (sx * w1 * 1.002, roof, zt), 0.04, 0.03)

    # Lights on the rounded ends: [half spacing, height, half width, half height], each lamp
    # on the surface, wrapping round the corner where it reaches it.
    nose_hw, nose_bottom, nose_top = body_section(car, z1 - bevel[0])
    tail_hw, tail_bottom, tail_top = body_section(car, z0 + bevel[0])
    hx, hy, hw, hh = lights["head"]
    tx, ty, tw, th = lights["tail"]
    for sx in (-1, 1):
        surface_patch(head, car, sx * (hx - hw), sx * (hx + hw), hy - hh, hy + hh, 1, 0.015, columns=6, rows=3)
        surface_patch(tail, car, sx * (tx - tw), sx * (tx + tw), ty - th, ty + th, -1, 0.015, columns=6, rows=3)
    # Grille between the headlamps: a dark panel with bright slats.
    gw = max(0.12, min(nose_hw * 0.45, hx - hw - 0.04))
    g0, g1 = nose_bottom + 0.11, max(nose_bottom + 0.2, hy - hh * 0.5)
    surface_patch(trim, car, -gw, gw, g0, g1, 1, 0.01, columns=3)
    for k in range(3):
        y = lerp(g0, g1, (k + 0.6) / 3.2)
        surface_patch(chrome, car, -gw * 0.94, gw * 0.94, y - 0.008, y + 0.008, 1, 0.018, columns=3, rows=1)
    # Bumpers: a rounded bar across each end, wrapping back along the flanks.
    for end, section in ((1, (nose_hw, nose_bottom, nose_top)), (-1, (tail_hw, tail_bottom, tail_top))):
        y = section[1] + 0.09
        path = []
        reach = section[0] + bevel[1] * 0.6
        for k in range(15):
            x = lerp(-reach, reach, k / 14)
            path.append((x, y, surface_z(car, x * 0.97, y, end) + end * 0.03))
        z_back = path[0][2] - end * 0.3
        path = [(path[0][0], y, z_back)] + path + [(path[-1][0], y, z_back)]
        sweep(trim, path, 0.07, 0.05)
    # Mirrors.
    for sx in (-1, 1):
        zm = cabin["front"] - 0.08
        paint.box((sx * (w0 + 0.11), belt + 0.1, zm), (0.08, 0.05, 0.05))

    if extras.get("spoiler"):
        zs_ = z0 + 0.22
        top = body_section(car, zs_)[2]
        paint.box((0.0, top + 0.22, zs_), (tail_hw * 0.98, 0.025, 0.16))
        for sx in (-1, 1):
            trim.box((sx * tail_hw * 0.6, top + 0.11, zs_), (0.03, 0.11, 0.08))
    if extras.get("lightPod"):
        zp = cabin["frontTop"] - 0.05
        trim.box((0.0, roof + rt + 0.06, zp), (w1 * 0.75, 0.05, 0.06))
        for k in range(4):
            head.box((lerp(-w1 * 0.6, w1 * 0.6, k / 3), roof + rt + 0.06, zp + 0.065), (0.07, 0.035, 0.01))
    if extras.get("scoop"):
        zs_ = lerp(cabin["front"], z1, 0.35)
        top = body_section(car, zs_)[2]
        trim.box((0.0, top + 0.03, zs_), (0.22, 0.05, 0.2))
    if extras.get("bed"):
        # Open load bed behind the cab: dark floor, painted side walls and tailgate.
        bz0, bz1 = z0 + 0.06, cabin["rear"] - 0.06
        top = sample_profile(profile, (bz0 + bz1) / 2)[2]
        bhw = tail_hw - 0.05
        trim.box((0.0, top + 0.012, (bz0 + bz1) / 2), (bhw - 0.06, 0.012, (bz1 - bz0) / 2))
        for sx in (-1, 1):
            paint.box((sx * (bhw - 0.03), top + 0.2, (bz0 + bz1) / 2), (0.035, 0.2, (bz1 - bz0) / 2 + 0.03))
        paint.box((0.0, top + 0.2, bz0), (bhw, 0.2, 0.035))
        paint.box((0.0, top + 0.2, bz1), (bhw, 0.2, 0.035))

    return [paint, glass, trim, chrome, head, tail]


def build_brake_lights(car):
    tx, ty, tw, th = car["lights"]["tail"]
    m, glow = Mesh("BrakeLights", "carBrakeLight"), Mesh("BrakeGlow", "carBrakeGlow")
    # Just in front of the tail lamps, so the lit lamp covers the unlit one; round each a
    # translucent halo in two steps, so the lamp seems to glow past its edge.
    for sx in (-1, 1):
        surface_patch(m, car, sx * (tx - tw * 0.96), sx * (tx + tw * 0.96), ty - th * 0.96, ty + th * 0.96, -1, 0.025, columns=6, rows=3)
        for grow, proud in ((0.05, 0.03), (0.1, 0.04)):
            surface_patch(glow, car, sx * (tx - tw - grow), sx * (tx + tw + grow), ty - th - grow, ty + th + grow, -1, proud, columns=3)
    return [m, glow]


def build_wheel(car):
    w = car["wheels"]
    r, hw = w["radius"], w["width"] / 2
    seg = 28
    tyre, rim, shade = Mesh("Tyre", "carTyre"), Mesh("Rim", "carRim"), Mesh("RimShade", "carRimShade")
    rr = r * 0.64
    # Tyre: a rounded ring from the rim's edge on one side round the tread to the other.
    profile = [(-hw * 0.94, rr), (-hw, r * 0.8), (-hw * 0.9, r * 0.95), (-hw * 0.6, r), (hw * 0.6, r), (hw * 0.9, r * 0.95), (hw, r * 0.8), (hw * 0.94, rr)]
    rings = tyre.lathe(profile, seg)
    tyre.smooth_loft(rings, caps=False)
    # The inside of the tyre (towards the axle) closes the ring.
    inner = tyre.lathe([(hw * 0.94, rr), (-hw * 0.94, rr)], seg)
    tyre.smooth_loft(inner, caps=False)
    # Rims on both faces, so one model serves both sides of the car: a light dish with dark
    # windows between the spokes, which show the wheel turning.
    spokes = w["spokes"]
    for sx in (-1, 1):
        x = sx * hw * 0.8
        disc = [(x, rr * math.cos(2 * math.pi * k / seg), rr * math.sin(2 * math.pi * k / seg)) for k in range(seg)]
        rim.flat_polygon(disc, (sx, 0.0, 0.0))
        lip = tyre.lathe([(x, rr), (sx * hw * 0.95, rr * 1.02)], seg)
        rim.smooth_loft(lip, caps=False)
        for k in range(spokes):
            a = 2 * math.pi * (k + 0.5) / spokes
            pts = []
            for j in range(6):
                b = a + (j - 2.5) / 2.5 * (math.pi / spokes) * 0.55
                rad = rr * (0.42 if j in (0, 5) else 0.8)
                pts.append((x + sx * 0.004, rad * math.cos(b), rad * math.sin(b)))
            shade.flat_polygon([(x + sx * 0.004, rr * 0.34 * math.cos(a), rr * 0.34 * math.sin(a))] + pts[1:5], (sx, 0.0, 0.0))
        hub = [(x + sx * 0.012, rr * 0.18 * math.cos(2 * math.pi * k / 10), rr * 0.18 * math.sin(2 * math.pi * k / 10)) for k in range(10)]
        shade.flat_polygon(hub, (sx, 0.0, 0.0))
    return [tyre, rim, shade]


def build_ghost(car):
    """The ghost's look: the car's own shape (body, greenhouse, wheels at rest) in one
    translucent material, so the renderer draws it all in the ghost's colour."""
    body = build_body(car)
    parts = [m for m in body if m.name in ("Paint", "Glass")]
    w = car["wheels"]
    tyre = build_wheel(car)[0]
    for x, z in ((x, z) for x in (-w["track"] / 2, w["track"] / 2) for z in axles(car)):
        m = Mesh("Tyre", "ghost")
        m.positions = [(p[0] + x, p[1] + w["radius"], p[2] + z) for p in tyre.positions]
        m.normals, m.indices = list(tyre.normals), list(tyre.indices)
        parts.append(m)
    for m in parts:
        m.material = "ghost"
    return parts


def build_driver():
    suit, helmet, visor = Mesh("Suit", "driverSuit"), Mesh("Helmet", "driverHelmet"), Mesh("Visor", "driverVisor")
    # Seated figure, origin at the seat, facing +Z: torso, shoulders, arms to the wheel.
    suit.hexahedron([(-0.2, 0.0, -0.12), (0.2, 0.0, -0.12), (0.2, 0.0, 0.1), (-0.2, 0.0, 0.1),
                     (-0.22, 0.5, -0.16), (0.22, 0.5, -0.16), (0.22, 0.5, 0.04), (-0.22, 0.5, 0.04)])
    for sx in (-1, 1):
        suit.beam((sx * 0.2, 0.45, -0.05), (sx * 0.17, 0.3, 0.3), 0.05, 0.05)
        suit.beam((sx * 0.17, 0.3, 0.3), (sx * 0.15, 0.38, 0.48), 0.045, 0.045)
    rings = []
    for i in range(1, 10):
        a = math.pi * i / 10
        rings.append([(0.13 * math.sin(a) * math.cos(2 * math.pi * k / 16), 0.64 + 0.14 * math.cos(a), -0.04 + 0.14 * math.sin(a) * math.sin(2 * math.pi * k / 16)) for k in range(16)])
    rings_xz = [[(p[0], p[1], p[2]) for p in r] for r in rings]
    helmet.smooth_loft(rings_xz)
    visor.box((0.0, 0.66, 0.085), (0.09, 0.035, 0.02))
    return [suit, helmet, visor]


# ------------------------------------------------------------------------------ glTF writing

def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def glb(meshes):
    g = Glb("Lapline tools/models")
    used = []
    for m in meshes:
        if not m.indices:
            continue
        if m.material not in used:
            used.append(m.material)
        pos = b"".join(struct.pack("<3f", *p) for p in m.positions)
        nrm = b"".join(struct.pack("<3f", *n) for n in m.normals)
        lo = [min(f32(p[k]) for p in m.positions) for k in range(3)]
        hi = [max(f32(p[k]) for p in m.positions) for k in range(3)]
        a0 = g.accessor(pos, ARRAY_BUFFER, FLOAT, len(m.positions), "VEC3", lo, hi)
        g.accessor(nrm, ARRAY_BUFFER, FLOAT, len(m.normals), "VEC3")
        g.indices(m.indices, len(m.positions))
        g.mesh(m.name, [{"attributes": {"POSITION": a0, "NORMAL": a0 + 1}, "indices": a0 + 2, "material": used.index(m.material)}])

    materials = []
    strength_used = False
    for name in used:
        d = MATERIALS[name]
        mat = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": d["baseColor"], "roughnessFactor": d["roughness"], "metallicFactor": d["metallic"]}}
        if "emissive" in d:
            mat["emissiveFactor"] = d["emissive"]
            if d.get("strength", 1.0) != 1.0:
                mat["extensions"] = {"KHR_materials_emissive_strength": {"emissiveStrength": d["strength"]}}
                strength_used = True
        if d.get("blend"):
            mat["alphaMode"] = "BLEND"
        materials.append(mat)
    return g.bytes(materials, ["KHR_materials_emissive_strength"] if strength_used else ())


# -------------------------------------------------------------------------------- templates

def r4(x):
    return round(x, 4)


def bars(car):
    """The garage's three bars, 0–1, from the handling figures."""
    h, w = car["handling"], car["wheels"]
    # Pull at the road in first gear over the mass, m/s²; four driven wheels share the torque.
    pull = h["motorTorque"] * 2 / w["radius"] / h["mass"]
    clamp = lambda v: round(min(1.0, max(0.05, v)), 3)
    return clamp(h["topSpeed"] / 260), clamp((pull - 2.5) / 4.0), clamp((h["sidewaysGrip"] - 0.7) / 0.6)


def profile_component(car):
    speed, accel, grip = bars(car)
    return {"type": "CarProfile", "displayName": car["name"], "character": car["character"],
            "speedBar": speed, "accelerationBar": accel, "gripBar": grip}


# The headlights' light: a warm white spot, reaching about 45 m down the road.
HEADLIGHT = {"type": "Light", "kind": "Spot", "headlight": True, "color": "#fff1d6", "intensity": 5.0, "range": 42,
             "spotAngle": 64}
HEADLIGHT_TILT = 5  # degrees down


def car_template(car):
    w, h, cabin, profile = car["wheels"], car["handling"], car["cabin"], car["body"]["profile"]
    model = "cars/" + car["model"]
    front_axle, rear_axle = axles(car)
    z0, z1 = profile[0][0], profile[-1][0]
    top = max(p[3] for p in profile)
    half_w = max(p[1] for p in profile)
    # The wheel object is the suspension's top mount: at rest each spring carries a quarter of
    # the car, so it hangs the travel less that compression below the mount, and the tyre
    # then touches y = 0.
    sag = min(h["mass"] * 9.81 / 4 / h["spring"], h["travel"] * 0.9)
    mount_y = r4(w["radius"] + h["travel"] - sag)

    def wheel(name, x, z):
        return {
            "name": name,
            "position": [r4(x), mount_y, r4(z)],
            "components": [{
                "type": "Wheel", "radius": w["radius"], "mass": 15 if w["radius"] < 0.36 else 20,
                "suspensionDistance": h["travel"], "suspensionSpring": h["spring"], "suspensionDamper": h["damper"],
                "forwardGrip": h["forwardGrip"], "sidewaysGrip": h["sidewaysGrip"],
            }],
            "children": [{
                "name": "Tyre",
                "components": [
                    {"type": "MeshRenderer", "mesh": model + "_wheel.glb", "color": [1, 1, 1, 1]},
                    {"type": "WheelVisual", "modelRotation": [0, 0, 0]},
                ],
            }],
        }

    tx = w["track"] / 2
    cabin_top = cabin["roof"]
    belt = sample_profile(profile, (cabin["rear"] + cabin["front"]) / 2)[2]
    seat_z = r4(lerp(cabin["rear"], cabin["front"], 0.45))
    seat_y = r4(max(0.3, belt - 0.45))
    # The driver's eyes, where the hood view looks from; a car whose windscreen and roof would
    # not frame that view moves them back and down (cabin.eyeBack, cabin.eyeDown, metres).
    eye_y = r4(seat_y + 0.7 - cabin.get("eyeDown", 0))
    eye_z = r4(seat_z + 0.1 - cabin.get("eyeBack", 0))
    return {
        "name": car["name"],
        "components": [
            {"type": "RigidBody", "mass": h["mass"], "centerOfMass": h["centerOfMass"], "angularDrag": 0.6},
            {
                "type": "CarController",
                "wheelFL": "Wheels/FL", "wheelFR": "Wheels/FR", "wheelRL": "Wheels/RL", "wheelRR": "Wheels/RR",
                "driveType": h["driveType"], "maxMotorTorque": h["motorTorque"], "maxBrakeTorque": h["brakeTorque"],
                "handbrakeTorque": 4000, "reverseTorque": round(h["motorTorque"] * 0.6),
                "maxSteerAngle": h["steerLock"], "highSpeedSteerAngle": h["highSpeedSteerLock"],
                "topSpeed": h["topSpeed"], "gears": h["gears"], "shiftTime": 0.25, "antiRoll": h["antiRoll"],
                "tractionAssist": h["tractionAssist"],
            },
            {"type": "BrakeLights", "lamps": "BrakeLights"},
            {"type": "CarRecovery"},
            profile_component(car),
        ],
        "children": [
            {
                "name": "Body",
                "components": [{"type": "BoxCollider", "center": [0, r4((profile[2][2] + top) / 2 + 0.04), r4((z0 + z1) / 2)],
                                "size": [r4(half_w * 2 - 0.04), r4(top - profile[2][2] - 0.1), r4(z1 - z0 - 0.04)]}],
                "children": [
                    {"name": "Cabin",
                     "components": [{"type": "BoxCollider", "center": [0, r4((belt + cabin_top) / 2), r4((cabin["rearTop"] + cabin["frontTop"]) / 2)],
                                     "size": [r4(cabin["roofWidth"] * 2 + 0.1), r4(cabin_top - belt), r4(cabin["frontTop"] - cabin["rearTop"] + 0.3)]}]},
                    {"name": "Shell",
                     "layer": LAYER_CARS,
                     "components": [{"type": "MeshRenderer", "mesh": model + "_body.glb", "material": "carPaint00", "castShadows": True}]},
                ],
            },
            {"name": "BrakeLights", "active": False, "layer": LAYER_CARS,
             "components": [{"type": "MeshRenderer", "mesh": model + "_brakelights.glb", "castShadows": False}]},
            # One spot between the two lamps, tipped a little down onto the road ahead; it lights
            # only on a track whose settings switch headlights on.
            {"name": "Headlights", "position": [0, r4(car["lights"]["head"][1]), r4(z1 + 0.05)], "rotation": [HEADLIGHT_TILT, 0, 0],
             "components": [dict(HEADLIGHT)]},
            {"name": "Driver", "layer": LAYER_DRIVER, "position": [-0.36, seat_y, seat_z],
             "components": [{"type": "MeshRenderer", "mesh": "cars/driver.glb", "castShadows": False}]},
            {"name": "Wheels", "children": [
                wheel("FL", -tx, front_axle), wheel("FR", tx, front_axle),
                wheel("RL", -tx, rear_axle), wheel("RR", tx, rear_axle),
            ]},
            {"name": "Views", "children": [
                {"name": "Near", "position": [0, r4(top + 0.9), r4(z0 - 2.6)], "rotation": [10, 0, 0]},
                {"name": "HoodCamera", "position": [-0.36, eye_y, eye_z], "rotation": [3, 0, 0]},
                {"name": "Bumper", "position": [0, r4(profile[-1][3] * 0.8), r4(z1 + 0.1)], "rotation": [2, 0, 0]},
            ]},
        ],
    }


def showcase_template(car):
    """The car as the garage shows it: the looks only, wheels at rest, no physics. The
    carousel switches `Body` (and all below it) on and off."""
    w, h = car["wheels"], car["handling"]
    model = "cars/" + car["model"]
    front_axle, rear_axle = axles(car)
    tx = w["track"] / 2
    cabin, profile = car["cabin"], car["body"]["profile"]
    belt = sample_profile(profile, (cabin["rear"] + cabin["front"]) / 2)[2]
    wheels = [{"name": "Wheel" + n, "position": [r4(x), r4(w["radius"]), r4(z)], "layer": LAYER_CARS,
               "components": [{"type": "MeshRenderer", "mesh": model + "_wheel.glb"}]}
              for n, x, z in (("FL", -tx, front_axle), ("FR", tx, front_axle), ("RL", -tx, rear_axle), ("RR", tx, rear_axle))]
    driver = {"name": "Driver", "layer": LAYER_DRIVER,
              "position": [-0.36, r4(max(0.3, belt - 0.45)), r4(lerp(cabin["rear"], cabin["front"], 0.45))],
              "components": [{"type": "MeshRenderer", "mesh": "cars/driver.glb", "castShadows": False}]}
    return {
        "name": car["name"] + "Showcase",
        "components": [profile_component(car)],
        "children": [{
            "name": "Body", "layer": LAYER_CARS,
            "components": [{"type": "MeshRenderer", "mesh": model + "_body.glb", "material": "carPaint00", "castShadows": True}],
            "children": wheels + [driver],
        }],
    }


def ghost_template(car):
    """The ghost of a best lap in this car: its look alone, no colliders, drawn in the ghost's
    translucent material, casting no shadow; named GhostCar whichever car it is."""
    return {
        "name": "GhostCar", "layer": LAYER_CARS,
        "components": [{"type": "MeshRenderer", "mesh": "cars/" + car["model"] + "_ghost.glb", "material": "ghost", "castShadows": False}],
    }


# ------------------------------------------------------------------------------- validation

def need(cond, car, field, why):
    if not cond:
        raise DefinitionError("car '%s': %s %s" % (car.get("name", "?"), field, why))


def number(car, path, lo=-math.inf, hi=math.inf, unit=""):
    """The number at `path`, refused unless finite and within lo..hi; a `lo` of None is "above 0",
    for the sizes and forces that must be."""
    v = car
    for part in path.split("."):
        need(isinstance(v, dict) and part in v, car, path, "is missing")
        v = v[part]
    need(is_number(v), car, path, "must be a number")
    u = " " + unit if unit else ""
    if lo is None:
        need(0 < v <= hi, car, path, "must be above 0 and at most %g%s" % (hi, u))
    else:
        need(lo <= v <= hi, car, path, "must be %g to %g%s" % (lo, hi, u))
    return v


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v)


def numbers(car, path, values, count, bound, why):
    need(isinstance(values, list) and len(values) == count and all(is_number(v) and abs(v) <= bound for v in values),
         car, path, why)


# Names become file names: a plain word of at most this many letters.
MAX_NAME = 40
# Far past any car we make, far short of what the game's numbers (floats) or the model files
# could hold: (path, lowest, highest, unit); a lowest of None means "above 0".
RANGES = [
    ("wheels.radius", None, 2, "m"), ("wheels.width", None, 1.5, "m"), ("wheels.track", None, 4, "m"),
    ("wheels.wheelbase", None, 8, "m"), ("wheels.axleShift", -2, 2, "m"),
    ("handling.mass", None, 20000, "kg"), ("handling.motorTorque", None, 20000, "N m"),
    ("handling.brakeTorque", None, 50000, "N m"), ("handling.topSpeed", None, 600, "km/h"),
    ("handling.steerLock", None, 80, "degrees"), ("handling.spring", None, 1e6, "N/m"),
    ("handling.damper", None, 1e5, "N s/m"), ("handling.travel", None, 1.5, "m"),
    ("handling.forwardGrip", None, 3, ""), ("handling.sidewaysGrip", None, 3, ""),
    ("handling.antiRoll", 0, 1, ""), ("handling.tractionAssist", 0, 1, ""),
    ("body.roundness", 2, 20, ""),
]
BODY_BOUND = 10.0  # m: every coordinate of the body, the cabin and the lights


def validate(car):
    for key in ("name", "model"):
        v = car.get(key)
        need(isinstance(v, str) and v.isidentifier() and v.isascii(), car, key, "must be a plain word")
        need(len(v) <= MAX_NAME, car, key, "must be at most %d letters" % MAX_NAME)
    need(isinstance(car.get("character"), str) and car["character"], car, "character", "must say what the car is like")
    need(isinstance(car.get("wheels"), dict), car, "wheels", "are missing: a car needs four wheels")
    need(isinstance(car.get("handling"), dict), car, "handling", "is missing")
    for path, lo, hi, unit in RANGES:
        number(car, path, lo, hi, unit)
    spokes = car["wheels"].get("spokes")
    need(isinstance(spokes, int) and not isinstance(spokes, bool) and 3 <= spokes <= 12, car, "wheels.spokes", "must be 3 to 12")
    need(number(car, "handling.highSpeedSteerLock", 0, car["handling"]["steerLock"]) >= 0, car,
         "handling.highSpeedSteerLock", "must be 0 to steerLock")
    gears = car["handling"].get("gears")
    need(isinstance(gears, int) and not isinstance(gears, bool) and 1 <= gears <= 8, car, "handling.gears", "must be 1 to 8")
    need(car["handling"].get("driveType") in DRIVE_TYPES, car, "handling.driveType", "must be one of " + ", ".join(DRIVE_TYPES))
    numbers(car, "handling.centerOfMass", car["handling"].get("centerOfMass"), 3, 5, "must be three numbers, each within 5 m")
    need(isinstance(car.get("body"), dict), car, "body", "is missing")
    prof = car["body"].get("profile")
    need(isinstance(prof, list) and 2 <= len(prof) <= 64, car, "body.profile", "needs 2 to 64 rows")
    for i, row in enumerate(prof):
        numbers(car, "body.profile[%d]" % i, row, 4, BODY_BOUND,
                "must be [z, half width, bottom, top], each within %g m" % BODY_BOUND)
        need(row[1] > 0 and row[3] > row[2] >= 0, car, "body.profile[%d]" % i, "needs a width above 0 and a top above its bottom")
        need(i == 0 or row[0] > prof[i - 1][0], car, "body.profile[%d]" % i, "must lie ahead of the row before")
    bevel = car["body"].get("bevel")
    numbers(car, "body.bevel", bevel, 3, BODY_BOUND, "must be [length, side, height] in metres")
    length = prof[-1][0] - prof[0][0]
    need(0 < bevel[0] <= length / 4, car, "body.bevel", "needs a length above 0 and at most a quarter of the body's")
    need(0 <= bevel[1] < min(r[1] for r in prof) * 0.8, car, "body.bevel", "needs a side of 0 to under 0.8 of the narrowest half width")
    need(0 <= bevel[2] < min(r[3] - r[2] for r in prof) * 0.4, car, "body.bevel", "needs a height of 0 to under 0.4 of the lowest section")
    need(isinstance(car.get("cabin"), dict), car, "cabin", "is missing")
    for f in ("rear", "rearTop", "frontTop", "front", "roof", "width", "roofWidth"):
        number(car, "cabin." + f, -BODY_BOUND, BODY_BOUND, "m")
    c = car["cabin"]
    need(c["rear"] <= c["rearTop"] < c["frontTop"] <= c["front"], car, "cabin", "needs rear <= rearTop < frontTop <= front")
    need(c["width"] > 0 and c["roofWidth"] > 0, car, "cabin.width", "must be above 0")
    for f in ("eyeBack", "eyeDown"):
        if f in c:
            need(0 <= number(car, "cabin." + f) <= 0.5, car, "cabin." + f, "must be 0 to 0.5")
    w = car["wheels"]
    front_axle, rear_axle = axles(car)
    need(prof[0][0] < rear_axle - w["radius"] and front_axle + w["radius"] < prof[-1][0], car, "wheels.wheelbase",
         "puts a wheel outside the body")
    lights = car.get("lights", {})
    need(isinstance(lights, dict), car, "lights", "must hold head and tail")
    for kind in ("head", "tail"):
        v = lights.get(kind)
        numbers(car, "lights." + kind, v, 4, BODY_BOUND, "must be four numbers above 0, each at most %g m" % BODY_BOUND)
        need(all(x > 0 for x in v), car, "lights." + kind, "must be four numbers above 0, each at most %g m" % BODY_BOUND)
    extras = car.get("extras")
    need(isinstance(extras, dict) and all(isinstance(v, bool) for v in extras.values()), car, "extras",
         "must be an object of true or false")


# -------------------------------------------------------------------------------------- main

def outputs(definitions):
    files = {}
    names, models = set(), set()
    # Every car is checked before any file is made, so a bad last car leaves nothing half made.
    for car in definitions["cars"]:
        validate(car)
        need(car["name"] not in names, car, "name", "is used by another car")
        # Two cars of one model would write each other's model files.
        need(car["model"] not in models, car, "model", "is used by another car")
        names.add(car["name"])
        models.add(car["model"])
    for car in definitions["cars"]:
        base = os.path.join("assets", "models", "cars", car["model"])
        files[base + "_body.glb"] = glb(build_body(car))
        files[base + "_wheel.glb"] = glb(build_wheel(car))
        files[base + "_brakelights.glb"] = glb(build_brake_lights(car))
        files[base + "_ghost.glb"] = glb(build_ghost(car))
        tmpl = json.dumps(car_template(car), indent=1) + "\n"
        files[os.path.join("assets", "templates", "cars", car["name"] + ".template.json")] = tmpl.encode()
        ghost = json.dumps(ghost_template(car), indent=1) + "\n"
        files[os.path.join("assets", "templates", "cars", car["name"] + "Ghost.template.json")] = ghost.encode()
        show = json.dumps(showcase_template(car), indent=1) + "\n"
        files[os.path.join("assets", "templates", "cars", car["name"] + "Showcase.template.json")] = show.encode()
    files[os.path.join("assets", "models", "cars", "driver.glb")] = glb(build_driver())
    return files


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare with the committed files instead of writing them")
    ap.add_argument("--definitions", default=DEFINITIONS, help="the car definitions (JSON)")
    ap.add_argument("--out", default=ROOT, help="the folder that holds assets/")
    args = ap.parse_args(argv)
    try:
        with open(args.definitions, encoding="utf-8") as f:
            definitions = json.load(f)
    except (OSError, ValueError) as e:
        print("make_car_models: cannot read %s: %s" % (args.definitions, e), file=sys.stderr)
        return 2
    try:
        if not isinstance(definitions, dict) or not isinstance(definitions.get("cars"), list) or not definitions["cars"]:
            raise DefinitionError("%s needs a non-empty list \"cars\"" % args.definitions)
        for car in definitions["cars"]:
            if not isinstance(car, dict):
                raise DefinitionError("every entry of \"cars\" must be an object")
        files = outputs(definitions)
    except DefinitionError as e:
        print("make_car_models: %s" % e, file=sys.stderr)
        return 2
    stale = []
    for rel, data in sorted(files.items()):
        path = os.path.join(args.out, rel)
        try:
            with open(path, "rb") as f:
                same = f.read() == data
        except OSError:
            same = False
        if same:
            continue
        if args.check:
            stale.append(rel)
            continue
        try:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
        except OSError as e:
            print("make_car_models: cannot write %s: %s" % (path, e), file=sys.stderr)
            return 1
        print("wrote %s" % rel)
    if stale:
        print("make_car_models: these files differ from what tools/models/make_car_models.py writes "
              "(edit tools/models/cars.json and run it): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
