"""Builds a track's road, terrain, barriers and scenery into a World, and the collider meshes."""
import math

from geometry import SAMPLE_STEP, TrackError, arc_gap, smoothstep, lerp
from world import World, colour, scale
from meshes import Prim, ChunkedModel, normalize
from dressing import Dressing


FINE_REACH = 100.0    # m from the centreline: ground in single cells
COARSE_REACH = 220.0  # m: beyond, ground in 4 x 4 cells
NEAR_DISTANCE = 220.0 # m: small scenery in full this close to the camera, low-poly beyond


def rows(samples):
    """Sample indices where the road gets a row of vertices: closer in the corners."""
    out, i, m = [], 0, len(samples)
    while i < m:
        out.append(i)
        k = abs(samples[i].k)
        i += 1 if k > 1 / 60 else (2 if k > 1 / 400 else 3)
    return out


def surface_normal(s, nxt):
    g = (nxt.y - s.y) / SAMPLE_STEP
    return normalize((-s.roll * s.rx - g * s.fx, 1.0, -s.roll * s.rz - g * s.fz))


class TrackBuilder:
    def __init__(self, track, samples, length, mood):
        self.t = track
        self.samples = samples
        self.length = length
        self.mood = mood
        self.w = World(track, samples, length, mood)
        self.colliders = {"road": ([], []), "verge": ([], []), "terrain": ([], []), "barriers": ([], [])}
        name = track["name"]
        pal = track.get("palette", {})
        need = ["asphalt", "line", "kerbA", "kerbB", "ground", "groundAlt", "verge", "foliage", "bark",
                "rock", "barrier", "building", "roof"]
        self.c = {}
        for key in need:
            if key not in pal:
                raise TrackError("%s: 'palette.%s' is missing" % (name, key))
            self.c[key] = colour(pal[key], track, "palette." + key)
        for key in ("sand", "water", "stand", "lamp", "window"):
            self.c[key] = colour(pal[key], track, "palette." + key) if key in pal else self.c["ground"]
        self.c["fence"] = colour(pal["fence"], track, "palette.fence") if "fence" in pal else (0.55, 0.5, 0.42)
        self.exterior = -1 if sum(s.k for s in samples) > 0 else 1  # right turns: outside is left
        self.dressing = Dressing(self)

    # ------------------------------------------------------------------ scenery placement
    def clear_of_road(self, x, z, extra):
        d, k = self.w.grid.nearest(x, z, 140.0)
        if k < 0:
            return True, d, k
        s = self.samples[k]
        return d > s.w / 2 + extra, d, k

    def free(self, x, z, r):
        for (ix, iz, ir) in self.w.items:
            if (ix - x) ** 2 + (iz - z) ** 2 < (ir + r) ** 2:
                return False
        return self.w.x0 + 15 < x < self.w.x1 - 15 and self.w.z0 + 15 < z < self.w.z1 - 15

    def place_items(self):
        """Chooses every scenery item's spot (before any baked surface, so their shadows land)."""
        t, w, rng = self.t, self.w, self.w.rng
        self.placed = []
        m = len(self.samples)
        barrier_off = self.barrier_offset()
        near = self.w.runoff + 3.0
        # Grandstands on the outside of the start straight, the gantry over the line.
        stand = self.dressing.stand
        for k in range(int(t.get("grandstands", 1))):
            s = self.samples[int((70 + k * (stand["length"] + 12)) / SAMPLE_STEP) % m]
            side = self.exterior
            half_depth = stand["tiers"] * (1.6 if stand["form"] != "terrace" else 1.3) / 2
            u = side * (s.w / 2 + (barrier_off + 4 if barrier_off < 1e8 else max(self.w.runoff, 9.0)) + half_depth + 1.5)
            x, z = s.x + s.rx * u, s.z + s.rz * u
            self.placed.append(("stand", x, z, math.atan2(s.fx, s.fz), side, s))
            w.items.append((x, z, max(20.0, stand["length"] * 0.66)))
        s0 = self.samples[0]
        for side in (-1, 1):
            u = side * (s0.w / 2 + 2.5)
            w.items.append((s0.x + s0.rx * u, s0.z + s0.rz * u, 3.0))
        kinds = t.get("scenery", {})
        sizes = {"broadleaf": 4.0, "pine": 3.0, "snowpine": 3.0, "cactus": 1.6, "palm": 3.0, "rock": 3.0,
                 "bush": 1.6, "building": 11.0}
        for kind in sorted(kinds):
            if kind in Dressing.KINDS:
                continue  # placed after every other item, from a random stream of their own
            if kind not in sizes:
                raise TrackError("%s: 'scenery.%s' is not a scenery kind (%s)" % (t["name"], kind, ", ".join(sorted(sizes))))
            per100 = float(kinds[kind])
            count = int(per100 * self.length / 100.0)
            r = sizes[kind]
            tries = 0
            placed = 0
            while placed < count and tries < count * 12:
                tries += 1
                i = rng.randrange(m)
                side = rng.choice((-1, 1))
                s = self.samples[i]
                lo = s.w / 2 + (max(near, barrier_off + 2.5) if barrier_off < 1e8 else near) + r
                u = side * (lo + min(rng.expovariate(1 / 30.0), 120.0))
                x, z = s.x + s.rx * u, s.z + s.rz * u
                ok, d, _ = self.clear_of_road(x, z, near + r * 0.5)
                if not ok or not self.free(x, z, r * 0.8):
                    continue
                y = w.height(x, z)
                if w.water is not None and y < w.water + 0.6:
                    continue
                yaw = rng.random() * 2 * math.pi
                sz = 0.75 + rng.random() * 0.5
                if kind == "building":
                    yaw = math.atan2(s.fx, s.fz)
                self.placed.append((kind, x, z, yaw, sz, d))
                w.items.append((x, z, r * 0.8))
                placed += 1
                if kind in ("broadleaf", "pine", "snowpine", "palm"):
                    top = {"broadleaf": 6.5, "pine": 7.0, "snowpine": 7.0, "palm": 7.5}[kind] * sz
                    w.add_occluder(x, y + top, z, {"broadleaf": 3.6, "pine": 2.4, "snowpine": 2.4, "palm": 2.6}[kind] * sz)
                elif kind == "building":
                    w.add_occluder(x, y + 9 * sz, z, 7.0 * sz)
                elif kind == "rock":
                    w.add_occluder(x, y + 1.2 * sz, z, 1.6 * sz)
        for item in self.placed:
            if item[0] == "stand":
                _, x, z, yaw, side, s = item
                w.add_occluder(x, w.height(x, z) + 8, z, 8.0)
        self.dressing.place()

    def barrier_offset(self):
        b = self.t.get("barriers", {"kind": "none"})
        return float(b.get("offset", 6)) if b.get("kind", "none") != "none" else 1e9

    # ------------------------------------------------------------------ road
    def build_road(self):
        w, S, c = self.w, self.samples, self.c
        rr = rows(S)
        m = len(S)
        road_v, road_t = self.colliders["road"]
        verge_v, verge_t = self.colliders["verge"]
        for n, i in enumerate(rr):
            j = rr[(n + 1) % len(rr)]
            a, b = S[i], S[j]
            nrm = surface_normal(a, S[(i + 1) % m])
            h0, h1 = a.w / 2, b.w / 2
            # Asphalt with edge lines and a dashed centre line, a hair of tone noise.
            cuts = [(-1.0, "line"), (-1.0 + 0.3 / h0, "asphalt"), (-0.12 / h0, "centre"), (0.12 / h0, "asphalt"),
                    (1.0 - 0.3 / h0, "line"), (1.0, None)]
            for k in range(len(cuts) - 1):
                f0, kind = cuts[k]
                f1 = cuts[k + 1][0]
                if kind == "centre":
                    kind = "line" if int(a.s / 6.0) % 2 == 0 and a.w >= 9 else "asphalt"
                col = c["line"] if kind == "line" else c["asphalt"]
                tone = 0.94 + 0.06 * w.noise.value(a.x / 7.0, a.z / 7.0)
                p0, p1 = a.lateral(f0 * h0), b.lateral(f0 * h1)
                p2, p3 = b.lateral(f1 * h1), a.lateral(f1 * h0)
                v0, v1 = a.s / 8.0, (b.s if j > i else self.length) / 8.0
                w.quad("trackPaint" if kind == "line" else "trackAsphalt", p0, p1, p2, p3,
                       scale(col, tone) if kind != "line" else col, hint=nrm,
                       uvs=((f0 * 0.5 + 0.5, v0), (f0 * 0.5 + 0.5, v1), (f1 * 0.5 + 0.5, v1), (f1 * 0.5 + 0.5, v0)))
            # Kerbs in the corners, a verge elsewhere, then the shoulder down to the ground.
            for side in (-1, 1):
                kerb = a.kerb or b.kerb
                inner0, inner1 = side * h0, side * h1
                outer0, outer1 = side * (h0 + 1.0), side * (h1 + 1.0)
                q = (a.lateral(inner0), b.lateral(inner1), b.lateral(outer1), a.lateral(outer0))
                if kerb:
                    col = c["kerbA"] if n % 2 == 0 else c["kerbB"]
                    lift = 0.05
                    q = (q[0], q[1], (q[2][0], q[2][1] + lift, q[2][2]), (q[3][0], q[3][1] + lift, q[3][2]))
                    w.quad("trackPaint", *q, col, hint=nrm)
                else:
                    w.quad("trackGround", *q, c["verge"], hint=nrm)
                e0, e1 = a.lateral(outer0), b.lateral(outer1)
                d0 = (a.x + a.rx * side * (h0 + 3.5), a.y + a.roll * side * (h0 + 1.0) - 0.8, a.z + a.rz * side * (h0 + 3.5))
                d1 = (b.x + b.rx * side * (h1 + 3.5), b.y + b.roll * side * (h1 + 1.0) - 0.8, b.z + b.rz * side * (h1 + 3.5))
                w.quad("trackGround", e0, e1, d1, d0, c["verge"], hint=(0, 1, 0))
            # Collider rows: road (with the kerbs) and the two verge ramps.
            base = len(road_v)
            road_v += [a.lateral(-h0 - 1.0), a.lateral(h0 + 1.0)]
            vb = len(verge_v)
            for side in (-1, 1):
                verge_v.append(a.lateral(side * (h0 + 1.0)))
                verge_v.append((a.x + a.rx * side * (h0 + 3.5), a.y + a.roll * side * (h0 + 1.0) - 0.8,
                                a.z + a.rz * side * (h0 + 3.5)))
        R = len(rr)
        for n in range(R):
            a0, a1 = 2 * n, 2 * ((n + 1) % R)
            road_t += [a0, a1, a1 + 1, a0, a1 + 1, a0 + 1]
            v0, v1 = 4 * n, 4 * ((n + 1) % R)
            for off in (0, 2):
                verge_t += [v0 + off, v1 + off, v1 + off + 1, v0 + off, v1 + off + 1, v0 + off + 1]
        # Start line: a chequer across the road, a hair above it.
        s0, s1 = S[0], S[1]
        h = s0.w / 2
        cells = max(4, int(s0.w / 1.0))
        for r in range(2):
            for k in range(cells):
                u0, u1 = -h + s0.w * k / cells, -h + s0.w * (k + 1) / cells
                f0, f1 = -0.5 + r * 0.5, r * 0.5
                def at(u, f):
                    p = s0.lateral(u)
                    return (p[0] + s0.fx * f, p[1] + 0.02, p[2] + s0.fz * f)
                col = c["line"] if (k + r) % 2 == 0 else (0.02, 0.02, 0.02)
                w.quad("trackPaint", at(u0, f0), at(u0, f1), at(u1, f1), at(u1, f0), col, hint=(0, 1, 0))
        # Grid boxes: a painted bracket at each slot.
        for slot_s, lane in self.grid_slots():
            s = S[int(round(slot_s / (self.length / m))) % m]
            u = lane * self.lane_offset(s)
            for du in (-1.1, 1.1):
                p0 = s.lateral(u + du)
                pts = [(p0[0] + s.fx * f + s.rx * g, p0[1] + 0.02, p0[2] + s.fz * f + s.rz * g)
                       for f, g in ((-2.2, -0.08), (0.8, -0.08), (0.8, 0.08), (-2.2, 0.08))]
                w.quad("trackPaint", pts[0], pts[1], pts[2], pts[3], c["line"], hint=(0, 1, 0))

    def lane_offset(self, s):
        return min(s.w / 4, 3.5)

    def grid_slots(self):
        """(distance after the line, lane) of pole, other, second left, second right."""
        return [(34.0, -1), (28.0, 1), (20.0, -1), (14.0, 1)]

    # ------------------------------------------------------------------ terrain
    def build_terrain(self):
        w, c = self.w, self.c
        tv, tt = self.colliders["terrain"]
        nx, nz, cell = w.nx, w.nz, w.cell
        for j in range(nz):
            for i in range(nx):
                tv.append((w.x0 + i * cell, w.h[j][i], w.z0 + j * cell))
        for j in range(nz - 1):
            for i in range(nx - 1):
                a, b, cc, d = j * nx + i, (j + 1) * nx + i, (j + 1) * nx + i + 1, j * nx + i + 1
                tt += [a, b, cc, a, cc, d]
        under = set()
        for j in range(nz - 1):
            for i in range(nx - 1):
                P = [tv[j * nx + i], tv[(j + 1) * nx + i], tv[(j + 1) * nx + i + 1], tv[j * nx + i + 1]]
                mx, mz = (P[0][0] + P[2][0]) / 2, (P[0][2] + P[2][2]) / 2
                d, k = w.grid.nearest(mx, mz, 30.0)
                if k >= 0 and all(w.grid.nearest(p[0], p[2], 30.0)[0] < self.samples[k].w / 2 - 1 for p in P):
                    under.add((i, j))  # wholly under the road: never seen
        self.under = under

        def vertex(prim, i, j):
            key = (i, j)
            if key in prim.keys:
                return prim.keys[key]
            x, _, z = tv[j * nx + i]
            y = y_at(i, j)
            ii, jj = min(max(i, 1), nx - 2), min(max(j, 1), nz - 2)
            hx = w.h[jj][ii + 1] - w.h[jj][ii - 1]
            hz = w.h[jj + 1][ii] - w.h[jj - 1][ii]
            n = normalize((-hx / (2 * cell), 1.0, -hz / (2 * cell)))
            t = w.noise.value(x / 23.0, z / 23.0) * 0.5 + 0.5
            col = tuple(lerp(c["ground"][q], c["groundAlt"][q], smoothstep(0.3, 0.8, t)) for q in range(3))
            d, k = w.grid.nearest(x, z, 30.0)
            if k >= 0:
                col = tuple(lerp(c["verge"][q], col[q], smoothstep(self.samples[k].w / 2 + 3, self.samples[k].w / 2 + 9, d))
                            for q in range(3))
            if w.water is not None and y < w.water + 1.2:
                col = c["sand"]
            if n[1] < 0.8:
                col = tuple(lerp(col[q], c["rock"][q], smoothstep(0.8, 0.6, n[1])) for q in range(3))
            # Creases darker: the point against its neighbours' mean.
            ring = (w.h[jj - 1][ii] + w.h[jj + 1][ii] + w.h[jj][ii - 1] + w.h[jj][ii + 1]) / 4
            ao = max(0.72, min(1.0, 1.0 + (y - ring) / 4.0))
            return prim.shared(key, (x, y, z), n, scale(col, w.light((x, y, z), n, ao)))
        # The camera never leaves the road: ground far from it is drawn in coarser cells
        # (the collider keeps every cell).
        self.leaf_of = {}
        leaves = self.terrain_leaves()
        ys = {}

        def y_at(i, j):
            return ys.get((i, j), tv[j * nx + i][1])
        # Where a smaller cell meets a larger one, the points on their shared edge sit on the
        # larger cell's edge, so the ground has no cracks: larger cells first.
        for (i0, j0, sz) in sorted(leaves, key=lambda l: -l[2]):
            if sz == 1:
                break
            for (ai, aj, bi, bj) in ((i0, j0, i0 + sz, j0), (i0, j0 + sz, i0 + sz, j0 + sz),
                                     (i0, j0, i0, j0 + sz), (i0 + sz, j0, i0 + sz, j0 + sz)):
                ya, yb = y_at(ai, aj), y_at(bi, bj)
                for k in range(1, sz):
                    f = k / sz
                    ys[(ai + (bi - ai) * k // sz, aj + (bj - aj) * k // sz)] = ya + (yb - ya) * f
        self.leaf_y = y_at
        self.terrain_cells = (w.x0, w.z0, cell, nx, nz)
        for (i, j, sz) in leaves:
            if sz == 1 and (i, j) in under:
                continue
            x, z = w.x0 + (i + 0.5 * sz) * cell, w.z0 + (j + 0.5 * sz) * cell
            prim = w.model.prim("trackGround", x, z)
            a, b, cc, d = (vertex(prim, i, j), vertex(prim, i, j + sz), vertex(prim, i + sz, j + sz),
                           vertex(prim, i + sz, j))
            prim.tri(a, b, cc)
            prim.tri(a, cc, d)
        if w.water is not None:
            step = 160.0
            x = w.x0 - 400
            while x < w.x1 + 400:
                z = w.z0 - 400
                while z < w.z1 + 400:
                    y = w.water
                    w.quad("trackWater", (x, y, z), (x, y, z + step), (x + step, y, z + step), (x + step, y, z),
                           c["water"], hint=(0, 1, 0), bake=False)
                    z += step
                x += step

    def terrain_leaves(self):
        """The ground's drawn cells as (i, j, size) in terrain cells: single cells within
        FINE_REACH of the road, 2 x 2 beyond, 4 x 4 beyond COARSE_REACH; cells next to each other
        differ by one size at most. Fills leaf_of: each single cell's drawn cell."""
        w = self.w
        nx, nz, cell = w.nx, w.nz, w.cell
        fine = max(FINE_REACH, self.reach() + 40.0)
        cells_x, cells_z = (nx - 1) // 2, (nz - 1) // 2  # whole 2 x 2 cells
        level = {}
        for b in range(cells_z):
            for a in range(cells_x):
                x, z = w.x0 + (2 * a + 1) * cell, w.z0 + (2 * b + 1) * cell
                d = w.grid.nearest(x, z, fine + cell * 1.42)[0] - cell * 1.42
                level[(a, b)] = 0 if d < fine else 1
        blocks = set()
        for b in range(0, cells_z - 1, 2):
            for a in range(0, cells_x - 1, 2):
                x, z = w.x0 + (2 * a + 2) * cell, w.z0 + (2 * b + 2) * cell
                around = [level.get((a + da, b + db), 0) for da in range(-1, 3) for db in range(-1, 3)]
                if min(around) == 1 and w.grid.nearest(x, z, COARSE_REACH + cell * 2.83)[1] < 0:
                    blocks.add((a, b))
        leaves = []
        for j in range(nz - 1):
            for i in range(nx - 1):
                a, b = i // 2, j // 2
                if (a - a % 2, b - b % 2) in blocks:
                    size, i0, j0 = 4, (a - a % 2) * 2, (b - b % 2) * 2
                elif level.get((a, b), 0) == 1:
                    size, i0, j0 = 2, a * 2, b * 2
                else:
                    size, i0, j0 = 1, i, j
                self.leaf_of[(i, j)] = (i0, j0, size)
                if (i0, j0) == (i, j):
                    leaves.append((i0, j0, size))
        return leaves

    def ground_height(self, x, z):
        """The drawn ground's height: the terrain's own where it is drawn in single cells,
        else on the larger cell's triangles."""
        x0, z0, cell, nx, nz = self.terrain_cells
        i = min(max(int(math.floor((x - x0) / cell)), 0), nx - 2)
        j = min(max(int(math.floor((z - z0) / cell)), 0), nz - 2)
        i0, j0, sz = self.leaf_of[(i, j)]
        if sz == 1:
            return self.w.height(x, z)
        u = min(max((x - x0) / cell - i0, 0.0), sz) / sz
        v = min(max((z - z0) / cell - j0, 0.0), sz) / sz
        ya, yb = self.leaf_y(i0, j0), self.leaf_y(i0, j0 + sz)
        yc, yd = self.leaf_y(i0 + sz, j0 + sz), self.leaf_y(i0 + sz, j0)
        if v >= u:  # triangle a-b-c
            return ya + v * (yb - ya) + u * (yc - yb)
        return ya + u * (yd - ya) + v * (yc - yd)

    # ------------------------------------------------------------------ barriers
    def build_barriers(self):
        b = self.t.get("barriers", {"kind": "none"})
        kind = b.get("kind", "none")
        if kind == "none":
            return
        if kind not in ("armco", "wall"):
            raise TrackError("%s: 'barriers.kind' must be \"armco\", \"wall\" or \"none\"" % self.t["name"])
        w, S, c = self.w, self.samples, self.c
        off = float(b.get("offset", 6))
        height = 0.9 if kind == "armco" else 1.2
        bv, bt = self.colliders["barriers"]
        m = len(S)
        rr = rows(S)
        for side in (-1, 1):
            prev = None
            for n, i in enumerate(rr + [rr[0]]):
                s = S[i]
                u = side * (s.w / 2 + off)
                x, z = s.x + s.rx * u, s.z + s.rz * u
                # Skip where another part of the track runs close by, or over the start gantry.
                d, k = w.grid.nearest(x, z, 60.0)
                blocked = k >= 0 and arc_gap(k, i, m) > 20 and d < S[k].w / 2 + off - 0.5
                ground = min(w.height(x, z), s.lateral(u)[1])
                cur = None if blocked else (x, ground - 0.3, z, ground + height)
                if prev and cur:
                    x0, y0, z0, t0 = prev
                    x1, y1, z1, t1 = cur
                    inward = (-s.rx * side, 0, -s.rz * side)
                    col = c["barrier"]
                    w.quad("trackMetal" if kind == "armco" else "trackConcrete",
                           (x0, y0, z0), (x1, y1, z1), (x1, t1, z1), (x0, t0, z0), col, hint=inward, ao=(0.6, 0.6, 1, 1))
                    w.quad("trackMetal" if kind == "armco" else "trackConcrete",
                           (x0, y0, z0), (x1, y1, z1), (x1, t1, z1), (x0, t0, z0), scale(col, 0.8),
                           hint=(-inward[0], 0, -inward[2]), ao=(0.6, 0.6, 1, 1))
                    if kind == "wall":
                        stripe = c["kerbA"] if n % 2 else c["line"]
                        w.quad("trackPaint", (x0, t0 - 0.35, z0), (x1, t1 - 0.35, z1), (x1, t1 - 0.05, z1),
                               (x0, t0 - 0.05, z0), stripe, hint=inward)
                    base = len(bv)
                    bv += [(x0, y0, z0), (x1, y1, z1), (x1, t1, z1), (x0, t0, z0)]
                    bt += [base, base + 1, base + 2, base, base + 2, base + 3]
                prev = cur

    # ------------------------------------------------------------------ scenery meshes
    def build_items(self):
        for item in self.placed:
            kind = item[0]
            if kind == "stand":
                self.dressing.grandstand(*item[1:])
                continue
            self.scenery_item(*item)
        self.gantry()
        self.tyre_walls()
        self.dressing.build()

    def scenery_item(self, kind, x, z, yaw, sz, d):
        """One tree, rock, bush or building at (x, z), `d` metres from the centreline."""
        w, c = self.w, self.c
        solid = d < self.reach()
        # What the cars can hit stands on the collider's ground; the rest on the drawn one.
        y = (w.height(x, z) if solid else self.ground_height(x, z)) - 0.1
        if kind == "broadleaf":
            with w.into(w.near):
                w.prism("trackBark", x, y, z, 0.35 * sz, 0.25 * sz, 3.2 * sz, 5, c["bark"], yaw=yaw)
                tint = 0.85 + 0.3 * w.rng.random()
                w.blob("trackFoliage", x, y + 4.6 * sz, z, 3.0 * sz, scale(c["foliage"], tint)[:3] + (1,), squash=0.85, jitter=0.3)
            with w.into(w.far):
                w.prism("trackBark", x, y, z, 0.3 * sz, 0.22 * sz, 2.4 * sz, 3, c["bark"], yaw=yaw)
                # A round crown: widening to its girth, then a low cone.
                crown = scale(c["foliage"], tint)[:3] + (1,)
                w.prism("trackFoliage", x, y + 2.6 * sz, z, 1.6 * sz, 2.45 * sz, 1.8 * sz, 6, crown, yaw=yaw)
                w.prism("trackFoliage", x, y + 4.4 * sz, z, 2.45 * sz, 0.0, 1.7 * sz, 6, crown, ao_base=1.0, yaw=yaw)
            self.trunk(x, y, z, 0.7 * sz, solid)
        elif kind in ("pine", "snowpine"):
            tint = 0.0
            with w.into(w.near):
                w.prism("trackBark", x, y, z, 0.3 * sz, 0.2 * sz, 2.0 * sz, 5, c["bark"], yaw=yaw)
                tint = 0.85 + 0.3 * w.rng.random()
                for tier, (r, h0, h1) in enumerate(((2.6, 1.4, 4.4), (2.0, 3.4, 6.4), (1.3, 5.2, 8.4))):
                    col = scale(c["foliage"], tint)
                    w.prism("trackFoliage", x, y + h0 * sz, z, r * sz, 0.0, (h1 - h0) * sz, 7, col, ao_base=0.6, yaw=yaw + tier)
                    if kind == "snowpine":
                        w.prism("trackFoliage", x, y + (h1 - 1.0) * sz + 0.02, z, r * sz * 0.33, 0.0, 1.0 * sz, 7,
                                (0.9, 0.92, 0.95, 1), ao_base=0.9, yaw=yaw + tier)
            with w.into(w.far):
                w.prism("trackBark", x, y, z, 0.26 * sz, 0.2 * sz, 1.8 * sz, 3, c["bark"], yaw=yaw)
                col = scale(c["foliage"], tint)
                if kind == "snowpine":  # the white caps, seen from afar, lighten the whole tree
                    col = tuple(col[q] * 0.7 + (0.9, 0.92, 0.95)[q] * 0.3 for q in range(3)) + (1,)
                w.prism("trackFoliage", x, y + 1.4 * sz, z, 2.3 * sz, 0.0, 7.0 * sz, 5, col, ao_base=0.6, yaw=yaw)
            self.trunk(x, y, z, 0.6 * sz, solid)
        elif kind == "palm":
            lean = 0.8 * sz
            dx, dz = math.cos(yaw) * lean, math.sin(yaw) * lean
            top = (x + dx, y + 7.2 * sz, z + dz)
            fronds = []
            for k in range(6):
                a = yaw + k * math.pi / 3
                tip = (top[0] + math.cos(a) * 3.4 * sz, top[1] - 1.3 * sz, top[2] + math.sin(a) * 3.4 * sz)
                side = (math.cos(a + 1.57) * 0.7 * sz, 0, math.sin(a + 1.57) * 0.7 * sz)
                mid = (top[0] + (tip[0] - top[0]) * 0.45, top[1] + 0.3 * sz, top[2] + (tip[2] - top[2]) * 0.45)
                fronds.append((tip, side, mid))
            with w.into(w.near):
                for seg in range(3):
                    f0, f1 = seg / 3, (seg + 1) / 3
                    w.prism("trackBark", x + dx * f0 * f0, y + 7.2 * sz * f0, z + dz * f0 * f0, 0.32 * sz, 0.26 * sz,
                            7.2 * sz / 3, 5, c["bark"], yaw=yaw)
                for tip, side, mid in fronds:
                    w.tri("trackFoliage", top, (mid[0] + side[0], mid[1], mid[2] + side[2]), tip, c["foliage"] + (1,), hint=(0, 1, 0))
                    w.tri("trackFoliage", top, tip, (mid[0] - side[0], mid[1], mid[2] - side[2]), c["foliage"] + (1,), hint=(0, 1, 0))
            with w.into(w.far):
                for seg in range(2):
                    f0 = seg / 2
                    w.prism("trackBark", x + dx * f0 * f0, y + 7.2 * sz * f0, z + dz * f0 * f0, 0.28 * sz, 0.24 * sz,
                            7.2 * sz / 2, 3, c["bark"], yaw=yaw)
                for tip, side, mid in fronds:
                    w.tri("trackFoliage", top, (mid[0] + side[0] * 0.5, mid[1], mid[2] + side[2] * 0.5), tip, c["foliage"] + (1,),
                          hint=(0, 1, 0))
            self.trunk(x, y, z, 0.6 * sz, solid)
        elif kind == "cactus":
            with w.into(w.near):
                w.prism("trackFoliage", x, y, z, 0.35 * sz, 0.3 * sz, 3.4 * sz, 6, c["foliage"] + (1,), yaw=yaw)
                for arm in (-1, 1):
                    ax, az = x + math.cos(yaw) * arm * 0.7 * sz, z + math.sin(yaw) * arm * 0.7 * sz
                    w.prism("trackFoliage", ax, y + (1.2 + 0.4 * arm) * sz, az, 0.22 * sz, 0.2 * sz, 1.4 * sz, 5,
                            c["foliage"] + (1,), yaw=yaw)
            with w.into(w.far):
                w.prism("trackFoliage", x, y, z, 0.3 * sz, 0.26 * sz, 3.3 * sz, 4, c["foliage"] + (1,), yaw=yaw)
            self.trunk(x, y, z, 0.8 * sz, solid)
        elif kind == "bush":
            # Small enough to leave out beyond the near distance.
            with w.into(w.near):
                w.blob("trackFoliage", x, y + 0.6 * sz, z, 1.2 * sz, scale(c["foliage"], 0.8), squash=0.7, jitter=0.3)
        elif kind == "rock":
            r = 1.8 * sz
            with w.into(w.near):
                w.blob("trackRock", x, y + 0.4 * r, z, r, c["rock"] + (1,), squash=0.6, jitter=0.45)
            with w.into(w.far):
                w.prism("trackRock", x, y, z, 0.7 * r, 0.35 * r, 0.75 * r, 4, c["rock"] + (1,), yaw=yaw, cap=True)
            if solid:
                w.solid.append(((x, y + 0.6 * r, z), (1.6 * r, 1.2 * r, 1.6 * r), math.degrees(yaw)))
        elif kind == "building":
            self.dressing.building(x, y, z, yaw, sz, solid)

    def reach(self):
        return self.w.runoff + 45.0

    def trunk(self, x, y, z, width, solid):
        if solid:
            self.w.solid.append(((x, y + 2.5, z), (width, 5.0, width), 0.0))

    def gantry(self):
        w, c, s = self.w, self.c, self.samples[0]
        h = s.w / 2 + 2.5
        yaw = math.atan2(s.fx, s.fz)
        for side in (-1, 1):
            p = s.lateral(side * h)
            w.box("trackMetal", p[0], w.height(p[0], p[2]) - 0.2, p[2], 0.6, 7.6, 0.6, yaw, (0.75, 0.76, 0.78, 1))
        top = s.lateral(0)
        w.box("trackMetal", top[0], top[1] + 6.2, top[2], 2 * h + 0.6, 1.4, 0.7, yaw, (0.12, 0.12, 0.14, 1), solid=False)
        # Chequered band on the board's face toward the oncoming cars.
        cells = 12
        for r in range(2):
            for k in range(cells):
                u0 = -h + 2 * h * k / cells
                u1 = -h + 2 * h * (k + 1) / cells
                y0 = top[1] + 6.25 + r * 0.25
                def at(u, yy):
                    p = s.lateral(u)
                    return (p[0] - s.fx * 0.37, yy, p[2] - s.fz * 0.37)
                col = (0.9, 0.9, 0.9, 1) if (k + r) % 2 == 0 else (0.03, 0.03, 0.03, 1)
                w.quad("trackPaint", at(u0, y0), at(u1, y0), at(u1, y0 + 0.25), at(u0, y0 + 0.25), col,
                       hint=(-s.fx, 0, -s.fz), bake=False)

    def tyre_walls(self):
        if not self.t.get("tyreWalls", False):
            return
        w, S = self.w, self.samples
        m = len(S)
        i = 0
        off = min(self.barrier_offset(), self.w.runoff) - 0.8
        while i < m:
            s = S[i]
            if abs(s.k) > 1 / 45:
                side = -1 if s.k > 0 else 1  # the outside of the turn
                for n in range(-3, 4):
                    t = S[(i + n * 2) % m]
                    u = side * (t.w / 2 + off)
                    x, z = t.x + t.rx * u, t.z + t.rz * u
                    ok, _, _ = self.clear_of_road(x, z, off - 1.2)
                    if not ok:
                        continue
                    y = w.height(x, z) - 0.05
                    for stack in range(2):
                        w.prism("trackTyre", x, y + stack * 0.45, z, 0.55, 0.55, 0.42, 7,
                                (0.05, 0.05, 0.055, 1) if stack % 2 == 0 else (0.6, 0.05, 0.05, 1), ao_base=0.8)
                    w.solid.append(((x, y + 0.45, z), (1.1, 0.9, 1.1), 0.0))
                i += 40
            else:
                i += 1
