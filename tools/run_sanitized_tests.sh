#!/usr/bin/env bash
# Runs the whole C++ test suite once under AddressSanitizer and
# UndefinedBehaviorSanitizer (CMake preset "sanitize": clang++-14,
# RelWithDebInfo, build directory build-sanitize). Any sanitizer report
# aborts the test that triggered it (halt_on_error, abort_on_error) and so
# fails the script; leaks are reported at exit of each test executable.
#
# Usage: tools/run_sanitized_tests.sh
#   SANITIZE_JOBS  parallel compile and test jobs (default: the number of cores)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${SANITIZE_JOBS:-$(nproc)}"

cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$jobs"
ctest --preset sanitize -j "$jobs"
