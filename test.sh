#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero on any failure.
#   ./test.sh            the format check, every test, then clang-tidy (what CI runs)
#   ./test.sh ARGS...    only the tests; ARGS go to ctest (for example -R Settings)
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
bvst_install_packages
if [ $# -eq 0 ]; then
  # Cheap, so first: a badly formatted file fails the run before the tests.
  "$BVST_ROOT/scripts/format.sh" --check
fi
bvst_build
export QT_QPA_PLATFORM=offscreen
(cd "$BVST_BUILD_DIR" && ctest --output-on-failure --parallel "${BVST_JOBS:-$(nproc)}" --timeout 300 "$@")
if [ $# -eq 0 ]; then
  # The slowest check, so last: any finding of the checks in .clang-tidy fails the run.
  "$BVST_ROOT/scripts/tidy.sh"
fi
