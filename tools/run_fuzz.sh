#!/usr/bin/env bash
# Builds the libFuzzer targets (CMake preset "fuzz": clang++-14, ASan+UBSan)
# and runs each of them for a fixed time on a copy of its committed seed
# corpus (fuzz/corpus/<target>/) in the gitignored work directory
# fuzz/work/<target>/. Any finding (crash, broken invariant, sanitizer
# report, leak, timeout, out-of-memory) makes the script fail; the
# reproducer is left in fuzz/work/<target>/ as crash-*, leak-*, timeout-* or
# oom-*, and can be replayed with build-fuzz/fuzz/<target>_fuzz <file>.
#
# Usage: tools/run_fuzz.sh [seconds per target] [target ...]
#   FUZZ_SECONDS   seconds per target when no argument is given (default 60)
#   FUZZ_PARALLEL  1: run the targets at the same time, one core each
#   FUZZ_JOBS      compile jobs for the build (default: the number of cores)
# Short CI run:   tools/run_fuzz.sh                 (3 targets x 60 s, one after another)
# Longer run:     FUZZ_PARALLEL=1 tools/run_fuzz.sh 1800   (30 min each on 3 cores)
# The work directories keep their corpora between runs, so repeated runs
# carry on where the last one stopped; delete fuzz/work/ to start over.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

seconds="${1:-${FUZZ_SECONDS:-60}}"
shift || true
targets=("$@")
if [ "${#targets[@]}" -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_JOBS:-$(nproc)}"

run_target() {
  local target="$1"
  local work="fuzz/work/$target"
  mkdir -p "$work/corpus"
  cp -n "fuzz/corpus/$target/"* "$work/corpus/" 2>/dev/null || true
  # -timeout: one input taking 10 s is a hang for these targets (their
  # inputs are at most a few KB). Leak detection stays on.
  "build-fuzz/fuzz/${target}_fuzz" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$work/" "$work/corpus" >"$work/last_run.log" 2>&1
}

status=0
if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
  declare -A pids
  for target in "${targets[@]}"; do
    run_target "$target" &
    pids[$target]=$!
  done
  for target in "${targets[@]}"; do
    if wait "${pids[$target]}"; then
      echo "fuzz $target: ${seconds}s, no finding"
    else
      echo "fuzz $target: FINDING, see fuzz/work/$target/last_run.log" >&2
      status=1
    fi
  done
else
  for target in "${targets[@]}"; do
    if run_target "$target"; then
      echo "fuzz $target: ${seconds}s, no finding"
    else
      echo "fuzz $target: FINDING, see fuzz/work/$target/last_run.log" >&2
      tail -n 40 "fuzz/work/$target/last_run.log" >&2
      status=1
    fi
  done
fi
exit $status
