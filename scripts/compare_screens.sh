#!/usr/bin/env bash
# Compares every section's screen of two revisions pixel by pixel.
#   scripts/compare_screens.sh REV_A REV_B
# Builds each revision in a worktree of its own under /tmp (orvane-screens-a, -b; kept for the
# next run, so a later build is incremental and takes the rest from the shared compiler cache),
# takes the photos of tst_recorrido_secciones (each demo user's sections at 1280 and 1024, light
# and dark, each once the screen holds still) with this checkout's copy of that test and the clock
# stopped at the same moment, and prints each photo's count of differing pixels (ImageMagick's
# `compare -metric AE`), then how many differ.
# ORVANE_JOBS caps the compiler jobs; ORVANE_SCREENS_AT sets the moment (default below).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -eq 2 ] || { echo "usage: $0 REV_A REV_B" >&2; exit 2; }
at=${ORVANE_SCREENS_AT:-2026-12-17 10:00:00}
test=tests/integration/tst_recorrido_secciones.cpp
"$root/scripts/setup.sh" --screens >/dev/null

photos() {  # photos LABEL REV: builds REV in /tmp/orvane-screens-LABEL, photos in its fotos/
  local wt=/tmp/orvane-screens-$1 rev
  rev=$(git -C "$root" rev-parse --verify "$2^{commit}")
  [ -d "$wt" ] || git -C "$root" worktree add --detach "$wt" "$rev" >/dev/null
  git -C "$wt" checkout -q -f --detach "$rev"
  # Both take their photos the same way: with this checkout's photographer.
  cp "$root/$test" "$wt/$test"
  "$wt/scripts/build.sh" "$wt/build" -DORVANE_WERROR=ON -- tst_integration >"$wt/build.log" 2>&1 ||
    { tail -20 "$wt/build.log" >&2; exit 1; }
  rm -rf "$wt/fotos"
  # The clock stands still at the same moment in both runs (demo dates and times follow it);
  # timers keep the machine's monotonic clock.
  (cd "$wt/build" && FAKETIME_DONT_FAKE_MONOTONIC=1 QT_QPA_PLATFORM=offscreen ORVANE_REDUCE_MOTION=1 \
    LC_ALL=C.UTF-8 ORVANE_FOTOS="$wt/fotos" faketime -f "$at" \
    bin/tst_integration tst_recorrido_secciones cadaSeccionTieneRespuesta >"$wt/photos.log" 2>&1) ||
    { grep -E "FAIL|Loc:" "$wt/photos.log" | head -6 >&2; echo "$1: the walk failed (see $wt/photos.log)" >&2; }
  echo "$1: $2 ($(git -C "$wt" log -1 --format='%h %s' | cut -c1-70)), $(ls "$wt/fotos" | wc -l) photos"
}

photos a "$1"
photos b "$2"
differ=0
for f in $(cd /tmp/orvane-screens-a/fotos && ls); do
  b=/tmp/orvane-screens-b/fotos/$f
  if [ ! -f "$b" ]; then echo "$f only in A"; differ=$((differ + 1)); continue; fi
  n=$(compare -metric AE "/tmp/orvane-screens-a/fotos/$f" "$b" null: 2>&1 || true)
  echo "$f $n"
  [ "$n" = 0 ] || differ=$((differ + 1))
done
for f in $(cd /tmp/orvane-screens-b/fotos && ls); do
  [ -f "/tmp/orvane-screens-a/fotos/$f" ] || { echo "$f only in B"; differ=$((differ + 1)); }
done
echo "differ: $differ of $(ls /tmp/orvane-screens-a/fotos | wc -l)"
