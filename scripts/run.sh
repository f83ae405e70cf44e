#!/usr/bin/env bash
# Sets everything up, builds and opens Quorvant. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
build_dir=${QUORVANT_BUILD_DIR:-build}
exec "$build_dir/quorvant" "$@"
