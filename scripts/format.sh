#!/usr/bin/env bash
# Formats the C++ sources with clang-format and the style in .clang-format.
#   scripts/format.sh            formats every tracked .cpp/.h under src/, tests/, bench/ and tools/ in place
#   scripts/format.sh --check    changes nothing; lists the files that are not formatted, exits 1 if any
#   scripts/format.sh FILE...    formats only these files
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || {
  echo "clang-format is missing: apt-get install clang-format" >&2
  exit 2
}
check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'tools/*.h')
fi
if [ $check -eq 1 ]; then
  unformatted=$(printf '%s\0' "${files[@]}" \
    | { xargs -0 -P "${BVST_JOBS:-$(nproc)}" -n 50 clang-format --style=file --dry-run --Werror 2>&1 || true; } \
    | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
  [ -z "$unformatted" ] && exit 0
  echo "$unformatted"
  echo "clang-format: these files are not formatted (scripts/format.sh FILE... formats them)" >&2
  exit 1
fi
printf '%s\0' "${files[@]}" | xargs -0 -P "${BVST_JOBS:-$(nproc)}" -n 20 clang-format --style=file -i
