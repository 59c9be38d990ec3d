#!/usr/bin/env bash
# Installs what is missing, builds the editor and what it runs with, makes the demo data and
# starts the editor on it. The demo keeps your edits between runs; --reset makes it afresh.
#   scripts/run-demo.sh [--reset] [files to open...]
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
reset=0
if [[ "${1:-}" == "--reset" ]]; then
    reset=1
    shift
fi
yax_install_packages
dir="$YAX_ROOT/build"
cmake -S "$YAX_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what this script runs: the editor, the tool that makes the demo, yax.dat and the help book.
cmake --build "$dir" -j"${YAX_JOBS:-$(nproc)}" --target yax yaxtool yaxdatfile yaxhelp
bin="$dir/bin"
demo="$dir/demo"
if ((reset)); then
    rm -rf "$demo"
    echo "Fresh demo data in $demo"
fi
[[ -f "$demo/yax.ini" ]] || "$bin/yaxtool" demo "$demo"
echo "Editing the demo data in $demo (scripts/run-demo.sh --reset starts it afresh)"
exec "$bin/yax" --ini "$demo/yax.ini" "$@"
