#!/usr/bin/env bash
# Configures and builds one build folder.   scripts/build.sh BUILD_DIR [cmake options...]
# ORVANE_JOBS caps the parallel jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
ninja -C "$dir" -j"${ORVANE_JOBS:-$(nproc)}"
