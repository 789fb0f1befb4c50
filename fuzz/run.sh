#!/usr/bin/env bash
# Runs the decoder fuzzer for a while from the seed corpus; fails on any crash, sanitizer
# report or leak.   fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}
target=$build/fuzz/fuzz_decode
[ -x "$target" ] || { echo "run.sh: $target is not built (configure with -DVELTO_FUZZ=ON)" >&2; exit 2; }

# New inputs go to a scratch corpus, so the seeds in the tree stay as they are; findings are
# kept under the build tree.
work=$(mktemp -d "${TMPDIR:-/tmp}/velto-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$here/../tests/lsan.supp
export QT_QPA_PLATFORM=offscreen

"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -dict="$here/json.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
    "$work" "$here/corpus"
