#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz with clang (libFuzzer, AddressSanitizer and UBSan) in
# build-fuzz/ and runs them side by side for a set time each.
#   scripts/fuzz.sh [SECONDS] [HARNESS...]     default: 120 s, every harness (tests/fuzz/fuzz_*.cpp)
# The corpus grows in build-fuzz/corpus/<harness>/ (started from the inputs in tests/fuzz/entradas/<harness>/);
# an input that fails is kept in build-fuzz/artifacts/. Exits non-zero when any harness failed.
# The harnesses link the App library, so the first build compiles the whole library with clang;
# ORVANE_JOBS caps its parallel jobs and the harnesses run at once (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-120}
[ $# -gt 0 ] && shift
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for f in "$root"/tests/fuzz/fuzz_*.cpp; do
    harnesses+=("$(basename "$f" .cpp)")
  done
fi

"$root/scripts/setup.sh" --fuzz
build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DORVANE_SANITIZE=ON -DORVANE_FUZZ=ON >/dev/null
ninja -C "$build" -j"${ORVANE_JOBS:-$(nproc)}" "${harnesses[@]}"
export QT_QPA_PLATFORM=offscreen

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:fast_unwind_on_malloc=0:malloc_context_size=12"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The harnesses check for leaks after inputs too, so they have suppressions of their own.
export LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp:print_suppressions=0"
mkdir -p "$build/artifacts"
at_once=${ORVANE_JOBS:-$(nproc)}
for h in "${harnesses[@]}"; do
  # No more harnesses at a time than ORVANE_JOBS: each takes a core for its whole time.
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
  mkdir -p "$build/corpus/$h"
  iniciales=()
  [ -d "$root/tests/fuzz/entradas/$h" ] && iniciales=("$root/tests/fuzz/entradas/$h")
  rm -f "$build/$h.rc"
  (
    rc=0
    "$build/bin/$h" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$h-" "$build/corpus/$h" "${iniciales[@]}" >"$build/$h.log" 2>&1 || rc=$?
    echo "$rc" >"$build/$h.rc"
  ) &
done
wait
failed=0
for h in "${harnesses[@]}"; do
  if [ "$(cat "$build/$h.rc" 2>/dev/null)" = 0 ]; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$h.log" | grep -o '[0-9]*$' || echo '?')
    echo "$h: sin fallos, $runs entradas en ${seconds} s"
  else
    failed=1
    echo "$h: FALLÓ (detalle en $build/$h.log)"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$build/$h.log" | head -5 || true
  fi
done
exit $failed
