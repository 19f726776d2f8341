#!/usr/bin/env bash
# Builds the fuzz programs (clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a while on its corpus.
# Usage: scripts/fuzz.sh [--time SECONDS] [target...]
#   scripts/fuzz.sh                          every target for 20 s (as CI does)
#   scripts/fuzz.sh --time 3600 wire_frames  a longer campaign on one target
# Inputs found on the way are kept in <build>/corpus/<target>; a crashing
# input is written to <build>/artifacts/<target>/ and the script fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${RAVLET_FUZZ_BUILD:-$here/build-fuzz}
seconds=20
targets=()
while (($#)); do
  case "$1" in
    --time) seconds=$2; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if ((${#targets[@]} == 0)); then
  for f in "$here"/fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

"$here/scripts/install-deps.sh" --fuzz
cmake -S "$here" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DRAVLET_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j2 --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Alert logs the parsers write go to a scratch installation, not the user's.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch" TMPDIR="$scratch" QVR_REGISTRY="$scratch/none.reg"
failed=()
for t in "${targets[@]}"; do
  work="$build/corpus/$t"
  artifacts="$build/artifacts/$t/"
  mkdir -p "$work" "$artifacts"
  echo "== fuzz_$t for ${seconds}s"
  if ! "$build/bin/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=25 \
      -print_final_stats=1 -artifact_prefix="$artifacts" "$work" "$here/fuzz/corpus/$t" \
      > "$build/fuzz_$t.log" 2>&1; then
    tail -n 60 "$build/fuzz_$t.log"
    failed+=("$t")
  else
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$build/fuzz_$t.log" || true
  fi
done
if ((${#failed[@]})); then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $build/artifacts)"
  exit 1
fi
