#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/) with clang, libFuzzer and the address and
# undefined-behaviour sanitizers, then runs each target for a given time.
#
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
#
# Targets: SaveFile DeleteEveryLine Catalogue Template ImageList Settings
# Workbook Formula UpdateManifest FtpListing (default: all).
# Seeds come from the shipped data, the program's own saves and fuzz/seeds/
# (save files whose records name long runs, many owners, huge quantities, and
# configurations the program built whose lines hang from one another); what a run
# finds is kept in build-fuzz/corpus/<target> for the next run, and a crash
# input in build-fuzz/artifacts/. Prints one line per target (executions,
# seconds, crashes) and exits non-zero when any target failed.
set -euo pipefail
source "$(dirname "$0")/common.sh"

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(SaveFile DeleteEveryLine Catalogue Template ImageList Settings Workbook Formula UpdateManifest FtpListing)

bvst_install_packages
if ! command -v clang++ >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang
fi

build=${BVST_FUZZ_BUILD_DIR:-$BVST_ROOT/build-fuzz}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$BVST_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBVST_BUILD_FUZZERS=ON -DBVST_BUILD_TESTS=OFF -DBVST_BUILD_BENCHMARKS=OFF
fi
export CCACHE_BASEDIR="$BVST_ROOT" CCACHE_NOHASHDIR=1
cmake --build "$build" --parallel "${BVST_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

# Seeds, made afresh each run from what the repository ships.
seed() {  # seed <target> <file>...
  local dir="$build/seeds/$1"
  shift
  mkdir -p "$dir"
  local f
  for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/$(echo "$f" | tr '/' '_')"; done
  return 0
}
rm -rf "$build/seeds"
(
  cd "$BVST_ROOT"
  save_files=(data/Data/save.bvs tests/fixtures/model/golden/*.bvs tests/fixtures/model/data/save.bvs
    fuzz/seeds/SaveFile/*.bvs fuzz/seeds/DeleteEveryLine/*.bvs)
  seed SaveFile "${save_files[@]}"
  seed DeleteEveryLine "${save_files[@]}"
  seed Catalogue data/Data/Database.xml tests/fixtures/catalogue/Data/Database.xml
  seed Template data/Template/*.xml data/Data/Panels.xml
  seed ImageList data/Data/graphics.xml tests/fixtures/catalogue/Data/graphics.xml
  seed Workbook data/Data/EcommTemplate.xlsx "data/Battery Calculations/BatteryCalc.xlsx"
)
mkdir -p "$build/seeds/Settings"
printf '[Program Options]\r\nCheckUpdates=True\r\nchkMatch=1\r\n[Splitter Bar]\r\nOutlook_Option=150\r\nOutlook_Mid=380\r\nExplorer_Tree=260\r\nExplorer_Optional=3600\r\n[Recent Files]\r\nFile1=/home/user/site.bvs\r\n' \
  >"$build/seeds/Settings/settings.ini"
printf '[Splitter Bar]\rExplorer_Tree=12\r' >"$build/seeds/Settings/cr.ini"
# Formulas: the battery template's kinds, and nesting, chains and texts at
# and past the limits.
mkdir -p "$build/seeds/Formula"
formula_seed() { printf '%s' "$2" >"$build/seeds/Formula/$1.txt"; }
repeat() { local out="" i; for ((i = 0; i < $2; i++)); do out+=$1; done; printf '%s' "$out"; }
formula_seed if 'IF(C7="",E7,C7*E7)'
formula_seed sumproduct 'SUMPRODUCT(F7:F500,M7:M500)'
formula_seed capacity '(P7*C3+P8*C4/60)*1.2'
formula_seed functions 'ROUND(MAX(Hours)-MIN(A1:B3),2)&"x"&AND(A2,OR(B2,NOT(C2)))&ROUNDUP(-1E308*10,-400)'
formula_seed nested-100 "$(repeat '(' 100)1$(repeat ')' 100)"
formula_seed nested-10000 "$(repeat '(' 10000)1$(repeat ')' 10000)"
formula_seed functions-5000 "$(repeat 'ABS(' 5000)1$(repeat ')' 5000)"
formula_seed signs-10000 "$(repeat '-' 10000)1"
formula_seed percents-1000 "1$(repeat '%' 1000)"
formula_seed long-sum "1$(repeat '+A1' 2700)"
formula_seed text "\"$(repeat ab 3000)\"$(repeat '&B1' 500)"
mkdir -p "$build/seeds/UpdateManifest" "$build/seeds/FtpListing"
printf '<?xml version="1.0"?>\n<Update ProgramVersion="1.6" UpdateFromVersion="1"><Files><FileObject Version="1.6">BVST</FileObject><FileObject Version="3" Folder="Data" AppData="1">Database.xml</FileObject></Files><New><FileName NewFolder="Template" NewAppData="0" SHA256="%s">Update.exe</FileName></New></Update>\n' \
  "$(printf '%064d' 0)" >"$build/seeds/UpdateManifest/update.xml"
printf '<?xml version="1.0"?>\n<Update ProgramVersion="0.9" UpdateFromVersion="1"><Files/><New/></Update>\n' \
  >"$build/seeds/UpdateManifest/old.xml"
printf 'type=cdir;modify=20150302140509; .\r\ntype=file;size=2500;modify=20150302140509; Update.xml\r\ntype=dir;modify=20150302140509; Data\r\n' \
  >"$build/seeds/FtpListing/mlsd.txt"
printf -- '-rw-r--r--   1 ftp  ftp      2500 Mar  2 14:05 Update.xml\r\ndrwxr-xr-x   2 ftp  ftp      4096 Dec 31  2014 Data files\r\n' \
  >"$build/seeds/FtpListing/unix.txt"
printf '03-02-15  02:05PM       <DIR>          Data\r\n03-02-15  02:05PM                 2500 Update.xml\r\n' \
  >"$build/seeds/FtpListing/dos.txt"

# Seconds an input may take before it counts as a crash: a save file, however
# made, opens in well under a second.
declare -A input_seconds=([SaveFile]=5)
declare -A max_len=([SaveFile]=262144 [DeleteEveryLine]=262144 [Catalogue]=524288 [Template]=65536 [ImageList]=65536 [Settings]=8192
  [Workbook]=262144 [Formula]=65536 [UpdateManifest]=16384 [FtpListing]=8192)
# Qt keeps caches for the life of the process; leaks are not what this looks for.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=0
summary=()
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts"
  mkdir -p "$corpus" "$artifacts"
  log="$build/fuzz_$target.log"
  before=$(ls "$artifacts" | grep -c "^$target-" || true)
  start=$(date +%s)
  status=0
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="${max_len[$target]}" -timeout="${input_seconds[$target]:-20}" \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$corpus" "$build/seeds/$target" >"$log" 2>&1 || status=$?
  elapsed=$(( $(date +%s) - start ))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  after=$(ls "$artifacts" | grep -c "^$target-" || true)
  crashes=$(( after - before ))
  [ "$status" -ne 0 ] && [ "$crashes" -eq 0 ] && crashes=1
  [ "$status" -ne 0 ] && failed=1
  summary+=("$(printf '%-10s %10s executions %5ss %3s crashes' "$target" "${runs:-?}" "$elapsed" "$crashes")")
done
printf '%s\n' "${summary[@]}"
[ "$failed" -eq 0 ] || { echo "A target failed: see $build/fuzz_<target>.log and $build/artifacts/" >&2; exit 1; }
