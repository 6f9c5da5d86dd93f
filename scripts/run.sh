#!/usr/bin/env bash
# Sets up what is missing and runs Orvane Vek against the demo stand-in service on this
# machine (port 8787, or ORVANE_DEMO_PORT). The demo build is its own folder, pointed at that
# service address, where only what this command runs is built: the program, its library and the
# stand-in. It compiles with the test command's flags, so whatever one of them compiled the other
# takes from the compiler cache (only the unit holding the service address differs).
#   scripts/run.sh            — the program on the current display
#   ORVANE_DEMO_PORT=8796 scripts/run.sh — the same on another port
#   ORVANE_JOBS=2 scripts/run.sh — at most two compiler jobs at a time (default: every core)
#   users: see the README (a hardware store, its cashier, a restaurant, a services business)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
port="${ORVANE_DEMO_PORT:-8787}"
build="$root/build-demo"
"$root/scripts/build.sh" "$build" -DORVANE_API_BASE_URL="http://127.0.0.1:$port" -DBUILD_TESTING=ON \
  -- orvane orvane-standin
"$build/bin/orvane-standin" --port "$port" --data "$root/tests/support/demo" &
standin=$!
trap 'kill $standin 2>/dev/null || true' EXIT
sleep 0.5
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No hay pantalla (DISPLAY): use xvfb-run -a scripts/run.sh para verla." >&2
fi
"$root/scripts/with_keyring.sh" "$build/bin/orvane"
