#!/usr/bin/env python3
"""Writes every track's scene, models and collider meshes from its definition in assets/tracks.

    tools/trackgen/trackgen.py            regenerate every track into assets/
    tools/trackgen/trackgen.py --check    write into a temporary folder and compare with assets/
    tools/trackgen/trackgen.py FILE...    only these definitions

A definition that cannot make a sound track (a centreline that crosses itself, a road narrower
than a car, too few points, a missing field) is refused with the track's name and the field.
"""
import argparse
import filecmp
import json
import math
import os
import shutil
import sys
import tempfile
import types

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from geometry import SAMPLE_STEP, TrackError, check_layout, racing_line, sample_centreline  # noqa: E402
from build import NEAR_DISTANCE, TrackBuilder  # noqa: E402
from meshes import write_glb, Prim  # noqa: E402
from world import colour  # noqa: E402
from picture import write_outline_png  # noqa: E402
from fields import check_track  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

MATERIALS = ["trackAsphalt", "trackPaint", "trackGround", "trackFoliage", "trackBark", "trackRock",
             "trackMetal", "trackConcrete", "trackBuilding", "trackWindow", "trackLamp", "trackWater",
             "trackTyre", "trackGlass"]
ROUGHNESS = {"trackAsphalt": 0.85, "trackPaint": 0.6, "trackGround": 0.95, "trackFoliage": 0.8,
             "trackBark": 0.9, "trackRock": 0.85, "trackMetal": 0.35, "trackConcrete": 0.9,
             "trackBuilding": 0.75, "trackWindow": 0.3, "trackLamp": 0.4, "trackWater": 0.12, "trackTyre": 0.9,
             "trackGlass": 0.15}


MINIMAP_HALF_SIZE = 50  # metres from the minimap's centre to its top edge
# How much scenery detail (RenderQuality.sceneryDetail, 0 to 1) the crowds and small props need.
DETAIL_LEVEL = 0.5


def r3(v):
    return [round(v[0], 3), round(v[1], 3), round(v[2], 3)]


def yaw_of(s):
    return round(math.degrees(math.atan2(s.fx, s.fz)), 3)


def at_distance(samples, length, d):
    m = len(samples)
    return samples[int(round((d % length) / (length / m))) % m]


def write_collider(path, verts, tris):
    with open(path, "w") as f:
        f.write('{"vertices":[')
        f.write(",".join("[%s,%s,%s]" % tuple(fmt(c) for c in v) for v in verts))
        f.write('],"triangles":[')
        f.write(",".join("%d" % i for i in tris))
        f.write("]}\n")


def fmt(c):
    s = "%.2f" % c
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def trigger(name, s, width, depth, height=8.0, extra=None, active=True):
    o = {"name": name, "position": r3((s.x, s.y + height / 2 - 1.0, s.z)), "rotation": [0, yaw_of(s), 0],
         "components": [{"type": "BoxCollider", "size": [round(width, 2), height, depth], "isTrigger": True}]}
    if extra:
        o["components"].append(extra)
    if not active:
        o["active"] = False
    return o


def clear_width(samples, grid, i, want):
    """The widest trigger (m) at sample i that does not reach another part of the track."""
    from geometry import arc_gap
    s = samples[i]
    m = len(samples)
    half = want / 2
    for k in grid.within(s.x, s.z, half + 30):
        if arc_gap(k, i, m) * SAMPLE_STEP < 60:
            continue
        o = samples[k]
        d = math.hypot(o.x - s.x, o.z - s.z)
        half = min(half, d - o.w / 2 - 3)
    return max(s.w + 4, 2 * half)


def race_logic(c):
    """The race's own behaviours: the grid's set-up, the race manager, the HUD state and the minimap."""
    objs = []
    objs.append({"name": "RaceSetup", "components": [{
        "type": "PlayerPosition", "player": "/PlayerStart", "enemyCar": "/EnemyCar1",
        "enemyCarsArray": ["/EnemyCar1", "/EnemyCar2", "/EnemyCar3"],
        "polePosition": "/Grid/PolePosition", "otherPosition": "/Grid/OtherPosition", "pvpPos": "/Grid/PvpPosition",
        "OneVsOneCar": "/OneVsOneCar", "enemy1Pos": "/Grid/Enemy1Pos", "enemy2Pos": "/Grid/Enemy2Pos",
        "enemy3Pos": "/Grid/Enemy3Pos"}]})
    objs.append({"name": "RaceManager", "components": [
        {"type": "AIControl", "controlMode": "Mobile", "firstAINode": "/NodePath/1", "startPoint": "/PlayerStart",
         "CarsTemplates": ["race/PlayerCar", "race/PlayerCarRally", "race/PlayerCarSports", "race/PlayerCarPickup"]},
        {"type": "RaceHudState"},
        {"type": "MiniMap", "mapPlane": "/MapPlane", "miniMapCamera": "/MiniMapCamera"}]})
    return objs


def world_objects(c):
    """The world the cars drive in: render settings, the ground, verge and road colliders, barriers, scenery."""
    builder, name, S0, mood = c.builder, c.name, c.S0, c.mood
    objs = []
    settings = {"type": "SceneRenderSettings", "ambientLight": mood["ambient"], "flareStrength": mood.get("flare", 1),
                "skyColor": mood["sky"], "horizonColor": mood["horizon"], "fogDistance": mood.get("fog", 520)}
    if mood.get("stars", 0) > 0:
        settings["stars"] = mood["stars"]
    if mood.get("headlights", False):
        settings["headlights"] = True
    objs.append({"name": "Environment", "components": [settings]})
    objs.append({"name": "Terrain", "tag": "Terrain", "layer": "Terrain", "components": [
        {"type": "MeshCollider", "meshFile": "models/tracks/%s_terrain.json" % name, "friction": 0.6}]})
    objs.append({"name": "Verge", "tag": "Terrain", "layer": "Terrain", "components": [
        {"type": "MeshCollider", "meshFile": "models/tracks/%s_verge.json" % name, "friction": 0.7}]})
    objs.append({"name": "ROAD_Surface", "layer": "Road", "components": [
        {"type": "MeshCollider", "meshFile": "models/tracks/%s_road.json" % name}]})
    if builder.colliders["barriers"][0]:
        objs.append({"name": "Barriers", "components": [
            {"type": "MeshCollider", "meshFile": "models/tracks/%s_barriers.json" % name, "friction": 0.3}]})
    objs.append({"name": "Scenery", "components": [
        {"type": "MeshRenderer", "mesh": "tracks/%s.glb" % name, "castShadows": False}],
        "children": [{"name": "S%d" % k, "position": r3(centre), "rotation": [0, round(yaw, 2), 0],
                      "components": [{"type": "BoxCollider", "size": [round(v, 2) for v in size]}]}
                     for k, (centre, size, yaw) in enumerate(builder.w.solid)]})
    # Trees, rocks and bushes in full near the camera, low-poly beyond (bushes left out).
    if builder.w.near.chunks:
        objs.append({"name": "SceneryNear", "components": [
            {"type": "MeshRenderer", "mesh": "tracks/%s_near.glb" % name, "castShadows": False,
             "drawDistance": NEAR_DISTANCE}]})
    if builder.w.far.chunks:
        objs.append({"name": "SceneryFar", "components": [
            {"type": "MeshRenderer", "mesh": "tracks/%s_far.glb" % name, "castShadows": False,
             "drawFrom": NEAR_DISTANCE}]})
    if builder.w.detail.chunks:
        objs.append({"name": "SceneryDetail", "components": [
            {"type": "MeshRenderer", "mesh": "tracks/%s_detail.glb" % name, "castShadows": False,
             "drawDistance": NEAR_DISTANCE, "detail": DETAIL_LEVEL}]})
    # The street lamps' lights, where the track's lamps shine (its night).
    if mood.get("lampLight", 0) > 0 and builder.dressing.lamps:
        objs.append({"name": "StreetLights", "children": [
            {"name": "L%d" % k, "position": r3(p), "components": [
                {"type": "Light", "kind": "Point", "color": c.track["palette"].get("lamp", "#ffe6a0"),
                 "intensity": mood["lampLight"], "range": mood.get("lampRange", 24)}]}
            for k, p in enumerate(builder.dressing.lamps)]})
    objs.append({"name": "TrackDirection", "position": r3((S0.x, S0.y, S0.z)), "rotation": [0, yaw_of(S0), 0]})
    return objs


def lap_objects(c):
    """Checkpoints in driving order, the lap and finish volumes, and the lap sign over the line."""
    samples, length, builder, m, S0 = c.samples, c.length, c.builder, c.m, c.S0
    objs = []
    grid = builder.w.grid
    # Checkpoints in driving order along the whole lap; the last one is the line itself.
    count = max(6, int(round(length / 170.0)))
    cps = []
    for k in range(1, count + 1):
        d = length * k / count
        i = int(round((d % length) / (length / m))) % m
        s = samples[i]
        width = clear_width(samples, grid, i, s.w + 2 * min(builder.w.runoff + 12, 30))
        cps.append(trigger("C%d" % (k - 1), s, width, 4.0, active=False))
    objs.append({"name": "Checkpoints", "components": [
        {"type": "RigidBody", "isKinematic": True, "useGravity": False},
        {"type": "CheckpointsLaps", "checkPoints": ["/Checkpoints/%s" % c["name"] for c in cps], "lapText": "/LapSign",
         "lapsDisplay": "/Canvas/HUDPanel/NewLap", "lapUIText": "/Canvas/HUDPanel/CompletedLaps"}],
        "children": cps})
    line_w = clear_width(samples, grid, 0, S0.w + 2 * min(builder.w.runoff + 12, 30))
    objs.append(trigger("EnemyLapVolume", at_distance(samples, length, -2), line_w, 4.0, extra={"type": "EnemyLapCounter"}))
    objs.append(trigger("FinishLine", S0, line_w, 4.0, extra={"type": "EndPointSript"}))
    objs.append(trigger("LapGauge", at_distance(samples, length, 1), line_w, 2.0, extra={"type": "LapCounter"}))
    # The lap sign on the gantry's board, read by the cars coming to the line.
    objs.append({"name": "LapSign", "position": r3((S0.x - S0.fx * 0.45, S0.y + 6.9, S0.z - S0.fz * 0.45)),
                 "rotation": [0, round((yaw_of(S0) + 180) % 360, 3), 0],
                 "components": [{"type": "WorldText", "text": "1", "characterSize": 1.2, "color": "#ffcc00",
                                 "anchor": "MiddleCenter"}]})
    return objs


def grid_objects(c):
    """The grid's places, from the builder's slots; kept on `c` for the cars."""
    samples, length, builder = c.samples, c.length, c.builder
    objs = []
    slots = builder.grid_slots()

    def slot(k):
        d, lane = slots[k]
        s = at_distance(samples, length, d)
        u = lane * builder.lane_offset(s)
        p = s.lateral(u)
        return (p[0], p[1] + 0.05, p[2]), s
    pole, other, second_l, second_r = (slot(k) for k in range(4))
    objs.append({"name": "Grid", "children": [
        {"name": "PolePosition", "position": r3(pole[0])},
        {"name": "OtherPosition", "position": r3(other[0])},
        {"name": "PvpPosition", "position": r3(other[0])},
        {"name": "Enemy1Pos", "position": r3(pole[0])},
        {"name": "Enemy2Pos", "position": r3(second_l[0])},
        {"name": "Enemy3Pos", "position": r3(second_r[0])}]})
    c.pole, c.other, c.second_l, c.second_r = pole, other, second_l, second_r
    return objs


def line_objects(c):
    """The opponents' waypoints along the racing line, and the node path along the centre."""
    samples, length, m = c.samples, c.length, c.m
    objs = []
    # The opponents' waypoints along the racing line, about 15 m apart.
    line = racing_line(samples)
    wp = []
    step = max(1, int(round(15.0 / (length / m))))
    start = int(round(45.0 / (length / m)))
    for n, i in enumerate(range(start, start + m - step // 2, step)):
        s = samples[i % m]
        p = s.lateral(line[i % m])
        wp.append({"name": "W%d" % n, "position": r3((p[0], p[1] + 0.5, p[2]))})
    objs.append({"name": "Waypoints", "components": [
        {"type": "AIWaypointsContainer", "waypoints": ["/Waypoints/%s" % w["name"] for w in wp]}], "children": wp})
    objs.append(node_path(samples, length))
    return objs


def car_objects(c):
    """The player's start, and the opponents on the grid, each at its strength."""
    track, samples = c.track, c.samples
    objs = []
    pole, other, second_l, second_r, start_yaw = c.pole, c.other, c.second_l, c.second_r, c.start_yaw
    opp = track.get("opponents", {})
    speeds = opp.get("maxSpeed", [150, 142, 134])
    grips = opp.get("cornerGrip", [0.6, 0.56, 0.52])
    # Room to pass beside the racing line: the narrowest road less a car and a margin.
    passing = round(max(1.5, min(s.w for s in samples) / 2 - 2.5), 2)
    objs.append({"name": "PlayerStart", "position": r3(other[0]), "rotation": [0, start_yaw, 0]})

    def opponent(n, pos, extra=None):
        o = {"template": "race/Opponent", "name": "EnemyCar%d" % n, "position": r3(pos), "rotation": [0, start_yaw, 0],
             "overrides": {"": {"components": {"AICarController": {
                 "maxSpeed": speeds[n - 1], "cornerGrip": grips[n - 1], "passingOffset": passing}}}}}
        return o
    objs.append(opponent(1, pole[0]))
    objs.append(opponent(2, second_l[0]))
    objs.append(opponent(3, second_r[0]))
    objs.append({"template": "race/OneVsOneOpponent", "name": "OneVsOneCar", "active": False,
                 "position": r3(second_l[0]), "rotation": [0, start_yaw, 0],
                 "overrides": {"": {"components": {"AICarController": {"maxSpeed": speeds[1], "cornerGrip": grips[1],
                                                                        "passingOffset": passing}}}}})
    return objs


def camera_objects(c):
    """The chase camera, and the minimap's plane, camera and outline."""
    samples, name, S0, mood = c.samples, c.name, c.S0, c.mood
    objs = []
    start_yaw = c.start_yaw
    horizon = mood["horizon"]
    main_mask = ["Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Driver", "Road", "Terrain", "Cars"]
    behind = (S0.x - S0.fx * 30, S0.y + 12, S0.z - S0.fz * 30)
    objs.append({"name": "Main Camera", "position": r3(behind), "rotation": [15, start_yaw, 0], "components": [
        {"type": "Camera", "fieldOfView": 60, "farClipPlane": 900, "backgroundColor": horizon, "cullingMask": main_mask},
        {"type": "AudioListener"}, {"type": "BlurEffect"}, {"type": "MotionBlur"},
        {"type": "VehicleCamera", "smooth": 0.3, "lineOfSightMask": ["Terrain"]},
        {"type": "CheckCameraParent", "mainCamera": "/Main Camera"}]})
    # The minimap camera rides 25 m over MapPlane (MiniMap keeps it over the player's car), so the
    # plane sits 25 m under a height above every car; the outline lies under all of them. It shows
    # the player's neighbourhood, MINIMAP_HALF_SIZE metres each way, at a scale where the cars just
    # ahead and behind are dots of their own.
    xs, zs = [s.x for s in samples], [s.z for s in samples]
    top = max(s.y for s in samples) + 15
    low = min(s.y for s in samples) - 12
    objs.append({"name": "MapPlane", "position": r3(((max(xs) + min(xs)) / 2, top - 25, (max(zs) + min(zs)) / 2))})
    objs.append({"name": "MiniMapCamera", "position": r3(((max(xs) + min(xs)) / 2, top, (max(zs) + min(zs)) / 2)),
                 "rotation": [90, 0, 0], "components": [
                     {"type": "Camera", "orthographic": True, "orthographicSize": MINIMAP_HALF_SIZE, "depth": 1,
                      "targetTexture": "minimap", "cullingMask": ["Minimap", "Cars"], "nearClipPlane": 0.3,
                      "farClipPlane": round(top - low + 20, 1), "backgroundColor": "#00000000"}]})
    objs.append({"name": "MinimapOutline", "layer": "Minimap", "position": [0, round(low, 2), 0], "components": [
        {"type": "MeshRenderer", "mesh": "tracks/%s_minimap.glb" % name, "castShadows": False}]})
    return objs


def presentation_objects(c):
    """The sun, the HUD, the music and sounds, and the adverts' hook."""
    mood = c.mood
    objs = []
    objs.append({"name": "Sun", "rotation": [mood["sunElevation"], mood["sunAzimuth"], 0], "components": [
        {"type": "Light", "kind": "Directional", "color": mood["sun"], "intensity": mood.get("sunIntensity", 1.0),
         "shadows": True}]})
    objs.append({"template": "race/RaceHud"})
    objs.append({"name": "Audio", "children": [
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "raceMusic", "loop": True, "volume": 0.15}]},
        {"name": "Click", "components": [{"type": "AudioSource", "clip": "click", "playOnAwake": False}]}]})
    objs.append({"name": "Ads", "components": [{"type": "ads_code", "onRewardEnded": [
        {"target": "/Canvas/RaceStartOffer", "type": "GamePlayRewardedAd", "op": "ToggleTimeScale"}]}]})
    return objs


def scene_for(track, samples, length, builder, index):
    """The track's scene, section by section in the order its objects stand in the file."""
    c = types.SimpleNamespace(track=track, samples=samples, length=length, builder=builder, index=index,
                              name="track%d" % index, m=len(samples), S0=samples[0], mood=track["mood"],
                              start_yaw=yaw_of(samples[0]))
    objs = []
    for section in (race_logic, world_objects, lap_objects, grid_objects, line_objects, car_objects, camera_objects,
                    presentation_objects):
        objs += section(c)
    return {"objects": objs}


def node_path(samples, length):
    """Nodes every ~9 m along the centre from just ahead of the grid, braking where the speed a
    car can carry into the corner ahead is well below what it arrives with."""
    m = len(samples)
    ds = length / m
    grip, decel, vtop = 0.8 * 9.81, 5.0, 160 / 3.6
    vmax = []
    for s in samples:
        r = 1.0 / max(abs(s.k), 1e-4)
        vmax.append(min(vtop, math.sqrt(grip * r)))
    plan = vmax[:]
    for _ in range(2):
        for i in range(m - 1, -1, -1):
            plan[i] = min(plan[i], math.sqrt(plan[(i + 1) % m] ** 2 + 2 * decel * ds))
    step = max(1, int(round(9.0 / ds)))
    start = int(round(40.0 / ds))
    idx = [(start + k * step) % m for k in range((m - step // 2) // step)]
    n = len(idx)
    children = []
    for k, i in enumerate(idx):
        s = samples[i]
        nxt = samples[idx[(k + 1) % n]]
        yaw = math.degrees(math.atan2(nxt.x - s.x, nxt.z - s.z))
        ahead = plan[(i + step) % m]
        brake = ahead < plan[i] - 0.5 and ahead < 0.8 * vtop
        children.append({"name": str(k + 1), "position": r3((s.x, s.y, s.z)), "rotation": [0, round(yaw, 3), 0],
                         "components": [{"type": "AINode", "nextNode": "/NodePath/%d" % ((k + 1) % n + 1),
                                         "previousNode": "/NodePath/%d" % ((k - 1) % n + 1),
                                         "nodeSetting": {"brakeing": brake}}]})
    return {"name": "NodePath", "components": [{"type": "AIPath"}], "children": children}


def minimap_model(samples, length):
    p = Prim()
    start = Prim()
    m = len(samples)
    for i in range(m):
        a, b = samples[i], samples[(i + 1) % m]
        h0, h1 = max(a.w, 9) * 0.75, max(b.w, 9) * 0.75
        quad = [(a.x - a.rx * h0, 0, a.z - a.rz * h0), (b.x - b.rx * h1, 0, b.z - b.rz * h1),
                (b.x + b.rx * h1, 0, b.z + b.rz * h1), (a.x + a.rx * h0, 0, a.z + a.rz * h0)]
        target = start if i < 3 else p
        ids = [target.vertex(v, (0, 1, 0), (1, 1, 1, 1)) for v in quad]
        target.tri(ids[0], ids[1], ids[2])
        target.tri(ids[0], ids[2], ids[3])
    return p, start


def load(path):
    with open(path) as f:
        try:
            return json.load(f)
        except json.JSONDecodeError as e:
            raise TrackError("%s: not valid JSON (%s)" % (os.path.basename(path), e))


def generate(path, out_root):
    track = load(path)
    check_track(track, os.path.basename(path))
    name = track["name"]
    index = track["buildIndex"]
    mood = track.get("mood")
    for key in ("horizon", "sky", "sun", "ambient", "sunElevation", "sunAzimuth"):
        if not isinstance(mood, dict) or key not in mood:
            raise TrackError("%s: 'mood.%s' is missing" % (name, key))
    for key in ("horizon", "sky", "sun", "ambient"):
        colour(mood[key], track, "mood." + key)
    samples, length = sample_centreline(track)
    check_layout(track, samples)
    b = TrackBuilder(track, samples, length, mood)
    b.place_items()
    b.build_terrain()
    b.build_road()
    b.build_barriers()
    b.build_items()
    tag = "track%d" % index
    models = os.path.join(out_root, "models", "tracks")
    os.makedirs(models, exist_ok=True)
    mats = [(mname, (1.0, 1.0, 1.0, 1.0), ROUGHNESS[mname], None) for mname in MATERIALS]
    for model, suffix in ((b.w.model, ""), (b.w.near, "_near"), (b.w.far, "_far"), (b.w.detail, "_detail")):
        if not model.chunks:
            continue
        meshes = []
        for (cx, cz) in sorted(model.chunks):
            chunk = model.chunks[(cx, cz)]
            meshes.append(("chunk_%d_%d" % (cx, cz), [(MATERIALS.index(mn), chunk[mn]) for mn in MATERIALS if mn in chunk]))
        write_glb(os.path.join(models, tag + suffix + ".glb"), meshes, mats)
    outline, start = minimap_model(samples, length)
    write_glb(os.path.join(models, tag + "_minimap.glb"), [("outline", [(0, outline), (1, start)])],
              [("minimapRoad", (1, 1, 1, 1), 1.0, (0.9, 0.9, 0.9)), ("minimapStart", (1, 0.1, 0.05, 1), 1.0, (1.0, 0.1, 0.05))])
    for key, (verts, tris) in b.colliders.items():
        if verts:
            write_collider(os.path.join(models, "%s_%s.json" % (tag, key)), verts, tris)
    scene = scene_for(track, samples, length, b, index)
    scenes = os.path.join(out_root, "scenes")
    os.makedirs(scenes, exist_ok=True)
    with open(os.path.join(scenes, tag + ".scene.json"), "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    pics = os.path.join(out_root, "tracks", "pictures")
    os.makedirs(pics, exist_ok=True)
    write_outline_png(os.path.join(pics, tag + ".png"), samples)
    # The shape for the track selection's picture: points in 0..1, x to the right, y down
    # (north up), the first at the start line.
    xs, zs = [s.x for s in samples], [s.z for s in samples]
    span = max(max(xs) - min(xs), max(zs) - min(zs))
    cx, cz = (max(xs) + min(xs)) / 2, (max(zs) + min(zs)) / 2
    outline = [[round(0.5 + (samples[i].x - cx) / span, 3), round(0.5 - (samples[i].z - cz) / span, 3)]
               for i in range(0, len(samples), max(1, len(samples) // 56))]
    return {"name": name, "buildIndex": index, "length": round(length), "triangles": b.w.model.triangle_count(),
            "near": b.w.near.triangle_count(), "far": b.w.far.triangle_count(), "detail": b.w.detail.triangle_count(),
            "outline": outline,
            "scene": tag + ".scene.json", "picture": "tracks/pictures/%s.png" % tag,
            "difficulty": track.get("difficulty", "")}


def definitions(args):
    if args:
        return args
    folder = os.path.join(ROOT, "assets", "tracks")
    return sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".track.json"))


def write_catalog(out_root, infos):
    infos = sorted(infos, key=lambda i: i["buildIndex"])
    with open(os.path.join(out_root, "tracks", "catalog.json"), "w") as f:
        json.dump({"tracks": [{k: i[k] for k in ("buildIndex", "name", "length", "difficulty", "scene", "picture",
                                                 "outline")}
                              for i in infos]}, f)
        f.write("\n")


def generated_files(root, infos):
    out = [os.path.join("tracks", "catalog.json")]
    for i in infos:
        tag = "track%d" % i["buildIndex"]
        out.append(os.path.join("scenes", tag + ".scene.json"))
        out.append(os.path.join("tracks", "pictures", tag + ".png"))
        for f in sorted(os.listdir(os.path.join(root, "models", "tracks"))):
            if f.startswith(tag + ".") or f.startswith(tag + "_"):
                out.append(os.path.join("models", "tracks", f))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare the tool's output with the committed files")
    ap.add_argument("--out", help="write into this assets folder instead")
    ap.add_argument("files", nargs="*")
    a = ap.parse_args()
    try:
        if a.check:
            tmp = tempfile.mkdtemp(prefix="trackgen-")
            try:
                infos = [generate(p, tmp) for p in definitions(a.files)]
                write_catalog(tmp, infos)
                bad = [f for f in generated_files(tmp, infos)
                       if not os.path.exists(os.path.join(ROOT, "assets", f))
                       or not filecmp.cmp(os.path.join(tmp, f), os.path.join(ROOT, "assets", f), shallow=False)]
            finally:
                shutil.rmtree(tmp, ignore_errors=True)
            if bad:
                print("trackgen: these committed files differ from the tool's output (run tools/trackgen/trackgen.py):")
                for f in bad:
                    print("  assets/" + f)
                return 1
            print("trackgen: %d tracks match" % len(infos))
            return 0
        out = a.out or os.path.join(ROOT, "assets")
        infos = []
        for p in definitions(a.files):
            info = generate(p, out)
            infos.append(info)
            print("%-22s build index %d: %5d m, %6d triangles, scenery %6d near, %5d far, %5d detail" % (
                info["name"], info["buildIndex"], info["length"], info["triangles"], info["near"], info["far"],
                info["detail"]))
        if not a.files:
            write_catalog(out, infos)
        return 0
    except TrackError as e:
        print("trackgen: error: %s" % e, file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
