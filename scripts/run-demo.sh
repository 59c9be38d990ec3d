#!/usr/bin/env bash
# Installs what is missing, builds, makes the demo data and starts the editor on it.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
yax_install_packages
yax_build "$YAX_ROOT/build"
bin="$YAX_ROOT/build/bin"
demo="$YAX_ROOT/build/demo"
if [[ ! -x "$bin/yax" || ! -x "$bin/yaxtool" ]]; then
    echo "The editor is not built yet; the core library and its tests are (scripts/test.sh)."
    exit 0
fi
[[ -f "$demo/yax.ini" ]] || "$bin/yaxtool" demo "$demo"
exec "$bin/yax" --ini "$demo/yax.ini" "$@"
