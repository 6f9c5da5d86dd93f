#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test headless.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build"
"$root/scripts/build.sh" "$build"
export QT_QPA_PLATFORM=offscreen
export ORVANE_REQUIRE_KEYCHAIN=1
cd "$build"
"$root/scripts/with_keyring.sh" ctest --output-on-failure -j"$(nproc)" --timeout 300
