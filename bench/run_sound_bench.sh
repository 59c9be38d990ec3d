#!/bin/sh
# The Sound Manager's list of 400 sounds against building its texts alone, and Play until the
# first sample reaches the (disk) audio device against the device's own wait for a buffer.
#   bench/run_sound_bench.sh [BUILD_DIR] [ROUNDS]
set -eu
build=${1:-build}
rounds=${2:-21}
work=$(mktemp -d "${TMPDIR:-/tmp}/yaxsoundbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
XDG_RUNTIME_DIR="$work" "$build/bin/editor_sound_bench" "$build/bin/yax.dat" "$rounds"
