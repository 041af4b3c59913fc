"""Centreline sampling, the racing line and the terrain height field of a track."""
import math


class TrackError(Exception):
    """A definition the generator refuses: the message names the track and the field."""


CAR_WIDTH = 2.0  # m: the widest car with its mirrors; no road may be narrower
SAMPLE_STEP = 2.0  # m between centreline samples


def smoothstep(a, b, x):
    if x <= a:
        return 0.0
    if x >= b:
        return 1.0
    t = (x - a) / (b - a)
    return t * t * (3 - 2 * t)


def lerp(a, b, t):
    return a + (b - a) * t


def catmull_rom(p0, p1, p2, p3, t):
    """Centripetal Catmull-Rom between p1 and p2 (alpha 0.5), t in [0, 1]; points are tuples."""
    def knot(ti, a, b):
        d = math.sqrt(sum((b[i] - a[i]) ** 2 for i in range(len(a))))
        return ti + max(d, 1e-6) ** 0.5
    t0 = 0.0
    t1 = knot(t0, p0, p1)
    t2 = knot(t1, p1, p2)
    t3 = knot(t2, p2, p3)
    u = lerp(t1, t2, t)

    def mix(a, b, ta, tb):
        w = (u - ta) / (tb - ta)
        return tuple(a[i] + (b[i] - a[i]) * w for i in range(len(a)))
    a1 = mix(p0, p1, t0, t1)
    a2 = mix(p1, p2, t1, t2)
    a3 = mix(p2, p3, t2, t3)
    b1 = mix(a1, a2, t0, t2)
    b2 = mix(a2, a3, t1, t3)
    return mix(b1, b2, t1, t2)


class Sample:
    __slots__ = ("s", "x", "y", "z", "fx", "fz", "rx", "rz", "k", "w", "roll", "kerb", "cp")

    def lateral(self, u):
        """World point at lateral offset u (m, + to the right) on the banked road surface."""
        return (self.x + self.rx * u, self.y + u * self.roll, self.z + self.rz * u)


def per_point(track, key, default, count):
    v = track.get(key, default)
    if isinstance(v, (int, float)):
        return [float(v)] * count
    if not isinstance(v, list) or len(v) != count or not all(isinstance(a, (int, float)) for a in v):
        raise TrackError("%s: '%s' must be a number or one number per point (%d)" % (track["name"], key, count))
    return [float(a) for a in v]


def sample_centreline(track):
    """Samples the closed spline through the control points every SAMPLE_STEP metres."""
    name = track["name"]
    pts = track.get("points")
    if not isinstance(pts, list) or len(pts) < 4:
        raise TrackError("%s: 'points' needs at least 4 control points [x, z, height]" % name)
    for i, p in enumerate(pts):
        if not isinstance(p, list) or len(p) != 3 or not all(isinstance(a, (int, float)) for a in p):
            raise TrackError("%s: 'points[%d]' must be [x, z, height]" % (name, i))
    n = len(pts)
    widths = per_point(track, "width", 12, n)
    for i, w in enumerate(widths):
        if w < CAR_WIDTH:
            raise TrackError("%s: 'width' at point %d is %.1f m, under a car's width (%.1f m)" % (name, i, w, CAR_WIDTH))
    banks = per_point(track, "banking", 0, n)
    for i in range(n):
        a, b = pts[i], pts[(i + 1) % n]
        if math.hypot(b[0] - a[0], b[1] - a[1]) < 1.0:
            raise TrackError("%s: 'points[%d]' and the next one are less than 1 m apart" % (name, i))
    dense = []  # (x, z, y, width, bank, control-point index)
    steps = 40
    for i in range(n):
        p0, p1, p2, p3 = (tuple(pts[(i + j) % n]) for j in (-1, 0, 1, 2))
        for k in range(steps):
            t = k / steps
            x, z, y = catmull_rom(p0, p1, p2, p3, t)
            sm = t * t * (3 - 2 * t)
            dense.append((x, z, y, lerp(widths[i], widths[(i + 1) % n], sm), lerp(banks[i], banks[(i + 1) % n], sm), i))
    # Arc length over the dense polyline, then even resampling.
    acc = [0.0]
    for i in range(1, len(dense) + 1):
        a, b = dense[i - 1], dense[i % len(dense)]
        acc.append(acc[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
    length = acc[-1]
    count = max(8, int(round(length / SAMPLE_STEP)))
    step = length / count
    out = []
    j = 0
    for i in range(count):
        s = i * step
        while acc[j + 1] < s:
            j += 1
        a, b = dense[j], dense[(j + 1) % len(dense)]
        t = (s - acc[j]) / max(acc[j + 1] - acc[j], 1e-9)
        smp = Sample()
        smp.s = s
        smp.x, smp.z, smp.y = lerp(a[0], b[0], t), lerp(a[1], b[1], t), lerp(a[2], b[2], t)
        smp.w = lerp(a[3], b[3], t)
        smp.roll = lerp(a[4], b[4], t)  # bank magnitude in degrees for now
        smp.cp = a[5]
        out.append(smp)
    m = len(out)
    for i, smp in enumerate(out):
        a, b = out[(i - 1) % m], out[(i + 1) % m]
        dx, dz = b.x - a.x, b.z - a.z
        d = math.hypot(dx, dz)
        smp.fx, smp.fz = dx / d, dz / d
        smp.rx, smp.rz = smp.fz, -smp.fx
    for i, smp in enumerate(out):
        a, b = out[(i - 1) % m], out[(i + 1) % m]
        h0 = math.atan2(smp.fx, smp.fz)
        ha, hb = math.atan2(a.fx, a.fz), math.atan2(b.fx, b.fz)
        dh = (hb - ha + math.pi) % (2 * math.pi) - math.pi
        smp.k = dh / (2 * step)  # 1/m, positive turning right
        del h0
    # Curvature smoothed over ~10 m so the banking and the kerbs do not flicker.
    ks = [smp.k for smp in out]
    for _ in range(3):
        ks = [(ks[(i - 2) % m] + ks[(i - 1) % m] + ks[i] + ks[(i + 1) % m] + ks[(i + 2) % m]) / 5 for i in range(m)]
    for smp, k in zip(out, ks):
        smp.k = k
        # The road leans into the turn: the outside edge higher.
        smp.roll = -math.tan(math.radians(smp.roll)) * max(-1.0, min(1.0, k * 60.0))
        smp.kerb = abs(k) > 1.0 / 90.0
    return out, length


class SampleGrid:
    """Buckets of centreline samples for nearest-sample queries."""

    def __init__(self, samples, cell=24.0):
        self.cell = cell
        self.samples = samples
        self.buckets = {}
        for i, s in enumerate(samples):
            self.buckets.setdefault((int(math.floor(s.x / cell)), int(math.floor(s.z / cell))), []).append(i)

    def nearest(self, x, z, radius):
        """(distance, index) of the nearest sample within radius, else (inf, -1)."""
        c = self.cell
        r = int(math.ceil(radius / c))
        cx, cz = int(math.floor(x / c)), int(math.floor(z / c))
        best, bi = float("inf"), -1
        for gx in range(cx - r, cx + r + 1):
            for gz in range(cz - r, cz + r + 1):
                for i in self.buckets.get((gx, gz), ()):
                    s = self.samples[i]
                    d = (s.x - x) ** 2 + (s.z - z) ** 2
                    if d < best:
                        best, bi = d, i
        best = math.sqrt(best)
        return (best, bi) if best <= radius else (float("inf"), -1)

    def within(self, x, z, radius):
        c = self.cell
        r = int(math.ceil(radius / c))
        cx, cz = int(math.floor(x / c)), int(math.floor(z / c))
        for gx in range(cx - r, cx + r + 1):
            for gz in range(cz - r, cz + r + 1):
                for i in self.buckets.get((gx, gz), ()):
                    s = self.samples[i]
                    if (s.x - x) ** 2 + (s.z - z) ** 2 <= radius * radius:
                        yield i


def arc_gap(i, j, m):
    d = abs(i - j)
    return min(d, m - d)


def check_layout(track, samples):
    """Refuses a centreline that crosses itself or runs so close that two roads touch."""
    name = track["name"]
    m = len(samples)
    grid = SampleGrid(samples)

    def side(ax, az, bx, bz, cx, cz):
        return (bx - ax) * (cz - az) - (bz - az) * (cx - ax)
    for i, a in enumerate(samples):
        b = samples[(i + 1) % m]
        for j in grid.within(a.x, a.z, 3 * SAMPLE_STEP):
            if arc_gap(i, j, m) < 3:
                continue
            c, d = samples[j], samples[(j + 1) % m]
            if (side(a.x, a.z, b.x, b.z, c.x, c.z) * side(a.x, a.z, b.x, b.z, d.x, d.z) < 0 and
                    side(c.x, c.z, d.x, d.z, a.x, a.z) * side(c.x, c.z, d.x, d.z, b.x, b.z) < 0):
                raise TrackError("%s: 'points': the centreline crosses itself near (%.0f, %.0f), %.0f m and %.0f m into the lap"
                                 % (name, a.x, a.z, a.s, c.s))
    for i, s in enumerate(samples):
        reach = s.w / 2 + 40.0
        for j in grid.within(s.x, s.z, reach):
            if arc_gap(i, j, m) * SAMPLE_STEP < reach * 2.5:
                continue
            o = samples[j]
            d = math.hypot(o.x - s.x, o.z - s.z)
            gap = s.w / 2 + o.w / 2 + 6.0
            if d < gap and abs(o.y - s.y) < 6.0:
                what = "comes within %.1f m of itself" % d
                raise TrackError("%s: 'points': the centreline %s near (%.0f, %.0f), %.0f m and %.0f m into the lap"
                                 % (name, what, s.x, s.z, s.s, o.s))
    for i, s in enumerate(samples):
        o = samples[(i + 1) % m]
        grade = abs(o.y - s.y) / SAMPLE_STEP
        if grade > 0.16:
            raise TrackError("%s: 'points': a %.0f %% slope %.0f m into the lap (at most 16 %%)" % (name, grade * 100, s.s))
    # The grid stands on a straight: cars keep the heading they were placed with.
    heads = [math.atan2(samples[i % m].fx, samples[i % m].fz) for i in range(-1, 28)]
    spread = max(abs((h - heads[0] + math.pi) % (2 * math.pi) - math.pi) for h in heads)
    if math.degrees(spread) > 2.0:
        raise TrackError("%s: 'points': the start (points[0] and 55 m after it) must be straight; it turns %.1f degrees"
                         % (name, math.degrees(spread)))


def racing_line(samples, margin=1.6, iterations=300):
    """Lateral offsets (m, + right) of a smooth line that cuts the apexes, inside the road."""
    m = len(samples)
    stride = 2
    idx = list(range(0, m, stride))
    n = len(idx)
    lim = [max(0.0, samples[i].w / 2 - margin) for i in idx]
    off = [0.0] * n
    cx = [samples[i].x for i in idx]
    cz = [samples[i].z for i in idx]
    rx = [samples[i].rx for i in idx]
    rz = [samples[i].rz for i in idx]
    for _ in range(iterations):
        px = [cx[i] + rx[i] * off[i] for i in range(n)]
        pz = [cz[i] + rz[i] * off[i] for i in range(n)]
        for i in range(n):
            tx = (px[i - 1] + px[(i + 1) % n]) / 2
            tz = (pz[i - 1] + pz[(i + 1) % n]) / 2
            o = (tx - cx[i]) * rx[i] + (tz - cz[i]) * rz[i]
            off[i] = max(-lim[i], min(lim[i], o))
    full = []
    for i in range(m):
        a = i // stride
        t = (i % stride) / stride
        full.append(lerp(off[a], off[(a + 1) % n], t))
    return full


class Noise:
    """Smooth value noise from a fixed hash, so every run writes the same terrain."""

    def __init__(self, seed):
        self.seed = seed

    def lattice(self, ix, iz):
        h = (ix * 374761393 + iz * 668265263 + self.seed * 1442695041) & 0xFFFFFFFF
        h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
        return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0 * 2 - 1

    def value(self, x, z):
        ix, iz = math.floor(x), math.floor(z)
        fx, fz = x - ix, z - iz
        sx, sz = fx * fx * (3 - 2 * fx), fz * fz * (3 - 2 * fz)
        a = self.lattice(ix, iz)
        b = self.lattice(ix + 1, iz)
        c = self.lattice(ix, iz + 1)
        d = self.lattice(ix + 1, iz + 1)
        return lerp(lerp(a, b, sx), lerp(c, d, sx), sz)

    def fbm(self, x, z, octaves=3):
        total, amp, freq, norm = 0.0, 1.0, 1.0, 0.0
        for o in range(octaves):
            total += amp * self.value(x * freq + o * 17.3, z * freq - o * 9.1)
            norm += amp
            amp *= 0.5
            freq *= 2.1
        return total / norm
