#!/usr/bin/env bash
# Runs clang-tidy with the checks in .clang-tidy over the program's sources
# (or the files given), using the compile commands of the normal build.
#   scripts/tidy.sh                 every .cpp under src/
#   scripts/tidy.sh FILE...         only these files
# Exits non-zero when clang-tidy reports anything.
set -euo pipefail
source "$(dirname "$0")/common.sh"
bvst_install_packages
# The compile commands, and the moc files the sources include, come from a build.
bvst_build
cd "$BVST_ROOT"
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- 'src/*.cpp')
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The compiler's own warnings are the build's business (GCC, errors in CI);
# clang's differ from them (its -Wconversion includes -Wsign-conversion), so
# here only the checks of .clang-tidy speak.
printf '%s\0' "${files[@]}" \
  | xargs -0 -P "${BVST_JOBS:-$(nproc)}" -n 4 clang-tidy -p "$BVST_BUILD_DIR" --quiet --extra-arg=-Wno-everything \
    2>/dev/null >"$log" || true
grep -E '(warning|error):' "$log" | sort -u >"$log.found" || true
if [ -s "$log.found" ]; then
  cat "$log"
  echo "clang-tidy: $(wc -l <"$log.found") finding(s)" >&2
  rm -f "$log.found"
  exit 1
fi
rm -f "$log.found"
echo "clang-tidy: no findings in ${#files[@]} file(s)"
