#!/usr/bin/env bash
# Times the README's two commands as a new user meets them: in a fresh clone with an empty
# compiler cache, scripts/test.sh, then scripts/run.sh. Prints how long the test command and its
# build took, then how long the run command's build took right after it: once with ORVANE_JOBS
# compiler jobs (default every core) and once more, its build folder removed, with two. The
# program run.sh opens is stopped as soon as its build is done. The two-job run is also pinned to
# two cores (taskset), as on a two-core machine. Uses a private ccache folder, so the user's own
# cache is neither used nor emptied.
#   scripts/measure_commands.sh [REV]      (default HEAD; committed work only)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rev=${1:-HEAD}
jobs=${ORVANE_JOBS:-$(nproc)}
"$root/scripts/setup.sh" >/dev/null
work=$(mktemp -d)
clone="$work/clone"
cleanup() {
  git -C "$root" worktree remove --force "$clone" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export CCACHE_DIR="$work/ccache"
git -C "$root" worktree add --detach -q "$clone" "$rev"

built_in() { sed -n 's/^Compilado en \([0-9]*\) s$/\1/p' "$1" | tail -1; }
hits() {
  ccache --print-stats | awk -F'\t' '
    $1 == "direct_cache_hit" || $1 == "preprocessed_cache_hit" { h += $2 }
    $1 == "cache_miss" { m += $2 }
    END { t = h + m; printf "%d of %d units from the cache", h, t }'
}

echo "Revision $(git -C "$root" rev-parse --short "$rev"), $(nproc) cores"
ccache -z >/dev/null
start=$SECONDS
if ORVANE_JOBS=$jobs "$clone/scripts/test.sh" >"$work/test.log" 2>&1; then result=passed; else result=FAILED; fi
echo "scripts/test.sh (ORVANE_JOBS=$jobs): $((SECONDS - start)) s in all, tests $result;" \
  "its build $(built_in "$work/test.log") s ($(hits))"

# run.sh ends with the program open: it runs in a session of its own, offscreen, and the whole
# session is stopped once the build is done.
run_once() {
  local n=$1 log="$work/run$1.log"
  rm -rf "$clone/build-demo"
  ccache -z >/dev/null
  local pin=()
  if [ "$n" = 2 ] && command -v taskset >/dev/null; then pin=(taskset -c 0,1); fi
  ORVANE_JOBS=$n QT_QPA_PLATFORM=offscreen ORVANE_DEMO_PORT=$((20000 + RANDOM % 20000)) \
    setsid "${pin[@]}" "$clone/scripts/run.sh" >"$log" 2>&1 </dev/null &
  local pid=$!
  while kill -0 "$pid" 2>/dev/null && [ -z "$(built_in "$log")" ]; do sleep 0.2; done
  kill -- -"$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -z "$(built_in "$log")" ]; then
    echo "scripts/run.sh failed:" >&2
    tail -30 "$log" >&2
    exit 1
  fi
  echo "scripts/run.sh right after (ORVANE_JOBS=$n${pin:+, on cores 0 and 1}): its build $(built_in "$log") s ($(hits))"
}
run_once "$jobs"
run_once 2
