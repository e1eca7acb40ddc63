#!/usr/bin/python3
"""Serves the web folder on 127.0.0.1 for playing and for the browser checks: the right types
(.wasm for streaming compilation, the manifest), gzip when the browser takes it, revalidation
on every load (an unchanged file costs a 304) so a new build is seen at once, and cross-origin
isolation (a fine clock for the figures).
  serve.py DIR [--port N]    (port 0 picks a free one; the chosen port is printed)
"""
import argparse
import functools
import gzip
import http.server
import os
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".webmanifest": "application/manifest+json",
    ".data": "application/octet-stream",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    # HTTP/1.1: chromium keeps an HTTP/1.0 answer out of its cache, so every later request for
    # the file (the service worker's own install among them) downloaded it again instead of
    # getting a 304 for it.
    protocol_version = "HTTP/1.1"
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    zipped = {}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        # A cross-origin isolated page (every file here is of this origin) has the browser's fine
        # clock: the frame figures are read in microseconds, not in coarse tenths of a millisecond.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().do_GET()
        st = os.stat(path)
        stamp = st.st_mtime_ns
        tag = f'"{stamp:x}-{st.st_size:x}"'
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.send_header("ETag", tag)
            self.end_headers()
            return None
        cached = self.zipped.get(path)
        if cached is None or cached[0] != stamp:
            with open(path, "rb") as f:
                cached = (stamp, gzip.compress(f.read(), 9))
            self.zipped[path] = cached
        body = cached[1]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("ETag", tag)
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        if os.environ.get("DEEPDASH_SERVE_LOG"):
            super().log_message(format, *args)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("dir")
    ap.add_argument("--port", type=int, default=8080)
    a = ap.parse_args()
    handler = functools.partial(Handler, directory=a.dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler)
    print(f"deepdash web: serving http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)",
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
