#!/usr/bin/env bash
# Runs every libFuzzer target of a build for a while, two at a time.
#
#   scripts/fuzz.sh BUILD_DIR SECONDS
#
# Each target quorvant-fuzz-NAME in BUILD_DIR/fuzz starts from a copy of its seeds
# in fuzz/corpus/NAME; what it adds to that copy is thrown away. A crash, a failed
# check, a sanitizer report or a hang ends that target and makes the script fail;
# the input that did it is kept in BUILD_DIR/fuzz-findings/NAME/ and its log next
# to it. One line per target is printed at the end.
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR SECONDS" >&2
    exit 2
fi
build_dir=$(cd "$1" && pwd) || exit 2
seconds=$2
case $seconds in
'' | *[!0-9]*)
    echo "SECONDS must be a whole number" >&2
    exit 2
    ;;
esac
source_dir=$(cd "$(dirname "$0")/.." && pwd)
parallel=2

mapfile -t targets < <(find "$build_dir/fuzz" -maxdepth 1 -type f -name 'quorvant-fuzz-*' -perm -u+x 2>/dev/null | sort)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build_dir/fuzz (configure with -DQUORVANT_BUILD_FUZZ=ON and build them)" >&2
    exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvant-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
findings_root="$build_dir/fuzz-findings"

# A sanitizer report is a finding: stop at the first one, with a stack.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=0:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:abort_on_error=1:print_stacktrace=1}"

run_target() {
    local binary=$1
    local name=${binary##*/quorvant-fuzz-}
    local corpus="$work/$name/corpus"
    local findings="$findings_root/$name"
    local log="$work/$name/log"
    mkdir -p "$corpus" "$findings"
    if [ -d "$source_dir/fuzz/corpus/$name" ]; then
        cp -R "$source_dir/fuzz/corpus/$name/." "$corpus/"
    fi
    nice -n 15 "$binary" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1
    local status=$?
    local execs
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    local seeds
    seeds=$(find "$source_dir/fuzz/corpus/$name" -type f 2>/dev/null | wc -l)
    if [ $status -eq 0 ]; then
        printf '%-14s ok     %ss, %s executions, %s seeds\n' "$name" "$seconds" "${execs:-?}" "$seeds" >"$work/$name/line"
    else
        cp "$log" "$findings/log.txt"
        local artifact
        artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
        printf '%-14s FAILED exit %s, %s executions, input %s, log %s\n' "$name" "$status" "${execs:-?}" \
            "${artifact:-none}" "$findings/log.txt" >"$work/$name/line"
        echo "---- $name ----" >&2
        grep -E 'ERROR|SUMMARY|fuzz check failed|runtime error|deadly signal|timeout' "$log" | head -n 20 >&2
    fi
    return $status
}

running=0
for binary in "${targets[@]}"; do
    if [ $running -ge $parallel ]; then
        wait -n
        running=$((running - 1))
    fi
    run_target "$binary" &
    running=$((running + 1))
done
wait

failed=0
for binary in "${targets[@]}"; do
    name=${binary##*/quorvant-fuzz-}
    cat "$work/$name/line"
    grep -q ' FAILED ' "$work/$name/line" && failed=1
done
if [ $failed -ne 0 ]; then
    echo "fuzzing found problems; inputs and logs are in $findings_root" >&2
fi
exit $failed
