#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Zentrimo need.
# As root it installs what is missing; otherwise it prints the one apt-get line
# that would do it and stops, so nothing half-configured gets built.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-pdf-dev
  libcurl4-openssl-dev ca-certificates libzip-dev libgif-dev libqpdf-dev libgumbo-dev
  fonts-liberation
  xdg-utils
  libgtest-dev libgmock-dev googletest libbenchmark-dev libxcb1-dev
  clang-14 libclang-rt-14-dev
  locales
)
if [ "${1:-}" = "--test" ]; then
  # What the tests and the look at the running program need besides the build;
  # the e-mail tests make their server certificate with openssl and read the
  # messages they sent back with Python's e-mail parser; the file manager's
  # interface is tried on a message bus of a test's own (dbus-daemon);
  # scripts/list-process-state.sh reads the sources with Universal Ctags.
  packages+=(xvfb xauth xdotool imagemagick poppler-utils openssl python3 dbus-daemon universal-ctags)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Run as root:"
    echo "  apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

if [ "${1:-}" = "--test" ]; then
  # The formatting tests run once under a German locale to prove that no number
  # text follows the C library's locale.
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    if [ "$(id -u)" -eq 0 ]; then
      localedef -i de_DE -f UTF-8 de_DE.UTF-8
    else
      echo "The locale de_DE.UTF-8 is missing. Run as root:"
      echo "  localedef -i de_DE -f UTF-8 de_DE.UTF-8"
      exit 1
    fi
  fi
fi
