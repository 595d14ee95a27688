#!/usr/bin/env bash
# Installs what is missing, builds, and starts BVST on the shipped data.
# Extra arguments go to the program (for example the path of a ".bvs" file).
set -euo pipefail
source "$(dirname "$0")/scripts/common.sh"
bvst_install_packages
bvst_build
export BVST_PROGRAM_DIR=${BVST_PROGRAM_DIR:-$BVST_ROOT/data}
exec "$BVST_BUILD_DIR/src/BVST" "$@"
