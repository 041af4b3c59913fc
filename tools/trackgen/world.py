"""The visible and solid world of a track: road, kerbs, barriers, terrain, scenery, with the
sun's shadow and ambient occlusion baked into the vertex colours."""
import contextlib
import math
import random

from geometry import Noise, SampleGrid, smoothstep, lerp
from meshes import ChunkedModel, normalize, cross, sub


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def colour(hexstr, track, field):
    from geometry import TrackError
    if not isinstance(hexstr, str) or len(hexstr) != 7 or hexstr[0] != "#":
        raise TrackError("%s: '%s' must be a colour \"#RRGGBB\"" % (track["name"], field))
    try:
        return tuple(srgb_to_linear(int(hexstr[i:i + 2], 16) / 255.0) for i in (1, 3, 5))
    except ValueError:
        raise TrackError("%s: '%s' must be a colour \"#RRGGBB\"" % (track["name"], field))


def scale(c, f):
    return (c[0] * f, c[1] * f, c[2] * f, 1.0)


class Sun:
    def __init__(self, elevation, azimuth):
        el, az = math.radians(elevation), math.radians(azimuth)
        self.el = el
        # Toward the sun.
        self.L = (-math.sin(az) * math.cos(el), math.sin(el), -math.cos(az) * math.cos(el))
        h = math.hypot(self.L[0], self.L[2])
        self.Lh = (self.L[0] / h, self.L[2] / h)


class World:
    def __init__(self, track, samples, length, mood):
        self.track = track
        self.samples = samples
        self.length = length
        self.mood = mood
        self.grid = SampleGrid(samples)
        self.model = ChunkedModel(uv_materials=("trackAsphalt", "trackPaint"))
        # Small scenery in two forms: in full within NEAR_DISTANCE of the camera, beyond it a
        # low-poly form inside the full one's bounds (so one of the two always shows).
        self.near = ChunkedModel()
        self.far = ChunkedModel()
        self.target = self.model  # the model new triangles go into
        self.anchor = None        # (x, z): the point whose chunk they go into, else their own
        self.rng = random.Random(track.get("seed", 1))
        self.noise = Noise(track.get("seed", 1))
        self.sun = Sun(mood["sunElevation"], mood["sunAzimuth"])
        self.occluders = []       # (x, y, z, radius) spheres that cast baked shadows
        self.shadow_cells = {}
        self.solid = []           # box colliders: (centre, size, yaw)
        self.items = []           # (x, z, radius) scenery footprints, to keep items apart
        self.barrier_tris = ([], [])
        self.runoff = float(track.get("runoff", 10))
        xs = [s.x for s in samples]
        zs = [s.z for s in samples]
        margin = 170.0
        self.x0, self.x1 = min(xs) - margin, max(xs) + margin
        self.z0, self.z1 = min(zs) - margin, max(zs) + margin
        self.miny = min(s.y for s in samples)
        self.maxy = max(s.y for s in samples)
        terrain = track.get("terrain", {})
        self.hills = float(terrain.get("hills", 4))
        self.wavelength = float(terrain.get("wavelength", 220))
        self.tilt = terrain.get("tilt", [0, 0])
        self.water = terrain.get("water")
        self.base_y = sum(s.y for s in samples) / len(samples)
        self.cell = 10.0
        self.build_heights()

    # ---------------------------------------------------------------- terrain heights
    def natural(self, x, z):
        n = self.noise.fbm(x / self.wavelength, z / self.wavelength)
        return self.base_y + self.hills * n + self.tilt[0] * x + self.tilt[1] * z - 1.0

    def road_floor(self, i):
        s = self.samples[i]
        return s.y - abs(s.roll) * (s.w / 2 + 1.5) - 0.35

    def build_heights(self):
        c = self.cell
        self.nx = int(math.ceil((self.x1 - self.x0) / c)) + 1
        self.nz = int(math.ceil((self.z1 - self.z0) / c)) + 1
        self.h = []
        for j in range(self.nz):
            row = []
            for i in range(self.nx):
                x, z = self.x0 + i * c, self.z0 + j * c
                nat = self.natural(x, z)
                d, k = self.grid.nearest(x, z, 90.0)
                if k < 0:
                    row.append(nat)
                    continue
                s = self.samples[k]
                flat = s.w / 2 + 6.0
                floor = self.road_floor(k)
                # Beside the road the ground meets it, then rolls into the natural hills.
                t = smoothstep(flat, flat + 55.0, d)
                near = floor if d < flat else floor + (d - flat) * 0.02
                row.append(lerp(near, nat, t))
            self.h.append(row)

    def height(self, x, z):
        c = self.cell
        fx = min(max((x - self.x0) / c, 0.0), self.nx - 1.001)
        fz = min(max((z - self.z0) / c, 0.0), self.nz - 1.001)
        i, j = int(fx), int(fz)
        tx, tz = fx - i, fz - j
        h = self.h
        return lerp(lerp(h[j][i], h[j][i + 1], tx), lerp(h[j + 1][i], h[j + 1][i + 1], tx), tz)

    # ---------------------------------------------------------------- baking
    def add_occluder(self, x, y, z, r):
        g = self.height(x, z)
        L, sun = self.sun.L, self.sun
        t = (y - g) / L[1]
        sx, sz = x - L[0] * t, z - L[2] * t
        self.occluders.append((sx, g, sz, r))
        k = len(self.occluders) - 1
        reach = r / math.sin(sun.el) + 2
        for gx in range(int(math.floor((sx - reach) / 20)), int(math.floor((sx + reach) / 20)) + 1):
            for gz in range(int(math.floor((sz - reach) / 20)), int(math.floor((sz + reach) / 20)) + 1):
                self.shadow_cells.setdefault((gx, gz), []).append(k)

    def light(self, p, n, ao=1.0):
        """Baked factor for a vertex: 1 in full sun, darker in shadow and in creases."""
        sun = self.sun
        lit = 1.0
        for k in self.shadow_cells.get((int(math.floor(p[0] / 20)), int(math.floor(p[2] / 20))), ()):
            sx, g, sz, r = self.occluders[k]
            if p[1] > g + 3.0:
                continue
            dx, dz = p[0] - sx, p[2] - sz
            along = dx * sun.Lh[0] + dz * sun.Lh[1]
            perp = -dx * sun.Lh[1] + dz * sun.Lh[0]
            e = math.hypot(along * math.sin(sun.el), perp)
            lit = min(lit, smoothstep(r * 0.6, r * 1.15, e))
        # The hills' own shadow: march toward the sun over the height field.
        if lit > 0 and sun.el < math.radians(40):
            L = sun.L
            for step in (8, 18, 32, 50, 75, 110):
                x, y, z = p[0] + L[0] * step, p[1] + L[1] * step, p[2] + L[2] * step
                if self.x0 < x < self.x1 and self.z0 < z < self.z1 and self.height(x, z) > y + 0.5:
                    lit = min(lit, 0.0)
                    break
        facing = max(0.0, n[0] * sun.L[0] + n[1] * sun.L[1] + n[2] * sun.L[2])
        lit *= smoothstep(0.0, 0.25, facing)
        return (0.5 + 0.5 * lit) * ao

    @contextlib.contextmanager
    def into(self, model):
        """Triangles made inside the block go into `model`."""
        before, self.target = self.target, model
        try:
            yield
        finally:
            self.target = before

    # ---------------------------------------------------------------- geometry helpers
    def quad(self, mat, a, b, c, d, col, hint=None, uvs=None, bake=True, ao=(1, 1, 1, 1)):
        """a-b-c-d counter-clockwise from the front; `hint` (outward) flips it when needed."""
        n = normalize(cross(sub(b, a), sub(d, a)))
        if hint is not None and n[0] * hint[0] + n[1] * hint[1] + n[2] * hint[2] < 0:
            a, b, c, d = d, c, b, a
            ao = (ao[3], ao[2], ao[1], ao[0])
            if uvs:
                uvs = (uvs[3], uvs[2], uvs[1], uvs[0])
            n = (-n[0], -n[1], -n[2])
        cx, cz = self.anchor or ((a[0] + c[0]) / 2, (a[2] + c[2]) / 2)
        p = self.target.prim(mat, cx, cz)
        ids = []
        for k, v in enumerate((a, b, c, d)):
            f = self.light(v, n, ao[k]) if bake else ao[k]
            ids.append(p.vertex(v, n, scale(col, f), uvs[k] if uvs else (0.0, 0.0)))
        p.tri(ids[0], ids[1], ids[2])
        p.tri(ids[0], ids[2], ids[3])

    def tri(self, mat, a, b, c, col, hint=None, bake=True, ao=1.0):
        n = normalize(cross(sub(b, a), sub(c, a)))
        if hint is not None and n[0] * hint[0] + n[1] * hint[1] + n[2] * hint[2] < 0:
            b, c = c, b
            n = (-n[0], -n[1], -n[2])
        p = self.target.prim(mat, *(self.anchor or ((a[0] + b[0] + c[0]) / 3, (a[2] + b[2] + c[2]) / 3)))
        ids = [p.vertex(v, n, scale(col, self.light(v, n, ao) if bake else ao)) for v in (a, b, c)]
        p.tri(*ids)

    def prism(self, mat, x, y0, z, r0, r1, h, sides, col, ao_base=0.7, yaw=0.0, squash=1.0, cap=False):
        """A closed tapered prism (trunk, cone when r1 = 0) standing at (x, y0, z), all in the
        chunk of (x, z)."""
        before, self.anchor = self.anchor, (x, z)
        try:
            self._prism(mat, x, y0, z, r0, r1, h, sides, col, ao_base, yaw, squash, cap)
        finally:
            self.anchor = before

    def _prism(self, mat, x, y0, z, r0, r1, h, sides, col, ao_base, yaw, squash, cap):
        ring0, ring1 = [], []
        for k in range(sides):
            a = yaw + 2 * math.pi * k / sides
            ring0.append((x + math.cos(a) * r0, y0, z + math.sin(a) * r0 * squash))
            ring1.append((x + math.cos(a) * r1, y0 + h, z + math.sin(a) * r1 * squash))
        centre = (x, y0 + h / 2, z)
        for k in range(sides):
            a0, a1 = ring0[k], ring0[(k + 1) % sides]
            b0, b1 = ring1[k], ring1[(k + 1) % sides]
            mid = ((a0[0] + a1[0]) / 2, y0 + h / 2, (a0[2] + a1[2]) / 2)
            hint = sub(mid, centre)
            if r1 <= 1e-6:
                continue
            else:
                self.quad(mat, a0, a1, b1, b0, col, hint=hint, ao=(ao_base, ao_base, 1, 1))
        if r1 <= 1e-6:
            # A cone shares its ring and apex: smooth shading, a third of the vertices.
            prim = self.target.prim(mat, x, z)
            slope = r0 / max(h, 1e-6)
            apex_n = (0.0, 1.0, 0.0)
            ids = []
            for k in range(sides):
                a = yaw + 2 * math.pi * k / sides
                n = normalize((math.cos(a), slope, math.sin(a) * squash))
                ids.append(prim.vertex(ring0[k], n, scale(col, self.light(ring0[k], n, ao_base))))
            apex = (x, y0 + h, z)
            top = prim.vertex(apex, apex_n, scale(col, self.light(apex, apex_n, 1.0)))
            for k in range(sides):
                a, b = ids[k], ids[(k + 1) % sides]
                # Counter-clockwise seen from outside.
                pa, pb = ring0[k], ring0[(k + 1) % sides]
                nrm = cross(sub(pb, pa), sub(apex, pa))
                mid = ((pa[0] + pb[0]) / 2 - x, 0, (pa[2] + pb[2]) / 2 - z)
                if nrm[0] * mid[0] + nrm[2] * mid[2] >= 0:
                    prim.tri(a, b, top)
                else:
                    prim.tri(b, a, top)
        if r1 > 1e-6 and cap:
            top = (x, y0 + h, z)
            for k in range(sides):
                self.tri(mat, ring1[k], ring1[(k + 1) % sides], top, col, hint=(0, 1, 0))

    def box(self, mat, cx, y0, cz, sx, sy, sz, yaw, col, ao_base=0.65, top_col=None, solid=True):
        """A box standing on y0, centred on (cx, cz), turned by yaw (radians) about y."""
        c, s = math.cos(yaw), math.sin(yaw)

        def pt(u, v, w):
            return (cx + u * c + w * s, y0 + v, cz - u * s + w * c)
        hx, hz = sx / 2, sz / 2
        P = [pt(-hx, 0, -hz), pt(hx, 0, -hz), pt(hx, 0, hz), pt(-hx, 0, hz),
             pt(-hx, sy, -hz), pt(hx, sy, -hz), pt(hx, sy, hz), pt(-hx, sy, hz)]
        centre = (cx, y0 + sy / 2, cz)
        faces = [(0, 1, 5, 4), (1, 2, 6, 5), (2, 3, 7, 6), (3, 0, 4, 7)]
        for f in faces:
            a, b, cc, d = (P[i] for i in f)
            mid = tuple((a[i] + cc[i]) / 2 for i in range(3))
            self.quad(mat, a, b, cc, d, col, hint=sub(mid, centre), ao=(ao_base, ao_base, 1, 1))
        self.quad(mat, P[4], P[5], P[6], P[7], top_col or col, hint=(0, 1, 0))
        if solid:
            self.solid.append(((cx, y0 + sy / 2, cz), (sx, sy, sz), math.degrees(yaw)))

    def blob(self, mat, x, y, z, r, col, squash=1.0, jitter=0.0):
        """A low-poly round shape (an octahedron split once): canopies and rocks."""
        verts = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
        faces = [(0, 2, 4), (4, 2, 1), (1, 2, 5), (5, 2, 0), (0, 4, 3), (4, 1, 3), (1, 5, 3), (5, 0, 3)]
        tris = []
        for a, b, c in faces:
            A, B, C = verts[a], verts[b], verts[c]
            ab = normalize(tuple(A[i] + B[i] for i in range(3)))
            bc = normalize(tuple(B[i] + C[i] for i in range(3)))
            ca = normalize(tuple(C[i] + A[i] for i in range(3)))
            tris += [(A, ab, ca), (ab, B, bc), (ca, bc, C), (ab, bc, ca)]
        cache = {}

        def place(v):
            key = tuple(round(c, 4) for c in v)
            if key not in cache:
                j = 1.0 + (self.rng.random() - 0.5) * jitter
                cache[key] = (x + v[0] * r * j, y + v[1] * r * squash * j, z + v[2] * r * j)
            return cache[key]
        prim = self.target.prim(mat, x, z)
        ids = {}

        def vid(v):
            key = tuple(round(c, 4) for c in v)
            if key not in ids:
                p = place(v)
                n = normalize((v[0], v[1] / max(squash, 0.2), v[2]))
                ao = 0.7 + 0.3 * (v[1] * 0.5 + 0.5)
                ids[key] = prim.vertex(p, n, scale(col, self.light(p, n, ao)))
            return ids[key]
        for A, B, C in tris:
            prim.tri(vid(A), vid(B), vid(C))
