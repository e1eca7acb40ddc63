#!/usr/bin/env bash
# The web build's checks: the headless build under node against the desktop binary, then the
# page in Debian's chromium through playwright-core (installed from npm into the web cache).
#   web/check.sh SITE_DIR NATIVE_DEEPDASH [SHOTS_DIR]
#   web/check.sh --bench SITE_DIR NATIVE_DEEPDASH     the web figures instead (web/bench.cjs)
set -euo pipefail
bench=false
if [ "${1:-}" = "--bench" ]; then
  bench=true
  shift
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
site="$(cd "$1" && pwd)"
native="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
cache="${DEEPDASH_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/deepdash-web}"
npm_dir="$cache/npm"
mkdir -p "$npm_dir"
if ! cmp -s "$here/tests/package.json" "$npm_dir/package.json" || [ ! -d "$npm_dir/node_modules/playwright-core" ]; then
  cp "$here/tests/package.json" "$npm_dir/package.json"
  (cd "$npm_dir" && npm install --no-audit --no-fund --loglevel=error >/dev/null)
fi
export NODE_PATH="$npm_dir/node_modules"
export DEEPDASH_WEB_SITE="$site" DEEPDASH_NATIVE="$native" DEEPDASH_SOURCE_DIR="$(dirname "$here")"
if [ -n "${3:-}" ]; then
  mkdir -p "$3"
  export DEEPDASH_WEB_SHOTS="$(cd "$3" && pwd)"
fi
if $bench; then
  exec node "$here/bench.cjs"
fi
exec node --test --test-concurrency=1 "$here/tests/headless.test.cjs" "$here/tests/browser.test.cjs"
