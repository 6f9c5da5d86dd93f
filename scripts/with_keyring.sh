#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked gnome-keyring, under a private
# HOME, so the keychain works headless and nothing touches the user's own keyring.
#   scripts/with_keyring.sh COMMAND [ARGS...]
set -euo pipefail
if [ -z "${ORVANE_IN_KEYRING:-}" ]; then
  export ORVANE_IN_KEYRING=1
  export ORVANE_KEYRING_HOME="${ORVANE_KEYRING_HOME:-$(mktemp -d)}"
  exec dbus-run-session -- "$0" "$@"
fi
export HOME="$ORVANE_KEYRING_HOME"
mkdir -p "$HOME/.local/share/keyrings"
# A non-empty password creates and unlocks the login collection; an empty one leaves it missing.
eval "$(printf 'orvane-pruebas' | gnome-keyring-daemon --unlock --components=secrets)" >/dev/null
export GNOME_KEYRING_CONTROL
"$@"
