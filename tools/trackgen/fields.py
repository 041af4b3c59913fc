"""Every field of a track definition checked for its kind and its range before anything is
worked out or written: a value the game could not load (NaN, infinity), one that would make the
tool run for hours (a road 100 km wide, a billion trees, a 50 km lap) or one of the wrong kind
is refused with the track's name and the field."""
import math

from geometry import TrackError

# Limits far past any track we make, far short of what would run away.
MAX_POINTS = 200
MAX_COORD = 5000.0       # m from the origin, either way, for a control point's x and z
MAX_HEIGHT = 500.0       # m, a control point's height either way
MAX_LAP = 12000.0        # m round the control points
MAX_WIDTH = 40.0         # m of road
MAX_NAME = 60            # characters

SCENERY_KINDS = ("broadleaf", "pine", "snowpine", "cactus", "palm", "rock", "bush", "building", "lamp", "grove", "fence",
                 "sign")
PALETTE_KEYS = ("asphalt", "line", "kerbA", "kerbB", "ground", "groundAlt", "verge", "foliage", "bark", "rock",
                "barrier", "building", "roof", "sand", "water", "stand", "lamp", "window", "fence")

# (field, minimum, maximum, unit) of the plain numbers, each optional.
NUMBERS = [
    ("runoff", 0, 50, "m"),
    ("mood.sunIntensity", 0, 5, ""),
    ("mood.sunElevation", 0, 90, "degrees"),
    ("mood.sunAzimuth", -360, 360, "degrees"),
    ("mood.fog", 50, 5000, "m"),
    ("mood.flare", 0, 5, ""),
    ("terrain.hills", 0, 60, "m"),
    ("terrain.wavelength", 20, 2000, "m"),
    ("terrain.water", -100, 100, "m"),
    ("barriers.offset", 0.5, 30, "m"),
    ("mood.stars", 0, 1, ""),
    ("mood.lampLight", 0, 20, ""),
    ("mood.lampRange", 4, 60, "m"),
    ("grandstand.length", 12, 80, "m"),
    ("grandstand.crowd", 0, 1, ""),
]
KNOWN = {
    "": ("name", "buildIndex", "difficulty", "seed", "points", "width", "banking", "runoff", "barriers", "tyreWalls",
         "grandstands", "grandstand", "terrain", "scenery", "palette", "mood", "opponents"),
    "grandstand": ("form", "roof", "length", "tiers", "crowd"),
    "barriers": ("kind", "offset"),
    "terrain": ("hills", "wavelength", "tilt", "water"),
    "mood": ("sky", "horizon", "sun", "ambient", "sunIntensity", "sunElevation", "sunAzimuth", "fog", "flare", "stars",
             "headlights", "lampLight", "lampRange"),
    "opponents": ("maxSpeed", "cornerGrip"),
}


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def check_track(track, file_name):
    """Raises TrackError for the first field that is missing, of the wrong kind or out of range."""
    if not isinstance(track, dict) or not isinstance(track.get("name"), str) or not track["name"].strip():
        raise TrackError("%s: 'name' is missing" % file_name)
    name = track["name"]
    if len(name) > MAX_NAME:
        raise TrackError("%s: 'name' is longer than %d characters" % (file_name, MAX_NAME))

    def fail(field, why):
        raise TrackError("%s: '%s' %s" % (name, field, why))

    def number(field, v, lo, hi, unit=""):
        u = " " + unit if unit else ""
        if not is_number(v) or not math.isfinite(v):
            fail(field, "must be a number from %g to %g%s" % (lo, hi, u))
        if not lo <= v <= hi:
            fail(field, "is %g%s, outside %g to %g%s" % (v, u, lo, hi, u))

    def section(key):
        v = track.get(key, {})
        if not isinstance(v, dict):
            fail(key, "must be an object")
        return v

    for where, keys in KNOWN.items():
        obj = track if where == "" else section(where)
        for k in obj:
            if k not in keys:
                fail(where + "." + k if where else k, "is not a field of a track (%s)" % ", ".join(keys))

    index = track.get("buildIndex")
    if not isinstance(index, int) or isinstance(index, bool) or not 1 <= index <= 7:
        fail("buildIndex", "must be a whole number 1-7")
    if not isinstance(track.get("difficulty", ""), str) or len(track.get("difficulty", "")) > MAX_NAME:
        fail("difficulty", "must be a text of at most %d characters" % MAX_NAME)
    seed = track.get("seed", 1)
    if not isinstance(seed, int) or isinstance(seed, bool) or not 0 <= seed < 2 ** 31:
        fail("seed", "must be a whole number from 0 to 2147483647")
    if not isinstance(track.get("tyreWalls", False), bool):
        fail("tyreWalls", "must be true or false")
    stands = track.get("grandstands", 1)
    if not isinstance(stands, int) or isinstance(stands, bool) or not 0 <= stands <= 4:
        fail("grandstands", "must be a whole number from 0 to 4")

    pts = track.get("points")
    if not isinstance(pts, list) or len(pts) < 4:
        fail("points", "needs at least 4 control points [x, z, height]")
    if len(pts) > MAX_POINTS:
        fail("points", "has %d control points, at most %d" % (len(pts), MAX_POINTS))
    for i, p in enumerate(pts):
        if not isinstance(p, list) or len(p) != 3 or not all(is_number(a) for a in p):
            fail("points[%d]" % i, "must be [x, z, height]")
        number("points[%d]" % i, p[0], -MAX_COORD, MAX_COORD, "m")
        number("points[%d]" % i, p[1], -MAX_COORD, MAX_COORD, "m")
        number("points[%d]" % i, p[2], -MAX_HEIGHT, MAX_HEIGHT, "m")
    lap = sum(math.hypot(pts[(i + 1) % len(pts)][0] - p[0], pts[(i + 1) % len(pts)][1] - p[1]) for i, p in enumerate(pts))
    if lap > MAX_LAP:
        fail("points", "make a lap of %.0f m round the control points, at most %.0f m" % (lap, MAX_LAP))

    # Per-point values: one number, or one a point. A width under a car's is the layout's check.
    for key, lo, hi, unit in (("width", 0, MAX_WIDTH, "m"), ("banking", -12, 12, "degrees")):
        v = track.get(key, 0)
        values = v if isinstance(v, list) else [v]
        for i, a in enumerate(values):
            if not is_number(a):
                break  # the layout's check names a list of the wrong shape
            number(key if len(values) == 1 else "%s[%d]" % (key, i), a, lo, hi, unit)

    for field, lo, hi, unit in NUMBERS:
        where, _, key = field.rpartition(".")
        obj = section(where) if where else track
        if key in obj:
            number(field, obj[key], lo, hi, unit)
    kind = section("barriers").get("kind", "none")
    if kind not in ("armco", "wall", "none"):
        fail("barriers.kind", "must be \"armco\", \"wall\" or \"none\"")
    tilt = section("terrain").get("tilt", [0, 0])
    if not isinstance(tilt, list) or len(tilt) != 2:
        fail("terrain.tilt", "must be [x, z] slopes")
    for i, a in enumerate(tilt):
        number("terrain.tilt[%d]" % i, a, -0.3, 0.3)

    stand = section("grandstand")
    if stand.get("form", "tiered") not in ("tiered", "terrace", "covered"):
        fail("grandstand.form", "must be \"tiered\", \"terrace\" or \"covered\"")
    if stand.get("roof", "flat") not in ("flat", "slanted", "none"):
        fail("grandstand.roof", "must be \"flat\", \"slanted\" or \"none\"")
    tiers = stand.get("tiers", 5)
    if not isinstance(tiers, int) or isinstance(tiers, bool) or not 2 <= tiers <= 10:
        fail("grandstand.tiers", "must be a whole number from 2 to 10")
    if not isinstance(section("mood").get("headlights", False), bool):
        fail("mood.headlights", "must be true or false")

    for kind, per100 in section("scenery").items():
        if kind not in SCENERY_KINDS:
            fail("scenery." + kind, "is not a scenery kind (%s)" % ", ".join(sorted(SCENERY_KINDS)))
        number("scenery." + kind, per100, 0, 40, "a 100 m")
    palette = section("palette")
    for k in palette:
        if k not in PALETTE_KEYS:
            fail("palette." + k, "is not a colour of the palette (%s)" % ", ".join(PALETTE_KEYS))

    opp = section("opponents")
    for key, lo, hi, unit in (("maxSpeed", 20, 400, "km/h"), ("cornerGrip", 0.05, 3, "")):
        v = opp.get(key, [0.5, 0.5, 0.5] if key == "cornerGrip" else [150, 150, 150])
        if not isinstance(v, list) or len(v) != 3:
            raise TrackError("%s: 'opponents.maxSpeed' and 'opponents.cornerGrip' need three strengths" % name)
        for i, a in enumerate(v):
            number("opponents.%s[%d]" % (key, i), a, lo, hi, unit)
