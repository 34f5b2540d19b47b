#!/usr/bin/env bash
# Set-up, build, run and test Lumetra on Debian 12.
#   bash tools/dev.sh run    install what is missing, build, start the editor with a
#                            simulated box listed beside any real one
#   bash tools/dev.sh test   install what is missing, build, run the whole test suite
#   bash tools/dev.sh test-sanitize
#                            the whole suite again, built with ASan and UBSan in build-sanitize
set -euo pipefail

cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}

PACKAGES=(build-essential cmake pkg-config qt6-base-dev qt6-serialport-dev libusb-1.0-0-dev libudev-dev
          librtmidi-dev jackd2 fonts-wqy-microhei lintian appstream desktop-file-utils ccache
          ola ola-python iproute2)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# ccache makes a rebuild after a pull, or in a second clone, take a fraction of the time: paths
# are hashed relative to the clone so that clones share the cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
CONFIGURE=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

# With targets, only those (the editor needs no test to start); without, everything.
build() {
  cmake -S . -B "$BUILD_DIR" "${CONFIGURE[@]}"
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"
}

case "${1:-}" in
  run)
    install_missing
    build lumetra lumetra-boxsim
    shift
    exec "$BUILD_DIR/src/lumetra" --simulated-box "$@"
    ;;
  test)
    install_missing
    build
    cd "$BUILD_DIR"
    exec ctest --output-on-failure -j"$(nproc)"
    ;;
  test-sanitize)
    install_missing
    SAN_DIR=${SANITIZE_BUILD_DIR:-build-sanitize}
    cmake -S . -B "$SAN_DIR" "${CONFIGURE[@]}" -DLUMETRA_SANITIZE=ON
    cmake --build "$SAN_DIR" -j"$(nproc)"
    cd "$SAN_DIR"
    # Leaks inside the system's graphics and font libraries are not ours to mend.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
    export LSAN_OPTIONS=suppressions=$PWD/../tools/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    exec ctest --output-on-failure -j"$(nproc)"
    ;;
  *)
    echo "usage: bash tools/dev.sh run|test|test-sanitize" >&2
    exit 2
    ;;
esac
