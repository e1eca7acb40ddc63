#!/usr/bin/env bash
# Installs the Debian packages the web build and its checks need, only those missing (through
# sudo when not root): emscripten, chromium, the font cutter, apt-get source's unpacker, tclsh
# for SQLite's amalgamation, and npm for the browser checks' driver.
set -euo pipefail

packages=(emscripten chromium python3-fonttools node-acorn dpkg-dev tcl npm gzip)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# npm may come with the machine's own node instead of Debian's package.
if command -v npm >/dev/null 2>&1; then
  missing=("${missing[@]/npm}")
fi
missing=($(printf '%s\n' "${missing[@]}" | grep -v '^$' || true))
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "deepdash web: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "deepdash web: these packages are missing and there is no sudo: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq || true
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
