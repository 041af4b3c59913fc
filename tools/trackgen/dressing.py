"""What gives a track its life beside the road: groves of trees, fences, signs, the grandstand
with its crowd, city buildings with storeys, windows and roofs, and the street lamps (with the
lights that the night track's lamps shine with).

Everything here is placed after the track's other scenery and from a random stream of its own,
so adding it leaves every earlier item where it stood. None of it gets a collider on the road
or its run-off: what the cars can reach stays as it was.
"""
import math
import random

from geometry import SAMPLE_STEP
from meshes import ChunkedModel
from world import colour, scale

# Metres ahead of a chase camera that its view of the road must stay clear to: a tree on the
# inside of a bend stands between the camera and the road beyond it.
SIGHT_AHEAD = (12.0, 24.0, 36.0, 50.0)
CROWD_COLOURS = ((0.75, 0.1, 0.08), (0.1, 0.25, 0.7), (0.9, 0.75, 0.1), (0.85, 0.85, 0.82), (0.1, 0.45, 0.15),
                 (0.55, 0.1, 0.45), (0.9, 0.4, 0.05), (0.12, 0.12, 0.14))
SKIN = ((0.85, 0.62, 0.48), (0.6, 0.4, 0.28), (0.35, 0.22, 0.15), (0.92, 0.75, 0.6))
ADVERT_COLOURS = (((0.8, 0.05, 0.05), (0.95, 0.95, 0.92)), ((0.05, 0.2, 0.65), (0.98, 0.8, 0.05)),
                  ((0.05, 0.45, 0.15), (0.95, 0.95, 0.92)), ((0.1, 0.1, 0.12), (0.95, 0.5, 0.05)))
STAND_FORMS = ("tiered", "terrace", "covered")
STAND_ROOFS = ("flat", "slanted", "none")
TREE_KINDS = ("broadleaf", "pine", "snowpine", "palm", "cactus")
TREE_SIZES = {"broadleaf": 4.0, "pine": 3.0, "snowpine": 3.0, "cactus": 1.6, "palm": 3.0}
TREE_TOPS = {"broadleaf": (6.5, 3.6), "pine": (7.0, 2.4), "snowpine": (7.0, 2.4), "palm": (7.5, 2.6), "cactus": (3.4, 1.0)}


class Dressing:
    KINDS = ("grove", "fence", "sign", "lamp")

    def __init__(self, builder):
        self.b = builder
        self.w = builder.w
        self.t = builder.t
        self.rng = random.Random(self.t.get("seed", 1) * 7919 + 17)
        # Crowds and small props: drawn only at full scenery detail (see the scene's SceneryDetail).
        self.w.detail = ChunkedModel()
        self.items = []   # (kind, ...) placed by place(), built by build()
        self.lamps = []   # (x, y, z) of each lamp's light
        stand = self.t.get("grandstand", {})
        self.stand = {"form": stand.get("form", "tiered"), "roof": stand.get("roof", "flat"),
                      "length": float(stand.get("length", 30)), "tiers": int(stand.get("tiers", 5)),
                      "crowd": float(stand.get("crowd", 0.0))}
        kinds = self.t.get("scenery", {})
        trees = [k for k in TREE_KINDS if k in kinds]
        self.grove_kind = max(trees, key=lambda k: kinds[k]) if trees else None

    # ------------------------------------------------------------------ placement
    def hides_road(self, x, z, r):
        """Whether something of radius r at (x, z) stands between a camera over the road and the
        road it looks along."""
        S, m = self.b.samples, len(self.b.samples)
        for k in self.w.grid.within(x, z, 60.0):
            a = S[k]
            for ahead in SIGHT_AHEAD:
                e = S[(k + int(ahead / SAMPLE_STEP)) % m]
                dx, dz = e.x - a.x, e.z - a.z
                L2 = dx * dx + dz * dz
                if L2 < 1e-6:
                    continue
                t = max(0.0, min(1.0, ((x - a.x) * dx + (z - a.z) * dz) / L2))
                px, pz = a.x + dx * t, a.z + dz * t
                if (x - px) ** 2 + (z - pz) ** 2 < (r + 1.0) ** 2:
                    return True
        return False

    def clearance(self):
        """Metres beyond the road's edge that stay clear: the run-off, and past the barriers."""
        off = self.b.barrier_offset()
        near = self.w.runoff + 3.0
        return max(near, off + 2.5) if off < 1e8 else near

    def spot_ok(self, x, z, r):
        b, w = self.b, self.w
        ok, d, _ = b.clear_of_road(x, z, self.clearance() + r * 0.5)
        if not ok or not b.free(x, z, r) or self.hides_road(x, z, r):
            return False, d
        if w.water is not None and w.height(x, z) < w.water + 0.6:
            return False, d
        return True, d

    def place(self):
        kinds = self.t.get("scenery", {})
        length, m = self.b.length, len(self.b.samples)
        if self.grove_kind:
            for _ in range(int(float(kinds.get("grove", 0)) * length / 100.0)):
                self.place_grove(self.rng.randrange(m), self.rng.choice((-1, 1)))
        for _ in range(int(float(kinds.get("fence", 0)) * length / 100.0)):
            self.place_fence(self.rng.randrange(m), self.rng.choice((-1, 1)))
        for _ in range(int(float(kinds.get("sign", 0)) * length / 100.0)):
            self.place_sign()
        if float(kinds.get("lamp", 0)) > 0:
            self.place_lamps(100.0 / float(kinds["lamp"]))

    def place_lamps(self, spacing):
        """Street lamps every `spacing` metres along the lap, on either side in turn, just behind
        the barriers (or the run-off); a spot that is taken is skipped."""
        b, S, m = self.b, self.b.samples, len(self.b.samples)
        off = b.barrier_offset()
        off = off + 0.8 if off < 1e8 else self.w.runoff + 1.2
        for n in range(int(b.length / spacing)):
            i = int(n * spacing / SAMPLE_STEP) % m
            s, side = S[i], (1 if n % 2 else -1)
            u = side * (s.w / 2 + off)
            x, z = s.x + s.rx * u, s.z + s.rz * u
            ok, _, _ = b.clear_of_road(x, z, off - 0.6)
            if not ok or not b.free(x, z, 0.64):
                continue
            self.items.append(("lamp", x, z))
            self.w.items.append((x, z, 0.64))

    def place_grove(self, i, side):
        """A group of the track's main tree kind a little off the road, a rock or two among them."""
        w, rng, s = self.w, self.rng, self.b.samples[i]
        kind = self.grove_kind
        r = TREE_SIZES[kind]
        u = side * (s.w / 2 + self.clearance() + r * 0.6 + 1.0 + min(rng.expovariate(1 / 8.0), 30.0))
        cx, cz = s.x + s.rx * u, s.z + s.rz * u
        for n in range(3 + rng.randrange(5)):
            a, dist = rng.random() * 2 * math.pi, (0.0 if n == 0 else 3.0 + rng.random() * 6.0)
            x, z = cx + math.cos(a) * dist, cz + math.sin(a) * dist
            sz = 0.7 + rng.random() * 0.55
            ok, d = self.spot_ok(x, z, r * 0.6 * sz)
            if not ok:
                continue
            yaw = rng.random() * 2 * math.pi
            self.items.append(("tree", kind, x, z, yaw, sz, d))
            w.items.append((x, z, r * 0.6 * sz))
            top, radius = TREE_TOPS[kind]
            w.add_occluder(x, w.height(x, z) + top * sz, z, radius * sz)
        for _ in range(rng.randrange(3)):
            a = rng.random() * 2 * math.pi
            x, z = cx + math.cos(a) * 7.0, cz + math.sin(a) * 7.0
            sz = 0.35 + rng.random() * 0.3
            ok, d = self.spot_ok(x, z, 1.8 * sz)
            if ok:
                self.items.append(("tree", "rock", x, z, rng.random() * 6.28, sz, d))
                w.items.append((x, z, 1.8 * sz))

    def place_fence(self, i, side):
        """A run of post-and-rail fence along a straight, beyond the barriers or the run-off."""
        S, m = self.b.samples, len(self.b.samples)
        run = int((24 + self.rng.random() * 30) / SAMPLE_STEP)
        if any(abs(S[(i + n) % m].k) > 1 / 150 for n in range(run)):
            return
        off = self.clearance() - 0.5
        posts = []
        for n in range(0, run + 1, 2):
            s = S[(i + n) % m]
            u = side * (s.w / 2 + off)
            x, z = s.x + s.rx * u, s.z + s.rz * u
            ok, _, _ = self.b.clear_of_road(x, z, off - 1.0)
            if not ok or not self.b.free(x, z, 0.3):
                break
            posts.append((x, z))
        if len(posts) >= 4:
            self.items.append(("fence", posts))
            for x, z in posts:
                self.w.items.append((x, z, 0.3))

    def place_sign(self):
        """A chevron board on the outside of a bend, facing the cars coming to it; on a track
        without bends, an advert board along a straight."""
        S, m, rng = self.b.samples, len(self.b.samples), self.rng
        for _ in range(12):
            i = rng.randrange(m)
            s = S[i]
            bend = abs(s.k) > 1 / 90
            if not bend and rng.random() < 0.6:
                continue
            side = (-1 if s.k > 0 else 1) if bend else rng.choice((-1, 1))
            u = side * (s.w / 2 + self.clearance() + 0.5)
            x, z = s.x + s.rx * u, s.z + s.rz * u
            ok, _, _ = self.b.clear_of_road(x, z, self.clearance())
            if not ok or not self.b.free(x, z, 2.0):
                continue
            # Facing the cars a few seconds before it.
            back = S[(i - int(40 / SAMPLE_STEP)) % m]
            yaw = math.atan2(back.x - x, back.z - z)
            self.items.append(("chevron" if bend else "advert", x, z, yaw if bend else math.atan2(s.fx, s.fz), side,
                               s.k, rng.randrange(len(ADVERT_COLOURS))))
            self.w.items.append((x, z, 2.0))
            return

    # ------------------------------------------------------------------ meshes
    def build(self):
        w = self.w
        # The track's own stream stays where the earlier scenery left it.
        own, w.rng = w.rng, self.rng
        try:
            for item in self.items:
                kind = item[0]
                if kind == "tree":
                    self.b.scenery_item(*item[1:])
                elif kind == "fence":
                    self.fence(item[1])
                elif kind in ("chevron", "advert"):
                    self.sign(*item)
                elif kind == "lamp":
                    _, x, z = item
                    y = w.height(x, z) - 0.1
                    self.lamp(x, y, z)
                    self.b.trunk(x, y, z, 0.4, True)
        finally:
            w.rng = own

    def fence(self, posts):
        w, b = self.w, self.b
        col = b.c["fence"]
        with w.into(w.near):
            prev = None
            for x, z in posts:
                y = b.ground_height(x, z) - 0.1
                w.box("trackBark", x, y, z, 0.16, 1.25, 0.16, 0.0, col + (1,), solid=False)
                if prev:
                    px, py, pz = prev
                    for h in (0.55, 1.05):
                        a, bb = (px, py + h, pz), (x, y + h, z)
                        a2, b2 = (px, py + h + 0.14, pz), (x, y + h + 0.14, z)
                        w.quad("trackBark", a, bb, b2, a2, col, hint=None)
                        w.quad("trackBark", a2, b2, bb, a, scale(col, 0.85))
                prev = (x, y, z)

    def sign(self, kind, x, z, yaw, side, k, colours):
        w, b = self.w, self.b
        y = b.ground_height(x, z) - 0.1
        cs, sn = math.cos(yaw), math.sin(yaw)
        wide, high, lift = (2.6, 1.1, 0.7) if kind == "chevron" else (6.0, 1.2, 0.3)

        def at(u, v, f=0.0):  # u across the face, v up, f out of it (toward the cars)
            return (x + u * cs + f * sn, y + v, z - u * sn + f * cs)
        with w.into(w.near):
            for u in (-wide / 2 + 0.25, wide / 2 - 0.25):
                px, _, pz = at(u, 0)
                w.box("trackMetal", px, y, pz, 0.12, lift + high, 0.12, yaw, (0.4, 0.4, 0.42, 1), solid=False)
            back = (0.3, 0.3, 0.32)
            w.quad("trackMetal", at(wide / 2, lift, -0.04), at(-wide / 2, lift, -0.04), at(-wide / 2, lift + high, -0.04),
                   at(wide / 2, lift + high, -0.04), back, hint=(-sn, 0, -cs))
            if kind == "chevron":
                w.quad("trackPaint", at(-wide / 2, lift, 0.02), at(wide / 2, lift, 0.02), at(wide / 2, lift + high, 0.02),
                       at(-wide / 2, lift + high, 0.02), (0.95, 0.95, 0.92), hint=(sn, 0, cs), bake=False)
                # Arrows pointing the way the road turns, as the cars see it.
                turn = 1 if k > 0 else -1
                for n in range(3):
                    u0 = (-0.8 + n * 0.62) * turn
                    tip, tail = u0 + 0.38 * turn, u0
                    for v0, v1 in ((0.12, 0.55), (0.98, 0.55)):
                        w.quad("trackPaint", at(tail, lift + v0, 0.04), at(tail + 0.2 * turn, lift + v0, 0.04),
                               at(tip + 0.2 * turn, lift + v1, 0.04), at(tip, lift + v1, 0.04), (0.8, 0.06, 0.05),
                               hint=(sn, 0, cs), bake=False)
            else:
                face, stripe = ADVERT_COLOURS[colours]
                # An advert faces the road: its front toward the centreline.
                n = (-side * cs, 0, side * sn)
                w.quad("trackPaint", at(-wide / 2, lift, 0.02 * -side), at(wide / 2, lift, 0.02 * -side),
                       at(wide / 2, lift + high, 0.02 * -side), at(-wide / 2, lift + high, 0.02 * -side), face, hint=n)
                w.quad("trackPaint", at(-wide / 2 + 0.5, lift + 0.4, 0.04 * -side), at(wide / 2 - 0.5, lift + 0.4, 0.04 * -side),
                       at(wide / 2 - 0.5, lift + 0.8, 0.04 * -side), at(-wide / 2 + 0.5, lift + 0.8, 0.04 * -side), stripe,
                       hint=n)

    # ------------------------------------------------------------------ the grandstand
    def grandstand(self, x, z, yaw, side, s):
        """Tiers rising away from the road, in the track's own form, roof and size, with its crowd."""
        w, c, st = self.w, self.b.c, self.stand
        y = w.height(x, z)
        form, length, tiers = st["form"], st["length"], st["tiers"]
        step, rise = (1.6, 1.0) if form != "terrace" else (1.3, 0.55)
        depth = tiers * step
        stand, dark = c["stand"] + (1,), scale(c["stand"], 0.8)

        def at(along, back):
            return x + s.fx * along + s.rx * side * back, z + s.fz * along + s.rz * side * back
        for tier in range(tiers):
            tx, tz = at(0, tier * step - depth / 2 + step / 2)
            w.box("trackConcrete", tx, y, tz, step, 1.0 + tier * rise, length, yaw, stand if tier % 2 else dark, solid=False)
        top = 1.0 + (tiers - 1) * rise
        if form in ("terrace", "covered"):
            # A back wall behind the top step.
            bx, bz = at(0, depth / 2 + 0.2)
            w.box("trackConcrete", bx, y, bz, 0.4, top + (1.4 if form == "terrace" else 0.6), length + 0.4, yaw,
                  scale(c["stand"], 0.65), solid=False)
        roof = st["roof"]
        height = top + {"tiered": 2.6, "terrace": 3.2, "covered": 4.2}[form]
        if roof != "none":
            posts = (-length / 2 + 0.5, 0.0, length / 2 - 0.5) if length > 36 else (-length / 2 + 0.5, length / 2 - 0.5)
            for along in posts:
                for back in ((-depth / 2 + 0.4, depth / 2 - 0.4) if form != "covered" else (depth / 2 + 0.4,)):
                    px, pz = at(along, back)
                    w.box("trackMetal", px, y, pz, 0.3, height, 0.3, yaw, (0.5, 0.5, 0.52, 1), solid=False)
            if roof == "flat":
                rx, rz = at(0, 0)
                w.box("trackBuilding", rx, y + height, rz, depth + 1.0, 0.4, length + 1.0, yaw, c["roof"] + (1,), solid=False)
            else:
                # A roof sloping down toward the road, reaching out over the front tiers.
                lo, hi = height - 1.6, height + 0.4
                f0, f1 = -depth / 2 - 2.5, depth / 2 + 0.6
                pts = []
                for along in (-length / 2 - 0.5, length / 2 + 0.5):
                    for back, hy in ((f0, lo), (f1, hi)):
                        px, pz = at(along, back)
                        pts.append((px, y + hy, pz))
                a, b_, cc, d = pts[0], pts[1], pts[3], pts[2]
                w.quad("trackBuilding", a, b_, cc, d, c["roof"], hint=(0, 1, 0))
                w.quad("trackBuilding", d, cc, b_, a, scale(c["roof"], 0.55), hint=(0, -1, 0), bake=False)
        self.crowd(x, y, z, yaw, s, side, at, tiers, step, rise, depth, length)
        collide_h = max(8.0, height + 0.4) if roof != "none" else top + 1.5
        w.solid.append(((x, y + collide_h / 2, z), (depth + 1.0, collide_h, length + 1.0), math.degrees(yaw)))

    def crowd(self, x, y, z, yaw, s, side, at, tiers, step, rise, depth, length):
        """Spectators on every tier, seated toward the road, some standing."""
        w, rng = self.w, random.Random(int(x * 10) * 31 + int(z * 10))
        density = self.stand["crowd"]
        if density <= 0:
            return
        with w.into(w.detail):
            for tier in range(tiers):
                back = tier * step - depth / 2 + step / 2
                ty = y + 1.0 + tier * rise
                along = -length / 2 + 0.6
                while along < length / 2 - 0.6:
                    if rng.random() < density:
                        px, pz = at(along, back + 0.1)
                        hgt = 0.55 + (0.35 if rng.random() < 0.2 else 0.0)
                        shirt = CROWD_COLOURS[rng.randrange(len(CROWD_COLOURS))]
                        w.box("trackBuilding", px, ty, pz, 0.36, hgt, 0.42, yaw, shirt + (1,), solid=False)
                        w.box("trackBuilding", px, ty + hgt, pz, 0.22, 0.24, 0.22, yaw, SKIN[rng.randrange(len(SKIN))] + (1,),
                              solid=False)
                    along += 0.62 + rng.random() * 0.2

    # ------------------------------------------------------------------ city buildings
    def building(self, x, y, z, yaw, sz, solid):
        """A city block: storeys with a ledge between them, windows on every face (some lit),
        shop fronts on the ground floor, and a flat roof with a parapet or a pitched one. Its
        height comes from the track's stream as the collider's always has."""
        w, c = self.w, self.b.c
        hgt = (6 + 10 * w.rng.random()) * sz
        wid, dep = 10 * sz, 9 * sz
        if solid:
            w.solid.append(((x, y + hgt / 2, z), (wid, hgt, dep), math.degrees(yaw)))
        rng = random.Random(int(x * 100) * 7919 + int(z * 100))
        storey = 3.2
        floors = max(2, int(hgt / storey))
        wall = tuple(min(1.0, c["building"][q] * (0.7 + 0.45 * rng.random())) for q in range(3))
        pitched = floors <= 3 and rng.random() < 0.5
        body = floors * storey
        w.box("trackBuilding", x, y, z, wid, body, dep, yaw, wall + (1,), top_col=c["roof"] + (1,), solid=False)
        cs, sn = math.cos(yaw), math.sin(yaw)

        def pt(u, v, f):  # u along the long face, v height, f out along the short axis
            return (x + u * cs + f * sn, y + v, z - u * sn + f * cs)
        faces = []  # (half length along, normal offset, axis): the four walls
        for face in (-1, 1):
            faces.append(("long", face))
            faces.append(("short", face))

        def face_quad(kind, face, u0, u1, v0, v1, out, mat, col, bake=True):
            if kind == "long":
                f = face * (dep / 2 + out)
                a, b_, cc, d = pt(u0, v0, f), pt(u1, v0, f), pt(u1, v1, f), pt(u0, v1, f)
                n = (sn * face, 0, cs * face)
            else:
                u = face * (wid / 2 + out)
                a, b_, cc, d = pt(u, v0, u0), pt(u, v0, u1), pt(u, v1, u1), pt(u, v1, u0)
                n = (cs * face, 0, -sn * face)
            w.quad(mat, a, b_, cc, d, col, hint=n, bake=bake)
        ledge = scale(wall, 0.72)
        lit = c["window"]
        dark = (0.08, 0.1, 0.14)
        with w.into(w.near):
            for kind, face in faces:
                span = wid if kind == "long" else dep
                count = max(2, int(span / 2.6))
                pitch = span / count
                for floor in range(floors):
                    v0 = floor * storey
                    if floor > 0:
                        face_quad(kind, face, -span / 2, span / 2, v0 - 0.12, v0 + 0.12, 0.06, "trackBuilding", ledge)
                    for n in range(count):
                        u0 = -span / 2 + n * pitch + pitch * 0.22
                        u1 = u0 + pitch * 0.56
                        if floor == 0 and kind == "long":
                            # Shop fronts: wide panes, lit as the street is.
                            face_quad(kind, face, u0 - pitch * 0.12, u1 + pitch * 0.12, 0.3, 2.5, 0.05, "trackWindow", lit, bake=False)
                        elif rng.random() < 0.45:
                            face_quad(kind, face, u0, u1, v0 + 0.9, v0 + 2.4, 0.05, "trackWindow", lit, bake=False)
                        else:
                            face_quad(kind, face, u0, u1, v0 + 0.9, v0 + 2.4, 0.05, "trackGlass", dark, bake=False)
        with w.into(w.far):
            # Beyond the near distance, a lit band a storey stands in for its windows.
            for kind, face in faces:
                span = wid if kind == "long" else dep
                for floor in range(1, floors):
                    face_quad(kind, face, -span / 2 + 1, span / 2 - 1, floor * storey + 0.9, floor * storey + 2.1, 0.05,
                              "trackWindow", scale(lit, 0.6), bake=False)
        roof = c["roof"] + (1,)
        if pitched:
            ridge = min(dep, wid) * 0.35
            e0, e1 = pt(-wid / 2 - 0.3, body, -dep / 2 - 0.4), pt(wid / 2 + 0.3, body, -dep / 2 - 0.4)
            e2, e3 = pt(wid / 2 + 0.3, body, dep / 2 + 0.4), pt(-wid / 2 - 0.3, body, dep / 2 + 0.4)
            r0, r1 = pt(-wid / 2 - 0.3, body + ridge, 0), pt(wid / 2 + 0.3, body + ridge, 0)
            w.quad("trackBuilding", e0, e1, r1, r0, roof, hint=(-sn, 1, -cs))
            w.quad("trackBuilding", e2, e3, r0, r1, roof, hint=(sn, 1, cs))
            for end in (-1, 1):
                u = end * (wid / 2)
                w.tri("trackBuilding", pt(u, body, -dep / 2), pt(u, body, dep / 2), pt(u, body + ridge, 0), wall + (1,),
                      hint=(cs * end, 0, -sn * end))
        else:
            # A parapet round a flat roof, a plant room on it.
            for kind, face in faces:
                span = wid if kind == "long" else dep
                face_quad(kind, face, -span / 2, span / 2, body, body + 0.7, 0.0, "trackBuilding", scale(wall, 0.9))
            w.box("trackBuilding", x, y + body, z, wid - 0.6, 0.55, dep - 0.6, yaw, scale(c["roof"], 0.8), solid=False)
            px = x + (rng.random() - 0.5) * wid * 0.4
            pz = z + (rng.random() - 0.5) * dep * 0.4
            w.box("trackConcrete", px, y + body, pz, 2.6, 2.0, 2.2, yaw, scale(wall, 0.75), solid=False)

    # ------------------------------------------------------------------ street lamps
    def lamp(self, x, y, z):
        """A post with an arm over the road's edge and a lamp at its end; the light's place is kept."""
        w, c, b = self.w, self.b.c, self.b
        d, k = w.grid.nearest(x, z, 60.0)
        if k >= 0:
            s = b.samples[k]
            dx, dz = s.x - x, s.z - z
            n = math.hypot(dx, dz) or 1.0
            dx, dz = dx / n, dz / n
        else:
            dx, dz = 0.0, 0.0
        arm = 2.2
        w.prism("trackMetal", x, y, z, 0.12, 0.1, 7.0, 5, (0.35, 0.36, 0.38))
        hx, hz = x + dx * arm, z + dz * arm
        w.box("trackMetal", (x + hx) / 2, y + 6.85, (z + hz) / 2, 0.1, 0.12, arm + 0.1, math.atan2(dx, dz),
              (0.35, 0.36, 0.38, 1), solid=False)
        w.box("trackLamp", hx, y + 6.6, hz, 0.55, 0.25, 0.9, math.atan2(dx, dz), c["lamp"] + (1,), solid=False)
        self.lamps.append((hx, y + 6.4, hz))
