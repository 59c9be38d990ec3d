#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   scripts/test.sh            normal build in build/
#   scripts/test.sh --sanitize the same under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
dir="$YAX_ROOT/build"
opts=()
if [[ "${1:-}" == "--sanitize" ]]; then
    dir="$YAX_ROOT/build-asan"
    opts+=(-DYAX_SANITIZE=ON)
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
yax_install_packages
yax_build "$dir" "${opts[@]}"
export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
export XDG_RUNTIME_DIR="$(mktemp -d)"
chmod 700 "$XDG_RUNTIME_DIR"
ctest --test-dir "$dir" --output-on-failure -j"${YAX_JOBS:-$(nproc)}"
