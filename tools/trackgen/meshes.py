"""Triangle meshes by material, split into spatial chunks, written as binary glTF 2.0."""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from glb import ARRAY_BUFFER, FLOAT, UNSIGNED_BYTE, Glb  # noqa: E402


def q(v):
    """Rounded so every platform writes the same bytes."""
    return round(v, 4)


class Prim:
    """One material's triangles: positions, normals, colours (linear RGBA), uvs, indices."""

    def __init__(self, uvs=False):
        self.pos, self.nrm, self.col, self.uv, self.idx = [], [], [], [], []
        self.uvs = uvs
        self.keys = {}

    def shared(self, key, p, n, c, uv=(0.0, 0.0)):
        """A vertex made once per key (smooth surfaces share their corners)."""
        if key not in self.keys:
            self.keys[key] = self.vertex(p, n, c, uv)
        return self.keys[key]

    def vertex(self, p, n, c, uv=(0.0, 0.0)):
        self.pos.append(p)
        self.nrm.append(n)
        self.col.append(c)
        self.uv.append(uv)
        return len(self.pos) - 1

    def tri(self, a, b, c):
        self.idx += [a, b, c]


def normalize(v):
    d = math.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
    return (v[0] / d, v[1] / d, v[2] / d) if d > 1e-12 else (0.0, 1.0, 0.0)


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


class ChunkedModel:
    """Triangles sorted into square chunks of the ground plane, one glTF mesh per chunk, so a
    renderer can cull what the camera cannot see by each mesh's bounds."""

    def __init__(self, chunk=80.0, uv_materials=()):
        self.chunk = chunk
        self.uv_materials = set(uv_materials)
        self.chunks = {}  # (cx, cz) -> {material: Prim}

    def prim(self, material, x, z):
        key = (int(math.floor(x / self.chunk)), int(math.floor(z / self.chunk)))
        by_mat = self.chunks.setdefault(key, {})
        if material not in by_mat:
            by_mat[material] = Prim(uvs=material in self.uv_materials)
        return by_mat[material]

    def triangle_count(self):
        return sum(len(p.idx) // 3 for c in self.chunks.values() for p in c.values())


def strip_quad(prim, a, b, c, d, up_hint=(0, 1, 0)):
    """Quad a-b-c-d given counter-clockwise seen from its front; flat normal."""
    n = normalize(cross(sub(b[0], a[0]), sub(d[0], a[0])))
    ids = [prim.vertex(v[0], n, v[1], v[2] if len(v) > 2 else (0.0, 0.0)) for v in (a, b, c, d)]
    prim.tri(ids[0], ids[1], ids[2])
    prim.tri(ids[0], ids[2], ids[3])


def write_glb(path, meshes, materials):
    """meshes: list of (name, [(material index, Prim)]); materials: list of (name, rgba, roughness,
    emissive). Attributes: POSITION, NORMAL, COLOR_0 (RGBA, normalised bytes), TEXCOORD_0 where the
    primitive has uvs; indices uint16 or uint32 as the vertex count needs."""
    g = Glb("Lapline trackgen")
    for name, prims in meshes:
        gprims = []
        for mat, p in prims:
            if not p.idx:
                continue
            nv = len(p.pos)
            pos = [tuple(q(c) for c in v) for v in p.pos]
            mn = [min(v[i] for v in pos) for i in range(3)]
            mx = [max(v[i] for v in pos) for i in range(3)]
            pa = g.accessor(struct.pack("<%df" % (3 * nv), *[c for v in pos for c in v]), ARRAY_BUFFER, FLOAT, nv, "VEC3",
                            mn, mx)
            na = g.accessor(struct.pack("<%df" % (3 * nv), *[q(c) for v in p.nrm for c in v]), ARRAY_BUFFER, FLOAT, nv,
                            "VEC3")
            # Colours as normalised bytes: a quarter of the size, and ample for baked light.
            ca = g.accessor(bytes(max(0, min(255, int(round(c * 255)))) for v in p.col for c in v), ARRAY_BUFFER,
                            UNSIGNED_BYTE, nv, "VEC4", normalized=True)
            attributes = {"POSITION": pa, "NORMAL": na, "COLOR_0": ca}
            if p.uvs:
                attributes["TEXCOORD_0"] = g.accessor(struct.pack("<%df" % (2 * nv), *[q(c) for v in p.uv for c in v]),
                                                      ARRAY_BUFFER, FLOAT, nv, "VEC2")
            gprims.append({"attributes": attributes, "indices": g.indices(p.idx, nv), "material": mat})
        if gprims:
            g.mesh(name, gprims)
    gmaterials = []
    for name, rgba, rough, emissive in materials:
        m = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": [q(c) for c in rgba],
                                                     "metallicFactor": 0.0, "roughnessFactor": rough}}
        if emissive:
            m["emissiveFactor"] = [q(c) for c in emissive]
        gmaterials.append(m)
    out = g.bytes(gmaterials, count_padding=False)
    with open(path, "wb") as f:
        f.write(out)
    return len(out)
