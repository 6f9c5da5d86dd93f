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

# The compiler: the one an option -DCMAKE_CXX_COMPILER=... or CXX names, else clang++ when it is
# installed, else g++ (as CMakeLists.txt chooses). CMake keeps the compiler a folder was first
# configured with and refuses another: a folder whose compiler changed is configured afresh.
compiler=
for option in "${options[@]}"; do
  case $option in -DCMAKE_CXX_COMPILER=* | -DCMAKE_CXX_COMPILER:*=*) compiler=${option#*=} ;; esac
done
if [ -z "$compiler" ]; then
  compiler=${CXX:-}
  [ -n "$compiler" ] || { command -v clang++ >/dev/null && compiler=clang++ || compiler=g++; }
  options+=("-DCMAKE_CXX_COMPILER=$compiler")
fi
fresh=()
cache="$dir/CMakeCache.txt"
if [ -f "$cache" ]; then
  configured=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")
  resolve() { realpath "$(command -v "$1" || echo "$1")" 2>/dev/null || echo "$1"; }
  if [ "$(resolve "$configured")" != "$(resolve "$compiler")" ]; then
    echo "El compilador cambió ($configured → $compiler): $dir se configura de nuevo"
    fresh=(--fresh)
  fi
fi
echo "Configurando $dir con $compiler"
cmake "${fresh[@]}" -S "$root" -B "$dir" -G Ninja "${options[@]}" >/dev/null
echo "Compilando en $dir con $jobs trabajos a la vez (ORVANE_JOBS)${*:+: $*}"
# Each line: share of the steps done, steps done of all, seconds since the start.
export NINJA_STATUS="[%p %f/%t %es] "
ninja -C "$dir" -j"$jobs" "$@"
echo "Compilado en $((SECONDS - start)) s"
