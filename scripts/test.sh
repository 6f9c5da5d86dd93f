#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test headless.
#   scripts/test.sh              the ordinary suite (what CI runs), in build/; a compiler warning
#                                fails the build
#   scripts/test.sh --sanitize   the same tests built with AddressSanitizer and UBSan, leaks
#                                reported, in build-asan-clang/ with clang++ when it is installed
#                                (else with g++ in build-asan/); any report fails the test
# Arguments after the mode go to ctest (for instance -R tst_layers). ORVANE_JOBS caps the compiler
# jobs and the tests run at once (default: every core). The build compiles with the run command's
# flags (a warning fails it through a compiler launcher, not -Werror), so each command reuses from
# the compiler cache what the other compiled.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
options=(-DORVANE_WERROR=ON)
setup=()
if [ "${1:-}" = "--sanitize" ]; then
  shift
  setup=(--sanitize)
  # Not the CI gate: a warning prints here but does not stop the build.
  options=(-DORVANE_SANITIZE=ON -DORVANE_WERROR=OFF)
  if command -v clang++ >/dev/null; then
    # clang when it is installed: g++ compiled a sanitized batch of ten files in 857 s where
    # clang took 270 s on the same loaded machine, too slow to build the whole tree. At -O0,
    # which compiles fastest; the checks need no optimisation. A folder of its own: a build
    # folder keeps the compiler it was configured with.
    build="$root/build-asan-clang"
    options+=(-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O0 -DNDEBUG")
  else
    build="$root/build-asan"
  fi
  # Stop at the first report with a stack. Leaks are checked when each test program ends;
  # lsan.supp names the one function of Qt whose objects may stay at the end. Its frame is found
  # only when each allocation's whole stack is taken (Qt has no frame pointers), twelve frames
  # deep, which is enough to name ours too.
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:check_initialization_order=1:fast_unwind_on_malloc=0:malloc_context_size=12"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
fi
"$root/scripts/setup.sh" "${setup[@]}"
"$root/scripts/build.sh" "$build" "${options[@]}"
export QT_QPA_PLATFORM=offscreen
export ORVANE_REQUIRE_KEYCHAIN=1
cd "$build"
"$root/scripts/with_keyring.sh" ctest --output-on-failure -j"${ORVANE_JOBS:-$(nproc)}" --timeout 300 "$@"
