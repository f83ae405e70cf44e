#!/usr/bin/env bash
# Runs every source against every simulator fault with 52 searches a run
# (hours on a small machine): the tests labelled faults. Builds first; extra
# arguments go to ctest, e.g. -R tencent. The quick set runs with the other
# tests. Exits with ctest's status.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir=${QUORVANT_BUILD_DIR:-build}
source scripts/test-env.sh
export QUORVANT_FAULT_RUNS=full
log="$build_dir/fault-runs.log"
# One line per run and ctest's summary as they come; the whole output goes to the log.
set +e
ctest --test-dir "$build_dir" --output-on-failure --verbose -L faults "$@" 2>&1 | tee "$log" |
  grep --line-buffered -E '^\s*[0-9]+: \[ fault run \]|Test +#|tests passed|FAILED'
status=${PIPESTATUS[0]}
set -e
echo "full output: $log"
exit "$status"
