"""The one binary glTF (.glb) writer of the asset tools (tools/models, tools/trackgen): one
buffer of 4-byte aligned views, accessors over them, meshes each with a node of its own in one
scene, then the JSON chunk (keys sorted, padded with spaces) and the BIN chunk (padded with
zeros). Each tool builds its own primitives and materials; the committed models are this
writer's output to the byte."""
import json
import struct

ARRAY_BUFFER = 34962
ELEMENT_ARRAY_BUFFER = 34963
FLOAT = 5126
UNSIGNED_BYTE = 5121
UNSIGNED_SHORT = 5123
UNSIGNED_INT = 5125


class Glb:
    def __init__(self, generator):
        self.generator = generator
        self.bin = bytearray()
        self.views, self.accessors, self.meshes, self.nodes = [], [], [], []

    def _pad(self):
        while len(self.bin) % 4:
            self.bin.append(0)

    def view(self, data, target):
        self._pad()
        self.views.append({"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data), "target": target})
        self.bin.extend(data)
        return len(self.views) - 1

    def accessor(self, data, target, component_type, count, kind, mn=None, mx=None, normalized=False):
        """A view of `data` and an accessor over it; its index."""
        a = {"bufferView": self.view(data, target), "componentType": component_type, "count": count, "type": kind}
        if mn is not None:
            a["min"], a["max"] = mn, mx
        if normalized:
            a["normalized"] = True
        self.accessors.append(a)
        return len(self.accessors) - 1

    def indices(self, idx, vertex_count):
        """An index accessor: 16-bit while the vertices allow, else 32-bit."""
        if vertex_count < 65536:
            return self.accessor(struct.pack("<%dH" % len(idx), *idx), ELEMENT_ARRAY_BUFFER, UNSIGNED_SHORT, len(idx), "SCALAR")
        return self.accessor(struct.pack("<%dI" % len(idx), *idx), ELEMENT_ARRAY_BUFFER, UNSIGNED_INT, len(idx), "SCALAR")

    def mesh(self, name, primitives):
        self.meshes.append({"name": name, "primitives": primitives})
        self.nodes.append({"name": name, "mesh": len(self.meshes) - 1})

    def bytes(self, materials, extensions_used=(), count_padding=True):
        """The file. `count_padding`: whether the buffer's byteLength counts the zeros that align
        the BIN chunk (the car models do, the track models do not; glTF allows both)."""
        if count_padding:
            self._pad()
        doc = {"asset": {"version": "2.0", "generator": self.generator},
               "scene": 0, "scenes": [{"nodes": list(range(len(self.nodes)))}], "nodes": self.nodes,
               "meshes": self.meshes, "materials": materials, "accessors": self.accessors,
               "bufferViews": self.views, "buffers": [{"byteLength": len(self.bin)}]}
        if extensions_used:
            doc["extensionsUsed"] = list(extensions_used)
        js = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode()
        while len(js) % 4:
            js += b" "
        self._pad()
        total = 12 + 8 + len(js) + 8 + len(self.bin)
        out = struct.pack("<III", 0x46546C67, 2, total)
        out += struct.pack("<II", len(js), 0x4E4F534A) + js
        out += struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin)
        return out
