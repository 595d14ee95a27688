#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Exits non-zero on any failure.
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
bvst_install_packages
bvst_build
export QT_QPA_PLATFORM=offscreen
cd "$BVST_BUILD_DIR"
ctest --output-on-failure --parallel "${BVST_JOBS:-$(nproc)}" --timeout 300 "$@"
