#!/usr/bin/env python3
"""Serves the browser build's folder: the right types for WebAssembly and the data package,
gzip where the browser takes it (what a real host does, so the sizes measured are the
download's), and revalidation by ETag so a second visit loads from the browser's cache."""
import argparse
import gzip
import hashlib
import http.server
import os
import socketserver
import sys
import threading

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".json": "application/json", ".webmanifest": "application/manifest+json",
         ".svg": "image/svg+xml", ".png": "image/png", ".scn": "text/plain; charset=utf-8"}


class Files:
    """Each file's bytes, gzipped bytes and tag, made once per version of the file."""

    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.lock = threading.Lock()
        self.cache = {}

    def get(self, rel):
        path = os.path.realpath(os.path.join(self.root, rel))
        if not path.startswith(self.root + os.sep) or not os.path.isfile(path):
            return None
        st = os.stat(path)
        key = (path, st.st_mtime_ns, st.st_size)
        with self.lock:
            if key not in self.cache:
                with open(path, "rb") as f:
                    raw = f.read()
                tag = '"' + hashlib.sha1(raw).hexdigest()[:20] + '"'
                self.cache[key] = (raw, gzip.compress(raw, 6, mtime=0), tag)
            return self.cache[key] + (path,)


class Faults:
    """What a test makes the server do to a file's next requests: "refuse" answers 503, "cut"
    sends the headers and half the body, then drops the connection. Every GET is counted."""

    def __init__(self):
        self.lock = threading.Lock()
        self.planned = {}
        self.hits = {}

    def plan(self, rel, *actions):
        with self.lock:
            self.planned.setdefault(rel, []).extend(actions)

    def take(self, rel):
        with self.lock:
            self.hits[rel] = self.hits.get(rel, 0) + 1
            todo = self.planned.get(rel)
            return todo.pop(0) if todo else None

    def count(self, rel):
        with self.lock:
            return self.hits.get(rel, 0)


def make_handler(files, extra_roots, faults):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            if os.environ.get("LAPLINE_SERVE_LOG"):
                sys.stderr.write("serve: " + fmt % args + "\n")

        def do_GET(self):
            self.answer(True)

        def do_HEAD(self):
            self.answer(False)

        def answer(self, body):
            rel = self.path.split("?", 1)[0].split("#", 1)[0].lstrip("/") or "index.html"
            found = None
            for prefix, store in extra_roots:
                if rel.startswith(prefix + "/"):
                    found = store.get(rel[len(prefix) + 1:])
                    break
            else:
                found = files.get(rel)
            if found is None:
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            fault = faults.take(rel) if body else None
            if fault == "refuse":
                self.send_response(503)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            raw, packed, tag, path = found
            if self.headers.get("If-None-Match") == tag:
                self.send_response(304)
                self.send_header("ETag", tag)
                self.end_headers()
                return
            gz = "gzip" in (self.headers.get("Accept-Encoding") or "")
            data = packed if gz else raw
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-cache")
            self.send_header("ETag", tag)
            if gz:
                self.send_header("Content-Encoding", "gzip")
            self.end_headers()
            if fault == "cut":
                self.wfile.write(data[:len(data) // 2])
                self.wfile.flush()
                self.close_connection = True
                self.connection.shutdown(2)
                return
            if body:
                self.wfile.write(data)

    return Handler


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def serve(root, host="127.0.0.1", port=8026, extra=()):
    """A running server (in a thread of its own); extra: (url prefix, folder) pairs; its
    .faults counts and spoils requests (Faults)."""
    faults = Faults()
    srv = Server((host, port), make_handler(Files(root), [(p, Files(d)) for p, d in extra], faults))
    srv.faults = faults
    threading.Thread(target=srv.serve_forever, daemon=True).start()
    return srv


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("root")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8026)
    a = ap.parse_args()
    srv = Server((a.host, a.port), make_handler(Files(a.root), [], Faults()))
    print(f"serving {a.root} on {a.host}:{srv.server_address[1]}", flush=True)
    try:
        srv.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
