#!/usr/bin/env bash
# Configures and builds one build folder.
#   scripts/build.sh BUILD_DIR [cmake options...] [-- TARGET...]
# Without targets it builds everything (the program, its library and every test program).
# ORVANE_JOBS caps the parallel jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
options=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
[ $# -gt 0 ] && shift
jobs=${ORVANE_JOBS:-$(nproc)}
start=$SECONDS
echo "Configurando $dir"
cmake -S "$root" -B "$dir" -G Ninja "${options[@]}" >/dev/null
echo "Compilando en $dir con $jobs trabajos a la vez (ORVANE_JOBS)${*:+: $*}"
# Each line: share of the steps done, steps done of all, seconds since the start.
export NINJA_STATUS="[%p %f/%t %es] "
ninja -C "$dir" -j"$jobs" "$@"
echo "Compilado en $((SECONDS - start)) s"
