#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs, idempotently, the Debian packages that Quor Generator needs for what is asked:
#   setup.sh run        build and run the programs (the default)
#   setup.sh test       the same, and what the tests use
#   setup.sh bench      the same as test, and what the benchmarks use
#   setup.sh package    the same as run, and what makes and checks the Debian package
# Skips what is installed; refreshes the package lists only when something is missing.
set -euo pipefail

run_packages=(
  # the compilers, the build and a compiler cache and fast linker that make rebuilds cheap
  build-essential cmake ninja-build pkg-config ccache mold
  # libraries
  qt6-base-dev qt6-base-dev-tools portaudio19-dev libsndfile1-dev
  # the FFT of quorgen ir and of the benchmarks' measurements
  libfftw3-dev
  # the report of quorgen's samples: JSON, and SHA-256 from OpenSSL's libcrypto
  nlohmann-json3-dev libssl-dev
  # sound through the system's sound server (PortAudio reaches it through ALSA)
  libasound2-plugins
  # drawn and generated at build time: the icon files and the manual pages
  qt6-svg-dev help2man
)
test_packages=(
  libgtest-dev libgmock-dev clang-format
  # clang: the sanitizer stages, and libFuzzer with its sanitizer runtimes
  clang-14 libfuzzer-14-dev libclang-rt-14-dev lld-14
  # a private sound server with ALSA routed to it, for real sound without a sound card
  pulseaudio pulseaudio-utils alsa-utils
  # a virtual display, screenshots and a session bus for the window's tests
  xvfb xauth x11-utils xdotool imagemagick fonts-dejavu-core fonts-dejavu-extra dbus
  # reading back what the programs write, and a check of quorgen's report against its schema
  sox python3-jsonschema
  # what the installed program and its package are checked with
  dpkg-dev desktop-file-utils appstream shared-mime-info xdg-utils libfile-mimeinfo-perl man-db
  lintian binutils
)
bench_packages=(
  libbenchmark-dev
  # what the report's sums are held against
  openssl
  # lines of code without comments, for the audio layer's figure
  cloc
)
package_packages=(
  dpkg-dev lintian
)

what=${1:-run}
packages=("${run_packages[@]}")
case "$what" in
  run) ;;
  test) packages+=("${test_packages[@]}") ;;
  bench) packages+=("${test_packages[@]}" "${bench_packages[@]}") ;;
  package) packages+=("${package_packages[@]}") ;;
  *) echo "usage: setup.sh [run|test|bench|package]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: missing packages (${missing[*]}) and neither root nor sudo to install them" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
