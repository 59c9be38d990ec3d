#!/bin/sh
# Playing songs: Play to the first frames at the device, and rendering speed, with the small
# General MIDI soundfont (package timgm6mb-soundfont).
#   bench/run_music_bench.sh [BUILD_DIR] [ROUNDS]
set -eu
build=${1:-build}
rounds=${2:-11}
work=$(mktemp -d "${TMPDIR:-/tmp}/yaxmusicbench.XXXXXX")
trap 'rm -rf "$work"' EXIT
XDG_RUNTIME_DIR="$work" "$build/bin/editor_music_bench" /usr/share/sounds/sf2/TimGM6mb.sf2 "$rounds"
