#!/usr/bin/env python3
"""The browser build's track packages: every track but the first gets one file of its own
(OUT/trackN.pack: its scene, its models and colliders), fetched by the page the first time the
track is chosen; OUT/packages.json tells the page which files each package holds. The first
track, the menu and what they share (cars, templates, config, the track pictures the menu
shows) stay in the first download.

A package: the 4 bytes "LPK1", the index's length (4 bytes, little-endian), the index (JSON:
{"files": [{"path": "/assets/...", "size": N}, ...]}), then the files' bytes in that order.
The page checks that the whole package arrived before it writes a file.

Usage: pack_tracks.py ASSETS OUT    (writes the packages)
       pack_tracks.py ASSETS --excludes    (the first download's exclusion patterns, a CMake list)
       pack_tracks.py ASSETS --packs       (the packages' file names, a CMake list)"""
import json
import os
import re
import struct
import sys

MAGIC = b"LPK1"
FIRST_DOWNLOAD_TRACKS = {1}


def packaged_tracks(assets):
    """{track number: [(path in the assets folder, path in the browser's file system)]} for every
    track that comes in a package of its own."""
    scenes = os.path.join(assets, "scenes")
    models = os.path.join(assets, "models", "tracks")
    tracks = {}
    for name in sorted(os.listdir(scenes)):
        m = re.fullmatch(r"track(\d+)\.scene\.json", name)
        if not m or int(m.group(1)) in FIRST_DOWNLOAD_TRACKS:
            continue
        n = int(m.group(1))
        files = [(os.path.join(scenes, name), f"/assets/scenes/{name}")]
        for model in sorted(os.listdir(models)):
            if model.startswith(f"track{n}.") or model.startswith(f"track{n}_"):
                files.append((os.path.join(models, model), f"/assets/models/tracks/{model}"))
        tracks[n] = files
    return tracks


def track_names(assets):
    try:
        with open(os.path.join(assets, "tracks", "catalog.json")) as f:
            return {t["buildIndex"]: t["name"] for t in json.load(f)["tracks"]}
    except (OSError, ValueError, KeyError, TypeError) as e:
        sys.exit(f"pack_tracks: the track catalog cannot be read: {e}")


def excludes(assets):
    """fnmatch patterns over emscripten's source paths that keep the packaged files out of the
    first download."""
    return ["*/" + os.path.relpath(src, os.path.dirname(assets)).replace(os.sep, "/")
            for files in packaged_tracks(assets).values() for src, _ in files]


def write(assets, out):
    os.makedirs(out, exist_ok=True)
    names = track_names(assets)
    manifest = {}
    for n, files in packaged_tracks(assets).items():
        blobs = []
        for src, _ in files:
            with open(src, "rb") as f:
                blobs.append(f.read())
        index = json.dumps({"files": [{"path": dst, "size": len(b)} for (_, dst), b in zip(files, blobs)]},
                           separators=(",", ":")).encode()
        body = MAGIC + struct.pack("<I", len(index)) + index + b"".join(blobs)
        pack = f"track{n}.pack"
        tmp = os.path.join(out, pack + ".tmp")
        with open(tmp, "wb") as f:
            f.write(body)
        os.replace(tmp, os.path.join(out, pack))
        manifest[pack] = {"title": names.get(n, f"Track {n}"), "bytes": len(body), "files": [d for _, d in files]}
    tmp = os.path.join(out, "packages.json.tmp")
    with open(tmp, "w") as f:
        json.dump({"packages": manifest}, f, indent=1)
    os.replace(tmp, os.path.join(out, "packages.json"))


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    assets = os.path.realpath(sys.argv[1])
    if sys.argv[2] == "--excludes":
        print(";".join(excludes(assets)))
    elif sys.argv[2] == "--packs":
        print(";".join(f"track{n}.pack" for n in packaged_tracks(assets)))
    else:
        write(assets, sys.argv[2])


if __name__ == "__main__":
    main()
