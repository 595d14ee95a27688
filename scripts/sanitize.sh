#!/usr/bin/env bash
# Builds the program with the address and undefined-behaviour sanitizers in
# build-sanitize/ and runs the core (headless) tests under them. Any report
# fails the run. Extra arguments go to ctest (for example -R Model).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
export BVST_BUILD_DIR=${BVST_SANITIZE_BUILD_DIR:-$ROOT/build-sanitize}
export BVST_CMAKE_ARGS="-DBVST_SANITIZE=ON -DBVST_BUILD_BENCHMARKS=OFF"
source "$ROOT/scripts/common.sh"
bvst_install_packages
core_tests=(test_platform test_model test_catalogue test_datasheet test_setup test_add test_rules test_delete test_grid test_edit test_output test_update test_app test_data)
# The core test programs only (each folder's headless tests); the forms are left out.
cmake -S "$BVST_ROOT" -B "$BVST_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $BVST_CMAKE_ARGS >/dev/null
export CCACHE_BASEDIR="$BVST_ROOT" CCACHE_NOHASHDIR=1
targets=()
for t in "${core_tests[@]}"; do
  [ -d "$BVST_ROOT/tests/${t#test_}" ] && targets+=(--target "$t")
done
cmake --build "$BVST_BUILD_DIR" --parallel "${BVST_JOBS:-$(nproc)}" "${targets[@]}"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$BVST_BUILD_DIR"
# The core tests carry the label "core".
ctest --output-on-failure --parallel "${BVST_JOBS:-$(nproc)}" --timeout 600 \
  -L core "$@"
