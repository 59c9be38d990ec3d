#!/usr/bin/env bash
# Takes the AppStream screenshots (packaging/screenshots/*.png) from the built editor on the demo
# data: on a virtual screen (Xvfb) with a window manager (openbox), driven from the keyboard by
# xdotool, captured by ImageMagick and kept small as 256-colour PNGs. Run it after a build when
# the windows change; the pictures are kept in the repository.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
bin="$YAX_ROOT/build/bin"
out="$YAX_ROOT/packaging/screenshots"
[[ -x $bin/yax ]] || { echo "Build first (scripts/test.sh or scripts/run-demo.sh)"; exit 1; }
# A short folder name: the windows show the files' paths.
work=$(mktemp -d /tmp/games.XXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

"$bin/yaxtool" demo "$work/descent" >/dev/null
# 16:9, as software centres show screenshots. -displayfd picks a free display.
Xvfb -displayfd 3 -screen 0 1024x576x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
while [[ ! -s $work/display ]]; do sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export SDL_AUDIODRIVER=dummy
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

"$bin/yax" --ini "$work/descent/yax.ini" "$work/descent/demo.hog" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    window=$(xdotool search --onlyvisible --name '^YAX' 2>/dev/null | head -1) && [[ -n $window ]] && break
    sleep 0.2
done
[[ -n $window ]] || { echo "The editor's window did not appear"; exit 1; }
sleep 1
xdotool windowactivate --sync "$window" windowmove "$window" 0 0 windowsize "$window" 1024 576
sleep 1

# shot NAME KEYS...: opens a window with the keys, takes the whole screen, closes it again.
shot() {
    local name=$1
    shift
    xdotool key --delay 150 "$@"
    sleep 1.5
    /usr/bin/import -window root "$work/$name.png"
    /usr/bin/convert "$work/$name.png" -strip -colors 256 "PNG8:$out/$name.png"
    xdotool key Escape
    sleep 0.5
}
mkdir -p "$out"
shot images alt+r i alt+a
shot hog alt+r o
shot sounds alt+r s
ls -l "$out"
