#!/usr/bin/env python3
"""Writes a node path object (AIPath with numbered AINode children) for a track scene.

Input (JSON): {"name": "NodePath", "y": 0, "segments": [...]} where each segment is
  {"line": [[x0, z0], [x1, z1]], "nodes": N}  N nodes from the first point (the second is the
                                              next segment's start), or
  {"arc": [cx, cz], "radius": R, "from": A0, "to": A1, "nodes": N, "brake": true}
                                              N nodes on the arc, angles in degrees measured
                                              from +X toward +Z; "brake" marks its first node.
Output (stdout): the path object, as the editor's AIPath would leave it: children "1".."n",
each facing its next node, linked both ways, and closed (the last node's nextNode is "1",
node "1"'s previousNode is the last). Paste it into the scene's "objects".

Usage: tools/nodepath/make_node_path.py tools/nodepath/fixture_track.json > path.json
"""
import json
import math
import sys


def points(track):
    out = []
    for seg in track["segments"]:
        n = seg["nodes"]
        if "line" in seg:
            (x0, z0), (x1, z1) = seg["line"]
            out += [((x0 + (x1 - x0) * i / n, z0 + (z1 - z0) * i / n), False) for i in range(n)]
        else:
            cx, cz = seg["arc"]
            for i in range(n):
                a = math.radians(seg["from"] + (seg["to"] - seg["from"]) * i / n)
                out.append(((cx + seg["radius"] * math.cos(a), cz + seg["radius"] * math.sin(a)),
                            bool(seg.get("brake")) and i == 0))
    return out


def node_path(track):
    pts = points(track)
    name, y, n = track.get("name", "NodePath"), track.get("y", 0), len(pts)
    children = []
    for i, ((x, z), brake) in enumerate(pts):
        (nx, nz), _ = pts[(i + 1) % n]
        yaw = math.degrees(math.atan2(nx - x, nz - z))
        children.append({
            "name": str(i + 1),
            "position": [round(x, 3), y, round(z, 3)],
            "rotation": [0, round(yaw, 3), 0],
            "components": [{"type": "AINode",
                            "nextNode": "/%s/%d" % (name, (i + 1) % n + 1),
                            "previousNode": "/%s/%d" % (name, (i - 1) % n + 1),
                            "nodeSetting": {"brakeing": brake}}]})
    return {"name": name, "components": [{"type": "AIPath"}], "children": children}


if __name__ == "__main__":
    with open(sys.argv[1]) as f:
        json.dump(node_path(json.load(f)), sys.stdout, indent=1)
    sys.stdout.write("\n")
