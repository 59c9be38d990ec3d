#!/usr/bin/env bash
# Builds the fuzz targets (clang, build-fuzz/) and runs one of them, or all one after another.
#   fuzz/run.sh TARGET SECONDS     e.g. fuzz/run.sh fuzz_hog 600
#   fuzz/run.sh all SECONDS        every target for SECONDS each
# The seeds in fuzz/corpus/TARGET are copied into build-fuzz/corpus/TARGET, which grows as the
# fuzzer finds new inputs; crash inputs land in build-fuzz/artifacts/TARGET/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${YAX_FUZZ_BUILD:-$root/build-fuzz}"
if (($# != 2)); then
    echo "usage: fuzz/run.sh TARGET|all SECONDS" >&2
    exit 2
fi
target="$1"
seconds="$2"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DYAX_FUZZ=ON -DYAX_TESTS=OFF -DYAX_EDITOR=OFF >/dev/null
nice cmake --build "$build" -j2 >/dev/null

if [[ "$target" == all ]]; then
    targets=()
    for f in "$root"/fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
else
    targets=("$target")
fi

status=0
for t in "${targets[@]}"; do
    corpus="$build/corpus/$t"
    artifacts="$build/artifacts/$t"
    mkdir -p "$corpus" "$artifacts"
    [[ -d "$root/fuzz/corpus/$t" ]] && cp -n "$root/fuzz/corpus/$t"/* "$corpus"/ 2>/dev/null || true
    echo "== $t for ${seconds}s"
    nice "$build/fuzz/$t" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
        -malloc_limit_mb=512 -print_final_stats=1 -artifact_prefix="$artifacts/" || status=1
done
exit $status
