#!/usr/bin/env bash
# Builds Quorvant with clang's sanitizers and runs tests under them:
#   build-asan  AddressSanitizer + UndefinedBehaviorSanitizer + LeakSanitizer:
#               the core tests and the end-to-end tests (the real program
#               against the simulator), then the fuzz targets when there are any;
#   build-tsan  ThreadSanitizer: the fetch workers, their hand-over to the GUI
#               thread, stopping and closing while they run.
# Any finding fails the script. Extra arguments go to the build-asan ctest call.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=${QUORVANT_JOBS:-$(nproc)}
supp=$PWD/tests/sanitizers
# The tests of each build are chosen by ctest label (core and threads for
# AddressSanitizer, threads for ThreadSanitizer), one label per test program in
# tests/CMakeLists.txt, which says what each set leaves out and why;
# the targets asan_tests and tsan_tests build exactly those programs.

source scripts/test-env.sh

# -O1 and line tables only: full reports with file and line, at half the build
# time of -O2 -g.
common_cmake=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
  -DQUORVANT_BUILD_TESTS=ON -DQUORVANT_BUILD_TOOLS=ON -DQUORVANT_BUILD_BENCH=OFF)

# Wall time and the CPU time of the child processes, per phase: on a shared
# machine CPU seconds / cores estimates the wall time of a machine of its own.
times_file=$(mktemp)
cpu=0
read_cpu() { # sets cpu; `times` must run in this shell, not in a subshell
  times >"$times_file"
  cpu=$(tail -n 1 "$times_file" | awk '{ s = 0; for (i = 1; i <= 2; i++) { split($i, p, /[ms]/); s += p[1] * 60 + p[2] } printf "%d", s }')
}
phase_start=$SECONDS
phase_cpu=0
timings=()
phase_done() {
  read_cpu
  timings+=("$(printf '%-12s %5ds wall %6ds cpu' "$1" $((SECONDS - phase_start)) $((cpu - phase_cpu)))")
  phase_start=$SECONDS
  phase_cpu=$cpu
}
report_timings() {
  read_cpu
  rm -f "$times_file"
  echo "== sanitize.sh timings"
  if [ ${#timings[@]} -gt 0 ]; then printf '   %s\n' "${timings[@]}"; fi
  printf '   %-12s %5ds wall %6ds cpu\n' total $SECONDS "$cpu"
}
trap report_timings EXIT
phase_done "setup"

# --- AddressSanitizer, UndefinedBehaviorSanitizer, LeakSanitizer ---------------
fuzz_cmake=(-DQUORVANT_BUILD_FUZZ=OFF)
fuzz_targets=()
if [ -f fuzz/CMakeLists.txt ]; then
  fuzz_cmake=(-DQUORVANT_BUILD_FUZZ=ON)
  fuzz_targets=(fuzz/all)
fi
CC=clang CXX=clang++ cmake -S . -B build-asan "${common_cmake[@]}" -DQUORVANT_SANITIZE=address "${fuzz_cmake[@]}"
cmake --build build-asan --parallel "$jobs" --target quorvant quorvant-mapsim asan_tests "${fuzz_targets[@]}"
phase_done "asan build"

# Findings end the program with a failure; leaks are reported at exit.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
# Twice as many tests as cores, as in scripts/test.sh: most of them wait more than they compute.
ctest --test-dir build-asan --output-on-failure --parallel "$((jobs * 2))" -L '^(core|threads)$' "$@"
phase_done "asan tests"

unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

# The fuzz targets, with the options scripts/fuzz.sh sets for them.
if [ ${#fuzz_targets[@]} -gt 0 ] && [ -f scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh build-asan 30
  phase_done "fuzz"
fi

# --- ThreadSanitizer -----------------------------------------------------------
# QUORVANT_TSAN=0 leaves this part out (for a quick run of the ASan part alone).
if [ "${QUORVANT_TSAN:-1}" != 0 ]; then
  CC=clang CXX=clang++ cmake -S . -B build-tsan "${common_cmake[@]}" -DQUORVANT_SANITIZE=thread -DQUORVANT_BUILD_FUZZ=OFF
  cmake --build build-tsan --parallel "$jobs" --target tsan_tests
  phase_done "tsan build"

  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp"
  ctest --test-dir build-tsan --output-on-failure --parallel "$jobs" -L '^threads$'
  phase_done "tsan tests"
fi
