#!/usr/bin/env bash
# Builds the Debian package from a build folder and puts it, its desktop entry and its
# AppStream file through the distribution's own checkers. Exit 77 (skipped) when a checker
# is not installed.
set -euo pipefail

build_dir=$1
source_dir=$(cd "$(dirname "$0")" && pwd)

for tool in cpack lintian appstreamcli desktop-file-validate; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed: package checks skipped"
    exit 77
  fi
done

desktop-file-validate "$source_dir/lumetra.desktop"
# --no-net: the home page is not fetched; the checks stay on this machine.
appstreamcli validate --no-net "$source_dir/com.quorvani.lumetra.metainfo.xml"

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB -B "$out" --config "$build_dir/CPackConfig.cmake" >"$out/cpack.log" || { cat "$out/cpack.log"; exit 1; }
deb=$(ls "$out"/*.deb)
# Lintian runs as root here too; any error or warning fails the check.
lintian --allow-root --fail-on error,warning "$deb"
echo "package checks passed: $(basename "$deb")"
