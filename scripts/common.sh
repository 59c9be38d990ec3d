# Shared by the run and test scripts: install what is missing, then configure and build.
set -euo pipefail
YAX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

yax_install_packages() {
    local missing=()
    while read -r pkg; do
        [[ -z "$pkg" || "$pkg" == \#* ]] && continue
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done < "$YAX_ROOT/scripts/packages.txt"
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [[ $(id -u) -ne 0 ]] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

# yax_build BUILD_DIR [cmake options...]
yax_build() {
    local dir="$1"
    shift
    cmake -S "$YAX_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j"${YAX_JOBS:-$(nproc)}"
}
