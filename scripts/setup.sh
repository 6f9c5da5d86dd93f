#!/usr/bin/env bash
# Installs what building, testing and running Orvane Vek needs on Debian 12, and nothing that
# is already there. Safe to run again and again.
#   scripts/setup.sh           what the build, the tests and the program need
#   scripts/setup.sh --fuzz    also clang's libFuzzer and sanitizer runtimes, for scripts/fuzz.sh
#   scripts/setup.sh --sanitize  the same, for scripts/test.sh --sanitize
#   scripts/setup.sh --screens   also a stopped clock and an image comparer, for
#                                scripts/compare_screens.sh
set -euo pipefail

packages=(
  # toolchain: clang++ compiles (in about half the time g++ takes); g++ brings the C++ library
  # both use, and compiles when clang is missing
  cmake ninja-build clang g++ ccache pkgconf lld
  # libraries
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
  qcoro-qt6-dev qtkeychain-qt6-dev nlohmann-json3-dev libqrencode-dev libxlsxwriter-dev
  # keychain (Secret Service) for the program and the keychain test
  gnome-keyring dbus libsecret-tools
  # reading documents back in tests, running headless
  poppler-utils zbar-tools unzip xvfb xauth xdotool
  # the texts Qt draws itself (print and file dialogs, text-field menus), in Spanish
  qt6-translations-l10n
)

if [ "${1:-}" = "--fuzz" ] || [ "${1:-}" = "--sanitize" ]; then
  packages+=(libclang-rt-dev)
fi
if [ "${1:-}" = "--screens" ]; then
  packages+=(faketime imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Instalando: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
