#!/usr/bin/env bash
# Measures the build as CI meets it: a cold build of a fresh clone with an empty compiler cache,
# then a second fresh clone built right after (warm cache), then one source file touched and
# rebuilt. Prints wall and CPU time of each and the cache's hit rate. Uses a private ccache
# folder, so the user's own cache is neither used nor emptied.
#   scripts/measure_build.sh [REV]      (default HEAD; committed work only)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rev=${1:-HEAD}
"$root/scripts/setup.sh" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CCACHE_DIR="$work/ccache"

clone() { git -C "$root" worktree add --detach -q "$work/$1" "$rev"; }
unclone() { git -C "$root" worktree remove --force "$work/$1"; }
timed() {
  local label=$1; shift
  /usr/bin/time -f "$label: %e s wall, %U s user + %S s system = CPU %P" "$@" >"$work/log" 2>"$work/time" \
    || { cat "$work/log" "$work/time" >&2; exit 1; }
  tail -1 "$work/time"
}
hits() {
  ccache --print-stats | awk -F'\t' '
    $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { h += $2 }
    $1 == "cache_miss" { m += $2 }
    END { t = h + m; printf "  ccache: %d hits of %d cacheable calls (%.0f%%)\n", h, t, t ? 100 * h / t : 0 }'
}

echo "Revision $(git -C "$root" rev-parse --short "$rev"), $(nproc) cores"
clone a
ccache -z >/dev/null
timed "cold (fresh clone, empty cache)" "$work/a/scripts/build.sh" "$work/a/build"
hits
clone b
ccache -z >/dev/null
timed "warm (second fresh clone)" "$work/b/scripts/build.sh" "$work/b/build"
hits
echo "static_assert(sizeof(int) >= 4);  // edited" >> "$work/b/src/app/core/json.cpp"
ccache -z >/dev/null
timed "one source edited" ninja -C "$work/b/build"
hits
unclone a
unclone b
