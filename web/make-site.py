#!/usr/bin/python3
"""Lays out the web folder: copies the page's files beside the built game, and writes the service
worker with the list of every file and a version that changes whenever any file's bytes do (so a
new build replaces the cached one in one step).
  make-site.py PAGE_DIR OUT_DIR
"""
import hashlib
import pathlib
import shutil
import sys


def main():
    page, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    for f in page.iterdir():
        if f.name != "sw.js":
            shutil.copyfile(f, out / f.name)
    files = sorted(p.name for p in out.iterdir() if p.is_file() and p.name != "sw.js")
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (out / name).read_bytes())
    version = digest.hexdigest()[:16]
    listed = ",\n  ".join(f'"./{n}"' if n != "index.html" else '"./", "./index.html"' for n in files)
    sw = (page / "sw.js").read_text()
    sw = sw.replace("/*VERSION*/", version).replace("/*FILES*/", listed)
    (out / "sw.js").write_text(sw)


if __name__ == "__main__":
    main()
