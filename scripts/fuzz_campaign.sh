#!/usr/bin/env bash
# Fuzz campaign: builds the libFuzzer targets in build-fuzz (clang, every
# library instrumented) and runs each target for a given time, several at
# once. Not run by ./test.
#
#   scripts/fuzz_campaign.sh [-t SECONDS] [-j JOBS] [-o RESULTS] [--no-build] [TARGET...]
#
#   -t SECONDS   time per target (default 600)
#   -j JOBS      targets run at the same time (default half the cores)
#   -o RESULTS   results folder (default build-fuzz/fuzz-campaign)
#   --no-build   run what build-fuzz holds without building
#   TARGET...    reader names (TMap, TTalvLayer, ...) or fuzz_<name>; default
#                all targets, the readers of outside files most at risk first
#
# For each target RESULTS/<target>/ holds:
#   corpus/    the working corpus: the seed corpus from tests/fuzz/corpus/
#              copied in, then grown by every run (the seeds stay untouched)
#   findings/  every crash-, leak-, timeout- and oom- input libFuzzer kept
#   last.log   the output of the last run
# The run keeps going after a finding (fork mode), so one run can keep
# several. At the end a table gives per target the executions and the
# findings; the exit status is 1 when any target has a finding.
#
# Environment: FUZZ_RSS_LIMIT_MB (default 2048), FUZZ_MALLOC_LIMIT_MB (one
# allocation, default 1024), FUZZ_TIMEOUT (seconds per input, default 10).

set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-fuzz"
SEEDS="$ROOT/tests/fuzz/corpus"

SECONDS_PER_TARGET=600
JOBS=$(( $(nproc) / 2 ))
(( JOBS < 1 )) && JOBS=1
RESULTS="$BUILD/fuzz-campaign"
BUILD_FIRST=1
TARGETS=()

usage() {
  sed -n '2,/^$/p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
  exit "$1"
}

while (( $# > 0 )); do
  case "$1" in
    -t) SECONDS_PER_TARGET="${2:-}"; shift 2 || shift ;;
    -t*) SECONDS_PER_TARGET="${1#-t}"; shift ;;
    -j) JOBS="${2:-}"; shift 2 || shift ;;
    -j*) JOBS="${1#-j}"; shift ;;
    -o) RESULTS="${2:-}"; shift 2 || shift ;;
    --no-build) BUILD_FIRST=0; shift ;;
    -h|--help) usage 0 ;;
    -*) echo "unknown option: $1" >&2; usage 2 ;;
    *) TARGETS+=("${1#fuzz_}"); shift ;;
  esac
done

[[ "$SECONDS_PER_TARGET" =~ ^[0-9]+$ ]] && (( SECONDS_PER_TARGET > 0 )) ||
  { echo "-t wants a number of seconds" >&2; exit 2; }
[[ "$JOBS" =~ ^[0-9]+$ ]] && (( JOBS > 0 )) || { echo "-j wants a number" >&2; exit 2; }

RSS_LIMIT_MB="${FUZZ_RSS_LIMIT_MB:-2048}"
MALLOC_LIMIT_MB="${FUZZ_MALLOC_LIMIT_MB:-1024}"
INPUT_TIMEOUT="${FUZZ_TIMEOUT:-10}"

# Readers of files that come from outside, most at risk first; the other
# targets follow in name order.
PRIORITY=(
  TMap TTalvLayer TImpFile JpegPicture TBmp TMBitmap MetafilePicture
  TTIFFBitMap TRastr TPlanTile TLZW ParadoxTable ParadoxMemoFile DbfTable
  TDataFile TStyleFile TStyleFiles TFileStyle HandOverFile ProgramSettings
  UsersFile TMapParam SignImports TPointList TDataBaseSet TCheckItem
  TPlanDateFile PaletteFile LayerRecords IniFile
)

build() {
  # shellcheck source=packages.sh
  source "$ROOT/scripts/packages.sh"
  install_missing cmake ninja-build clang libclang-rt-dev "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
  if [[ ! -f "$BUILD/CMakeCache.txt" ]]; then
    (cd "$ROOT" && CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLAN_LIBFUZZER=ON -DVORLAN_TESTS=ON)
  fi
  local all
  mapfile -t all < <(ninja -C "$BUILD" -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
  local want=()
  if (( ${#TARGETS[@]} > 0 )); then
    local t
    for t in "${TARGETS[@]}"; do want+=("fuzz_$t"); done
  else
    want=("${all[@]}")
  fi
  ninja -C "$BUILD" -j "$JOBS" "${want[@]}"
}

ordered_targets() {
  local built=() t p
  for t in "$BUILD"/tests/fuzz/fuzz_*; do
    [[ -x "$t" ]] && built+=("$(basename "$t")")
  done
  built=("${built[@]#fuzz_}")
  for p in "${PRIORITY[@]}"; do
    for t in "${built[@]}"; do [[ "$t" == "$p" ]] && echo "$t"; done
  done
  for t in $(printf '%s\n' "${built[@]}" | sort); do
    [[ " ${PRIORITY[*]} " == *" $t "* ]] || echo "$t"
  done
}

count_findings() {
  find "$1" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l
}

# Runs one target; leaves RESULTS/<target>/summary as
# "<target> <executions> <new findings> <all findings> <seconds>".
run_target() {
  local name="$1"
  local exe="$BUILD/tests/fuzz/fuzz_$name"
  local dir="$RESULTS/$name"
  mkdir -p "$dir/corpus" "$dir/findings"
  if [[ ! -x "$exe" ]]; then
    echo "$name not-built 0 $(count_findings "$dir/findings") 0" > "$dir/summary"
    echo "[$(date -u +%H:%M:%S)] $name: not built, skipped"
    return 0
  fi
  if [[ -d "$SEEDS/$name" ]]; then
    # Seeds join the working corpus under their own names; inputs the
    # fuzzer found are named by their hash, so nothing is overwritten.
    find "$SEEDS/$name" -type f -exec cp -n -t "$dir/corpus" {} +
  fi
  # Fork mode starts the executable again for every job: a private copy
  # keeps a rebuild during the run from changing what is fuzzed.
  cp "$exe" "$dir/fuzz_$name"
  exe="$dir/fuzz_$name"
  local before
  before=$(count_findings "$dir/findings")
  local start=$SECONDS
  # Fork mode runs the inputs in a child and goes on after a crash, a leak,
  # a timeout or an out-of-memory, so one run keeps every kind of finding.
  # The outer limit stops a run whose last child overruns the time.
  (
    cd "$dir"
    export QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0:${ASAN_OPTIONS:-}"
    export LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    timeout -k 10 $(( SECONDS_PER_TARGET + 300 )) "$exe" \
      -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
      -max_total_time="$SECONDS_PER_TARGET" \
      -rss_limit_mb="$RSS_LIMIT_MB" -malloc_limit_mb="$MALLOC_LIMIT_MB" \
      -timeout="$INPUT_TIMEOUT" \
      -artifact_prefix="$dir/findings/" -print_final_stats=1 \
      "$dir/corpus" > "$dir/last.log" 2>&1
  ) || true
  local seconds=$(( SECONDS - start ))
  # Fork mode reports the executions of all children in its progress lines
  # ("#<runs>: cov: ..."); a run without fork reports them in the final
  # statistics.
  local runs
  runs=$(sed -n 's/^#\([0-9][0-9]*\): cov:.*/\1/p' "$dir/last.log" | tail -n 1)
  if [[ -z "$runs" ]]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *\([0-9][0-9]*\).*/\1/p' "$dir/last.log" | tail -n 1)
  fi
  local after
  after=$(count_findings "$dir/findings")
  echo "$name ${runs:-?} $(( after - before )) $after $seconds" > "$dir/summary"
  echo "[$(date -u +%H:%M:%S)] $name: ${runs:-?} executions, $(( after - before )) new findings in ${seconds} s"
}

if (( BUILD_FIRST )); then
  build
fi

if (( ${#TARGETS[@]} > 0 )); then
  # A target missing now may still be built while the others run; it is
  # looked for again when its turn comes.
  RUN=("${TARGETS[@]}")
  for t in "${RUN[@]}"; do
    [[ -x "$BUILD/tests/fuzz/fuzz_$t" ]] || echo "not built yet: fuzz_$t" >&2
  done
else
  mapfile -t RUN < <(ordered_targets)
fi
(( ${#RUN[@]} > 0 )) || { echo "no fuzz targets in $BUILD/tests/fuzz" >&2; exit 2; }

mkdir -p "$RESULTS"
echo "Fuzzing ${#RUN[@]} targets, ${SECONDS_PER_TARGET} s each, $JOBS at a time; results in $RESULTS"

running=0
for t in "${RUN[@]}"; do
  if (( running >= JOBS )); then
    wait -n || true
    running=$(( running - 1 ))
  fi
  run_target "$t" &
  running=$(( running + 1 ))
done
wait || true

echo
printf '%-20s %14s %6s %6s %8s\n' target executions new all seconds
status=0
for t in "${RUN[@]}"; do
  read -r name runs new all secs < "$RESULTS/$t/summary"
  printf '%-20s %14s %6s %6s %8s\n' "$name" "$runs" "$new" "$all" "$secs"
  if (( all > 0 )); then
    status=1
    find "$RESULTS/$t/findings" -maxdepth 1 -type f \
      \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) -printf '    %f\n' | sort
    # What the last run's children reported, once per kind and place.
    grep -h -E 'ERROR: |runtime error: |ALARM: |out-of-memory' "$RESULTS/$t/last.log" 2>/dev/null |
      sed -e 's/^==[0-9]*==//' -e 's/ on address 0x[0-9a-f]*.*//' -e 's/ (pid [0-9]*)//' | sort | uniq -c | head -n 10 |
      sed 's/^/    /' || true
  fi
done
exit $status
