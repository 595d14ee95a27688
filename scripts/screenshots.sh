#!/usr/bin/env bash
# Draws the pictures of docs/screenshots again: the main window on a
# configuration built from the shipped data set, the Add and Edit dialogs and
# a deletion's circuit picker, at 1024x768 and 1600x1000, on the offscreen
# platform (no display needed). Extra arguments are other sizes to draw.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$ROOT/scripts/common.sh"
bvst_install_packages
if [ ! -f "$BVST_BUILD_DIR/build.ninja" ]; then
  cmake -S "$BVST_ROOT" -B "$BVST_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
export CCACHE_BASEDIR="$BVST_ROOT" CCACHE_NOHASHDIR=1
cmake --build "$BVST_BUILD_DIR" --parallel "${BVST_JOBS:-$(nproc)}" --target make_screenshots
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1024x768 1600x1000)
for size in "${sizes[@]}"; do
  "$BVST_BUILD_DIR/tools/screenshots/make_screenshots" "$size" "$BVST_ROOT/docs/screenshots"
done
