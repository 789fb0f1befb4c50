#!/usr/bin/env bash
# Runs the fuzzers side by side for a while, each from its seed corpus; fails on any crash,
# sanitizer report or leak.   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
# Targets: decode (the wire decoder) and csv (the people file reader); both by default.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(decode csv)

# Each target's seeds and dictionary.
corpus_decode=$here/corpus       dict_decode=$here/json.dict
corpus_csv=$here/corpus-csv      dict_csv=$here/csv.dict

for name in "${targets[@]}"; do
    target=$build/fuzz/fuzz_$name
    [ -x "$target" ] || { echo "run.sh: $target is not built (configure with -DVELTO_FUZZ=ON)" >&2; exit 2; }
done

# New inputs go to scratch corpora, so the seeds in the tree stay as they are; findings are
# kept under the build tree.
work=$(mktemp -d "${TMPDIR:-/tmp}/velto-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$here/../tests/lsan.supp
export QT_QPA_PLATFORM=offscreen

pids=()
for name in "${targets[@]}"; do
    corpus=corpus_$name dict=dict_$name
    mkdir -p "$work/$name"
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=8192 -dict="${!dict}" -artifact_prefix="$artifacts/$name-" \
        -print_final_stats=1 "$work/$name" "${!corpus}" > "$work/$name.log" 2>&1 &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    result=0
    wait "${pids[$i]}" || result=$?
    echo "== fuzz_${targets[$i]}"
    if [ "$result" -eq 0 ]; then
        tail -n 12 "$work/${targets[$i]}.log"
    else
        cat "$work/${targets[$i]}.log"
        echo "run.sh: fuzz_${targets[$i]} failed ($result)" >&2
        status=1
    fi
done
exit "$status"
