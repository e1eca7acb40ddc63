#!/usr/bin/env bash
# Builds the game's libraries for the browser from Debian's source packages into a prefix kept
# outside the clone, keyed by the source versions, the compiler and this script; a prefix that is
# already there is reused. Prints the prefix on the last line of its output.
#   web/deps.sh [--cache DIR]      (default: $XDG_CACHE_HOME/deepdash-web or ~/.cache/deepdash-web)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${DEEPDASH_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/deepdash-web}"
if [ "${1:-}" = "--cache" ]; then
  cache="$2"
fi
jobs="${DEEPDASH_JOBS:-$(nproc 2>/dev/null || echo 2)}"
[ "$jobs" -gt 6 ] && jobs=6

say() { echo "deepdash web: $*" >&2; }

# The source packages, at the version of the desktop build's own -dev packages (scripts/deps
# installs them), so the browser gets the same library code as the desktop.
declare -A dev=(
  [box2d]=libbox2d-dev [sqlite3]=libsqlite3-dev [zlib]=zlib1g-dev [freetype]=libfreetype-dev
  [libsdl2]=libsdl2-dev [libsdl2-ttf]=libsdl2-ttf-dev
)
order=(zlib sqlite3 box2d freetype libsdl2 libsdl2-ttf)
declare -A version
for src in "${order[@]}"; do
  v="$(dpkg-query -W -f='${source:Version}' "${dev[$src]}" 2>/dev/null || true)"
  if [ -z "$v" ]; then
    say "${dev[$src]} is not installed (scripts/deps installs it)"
    exit 1
  fi
  version[$src]="$v"
done

compiler="$(emcc --version 2>/dev/null | head -1)"
key="$({
  for src in "${order[@]}"; do echo "$src=${version[$src]}"; done
  echo "$compiler"
  sha256sum "$here/deps.sh" | cut -d' ' -f1
} | sha256sum | cut -c1-16)"
prefix="$cache/deps-$key"
if [ -f "$prefix/.done" ]; then
  echo "$prefix"
  exit 0
fi

say "building the libraries for the browser into $prefix (once; a few minutes)"
work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib" "$prefix/share/cmake"

# A private apt configuration whose deb-src lines copy the URIs, suites and components of the
# machine's own apt sources, so `apt-get source` works without touching the system's setup.
apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/sources.list.d"
: >"$apt_dir/sources.list"
/usr/bin/env python3 - "$apt_dir/sources.list" <<'PY'
import glob, re, sys
out = []
def add(uri, suites, comps, signed):
    opt = f" [signed-by={signed}]" if signed else ""
    for s in suites:
        out.append(f"deb-src{opt} {uri} {s} {' '.join(comps)}")
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        f = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line or line[0].isspace():
                continue
            k, v = line.split(":", 1)
            f[k.strip().lower()] = v.split()
        if "deb" not in f.get("types", []) or f.get("enabled", ["yes"])[0] == "no":
            continue
        for uri in f.get("uris", []):
            add(uri, f.get("suites", []), f.get("components", []), (f.get("signed-by") or [""])[0])
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        lines = open(path).read().splitlines()
    except OSError:
        continue
    for line in lines:
        line = line.split("#", 1)[0].strip()
        m = re.match(r"deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s*(.*)", line)
        if m:
            signed = re.search(r"signed-by=(\S+?)[\s\]]", m.group(1) or "")
            add(m.group(2), [m.group(3)], m.group(4).split(), signed.group(1) if signed else "")
open(sys.argv[1], "w").write("\n".join(dict.fromkeys(out)) + "\n")
PY
apt_opts=(-o "Dir::Etc::sourcelist=$apt_dir/sources.list" -o "Dir::Etc::sourceparts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir" -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=root")
say "reading the source lists"
apt-get "${apt_opts[@]}" update -qq >"$work/apt-update.log" 2>&1 || true

cd "$work"
for src in "${order[@]}"; do
  mkdir -p "$work/$src"
  (cd "$work/$src" &&
    { apt-get "${apt_opts[@]}" source -qq "$src=${version[$src]}" >"$work/$src.log" 2>&1 ||
      { say "$src ${version[$src]} is not on the mirror; taking the newest source of $src"
        apt-get "${apt_opts[@]}" source -qq "$src" >>"$work/$src.log" 2>&1; }; }) || {
    say "cannot fetch the source package $src (see $work/$src.log)"
    exit 1
  }
done
srcdir() { find "$work/$1" -mindepth 1 -maxdepth 1 -type d | head -1; }

export NODE_PATH=/usr/share/nodejs
flags="-O2 -fPIC"
small="-Os -fPIC"  # libraries that run little per frame are built for size
emcmake_install() {  # name source-dir cmake-flags...
  local name="$1" dir="$2"
  shift 2
  say "building $name"
  emcmake cmake -S "$dir" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name-configure.log" 2>&1 ||
    { tail -30 "$work/$name-configure.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" >"$work/$name-build.log" 2>&1 ||
    { tail -30 "$work/$name-build.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >"$work/$name-install.log" 2>&1 ||
    { tail -30 "$work/$name-install.log" >&2; exit 1; }
}

# zlib: its CMake build wants a Windows resource file the Debian tarball leaves out, so its
# library files are compiled directly.
say "building zlib"
z="$(srcdir zlib)"
mkdir -p "$work/build-zlib"
for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
         inftrees trees uncompr zutil; do
  emcc $small -DZ_HAVE_UNISTD_H -c "$z/$c.c" -o "$work/build-zlib/$c.o"
done
emar rcs "$prefix/lib/libz.a" "$work/build-zlib"/*.o
cp "$z/zlib.h" "$prefix/include/"
if [ -f "$z/zconf.h.included" ]; then cp "$z/zconf.h.included" "$prefix/include/zconf.h"; else cp "$z/zconf.h" "$prefix/include/"; fi

# SQLite: the amalgamation is made natively, then compiled for the browser with no threads.
say "building sqlite3"
s="$(srcdir sqlite3)"
mkdir -p "$work/build-sqlite-native"
(cd "$work/build-sqlite-native" && "$s/configure" --disable-tcl >"$work/sqlite-configure.log" 2>&1 &&
  make sqlite3.c >"$work/sqlite-make.log" 2>&1) || { tail -30 "$work/sqlite-make.log" >&2; exit 1; }
# The save needs plain tables and statements: what it never uses is left out of the browser's
# download (JSON functions, shared cache, UTF-16, deprecated calls, progress callbacks).
emcc $small -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_JSON \
  -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_UTF16 -DSQLITE_OMIT_DEPRECATED \
  -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_GET_TABLE -DSQLITE_OMIT_COMPLETE \
  -DSQLITE_DEFAULT_MEMSTATUS=0 -c \
  "$work/build-sqlite-native/sqlite3.c" -o "$work/build-sqlite-native/sqlite3.o"
emar rcs "$prefix/lib/libsqlite3.a" "$work/build-sqlite-native/sqlite3.o"
cp "$work/build-sqlite-native/sqlite3.h" "$work/build-sqlite-native/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
  cp "$work/build-sqlite-native/sqlite3.h" "$prefix/include/"

emcmake_install box2d "$(srcdir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
  -DBOX2D_BUILD_DOCS=OFF
# FreeType with the modules a TrueType font needs (its own hinter, the smooth renderer); the
# others (Type 1, CFF, bitmap fonts, the autohinter) would only add to the download.
ft="$(srcdir freetype)"
cat >"$ft/include/freetype/config/ftmodule.h" <<'FT'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT
emcmake_install freetype "$ft" -DCMAKE_C_FLAGS="-Os" -DCMAKE_BUILD_TYPE=MinSizeRel -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
# SDL and its text helper for size, without the parts a page has no use for (haptics, sensors,
# power, locale, HID devices).
emcmake_install sdl2 "$(srcdir libsdl2)" -DCMAKE_BUILD_TYPE=MinSizeRel -DSDL_SHARED=OFF -DSDL_STATIC=ON \
  -DSDL_THREADS=OFF -DSDL_TEST=OFF -DSDL_STATIC_PIC=ON -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
  -DSDL_POWER=OFF -DSDL_SENSOR=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
emcmake_install sdl2_ttf "$(srcdir libsdl2-ttf)" -DCMAKE_BUILD_TYPE=MinSizeRel -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_INSTALL=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"


# The header-only libraries: Debian's -dev headers and CMake files serve as they are.
cp -r /usr/include/nlohmann /usr/include/CLI "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$prefix/share/cmake/"

for src in "${order[@]}"; do echo "$src ${version[$src]}"; done >"$prefix/versions"
echo "$compiler" >>"$prefix/versions"
touch "$prefix/.done"
rm -rf "$work"
say "libraries ready"
echo "$prefix"
