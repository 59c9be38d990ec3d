#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack from this build, every file in place, the
# desktop entry, AppStream metadata, file types and manual pages valid by their own checkers,
# and the programs run from a throw-away root (dpkg -x), finding their data under /usr/share/yax.
#   package-test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
# check DESCRIPTION COMMAND...: the command succeeds and prints nothing on stderr.
check() {
    local what=$1
    shift
    local err
    if ! err=$("$@" 2>&1 >"$work/stdout"); then
        fail "$what: $(cat "$work/stdout") $err"
    elif [[ -n $err ]]; then
        fail "$what: $err"
    fi
}

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack -G DEB"
    exit 1
fi
debs=("$work"/package/yax_*.deb)
deb=${debs[0]}
[[ -f $deb ]] || { echo "FAIL: no yax_*.deb made"; exit 1; }
echo "made $(basename "$deb") ($(stat -c %s "$deb") bytes)"

# Every file the package must hold.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' >"$work/contents"
id=$(sed -n 's/^YAX_APPSTREAM_ID:[A-Z]*=//p' "$build/CMakeCache.txt")
expected=(/usr/bin/yax /usr/bin/yaxtool /usr/bin/yaxpatch /usr/share/yax/yax.dat /usr/share/yax/help/yax.html
    /usr/share/applications/yax.desktop /usr/share/icons/hicolor/scalable/apps/yax.svg
    /usr/share/mime/packages/yax.xml "/usr/share/metainfo/$id.metainfo.xml"
    /usr/share/man/man1/yax.1.gz /usr/share/man/man1/yaxtool.1.gz /usr/share/man/man1/yaxpatch.1.gz
    /usr/share/bash-completion/completions/yaxtool /usr/share/doc/yax/copyright
    /usr/share/doc/yax/changelog.Debian.gz)
for picture in "$source"/src/editor/art/icon-*.png; do
    size=${picture##*/icon-}
    size=${size%.png}
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/yax.png")
done
for path in "${expected[@]}"; do
    grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
# Nothing for developers or outside /usr.
grep -vE '^/usr(/|$)|^/$' "$work/contents" | grep . && fail "files outside /usr"
grep -E '\.(a|h|cmake)$' "$work/contents" && fail "build files in the package"

# The control fields: library dependencies from dpkg-shlibdeps, the soundfont recommended.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libqt6widgets6 libfluidsynth3 libsdl2-2.0-0 libpng16-16 libzip4 libsoxr0; do
    [[ $depends == *"$library "* ]] || fail "Depends lacks $library: $depends"
done
[[ $(dpkg-deb -f "$deb" Recommends) == *soundfont* ]] || fail "no soundfont recommended"
[[ $(dpkg-deb -f "$deb" Architecture) == "$(dpkg --print-architecture)" ]] || fail "wrong architecture"

root=$work/root
dpkg -x "$deb" "$root"
share=$root/usr/share

# The desktop entry, the AppStream metadata (with the desktop entry and icons it points to) and
# the file types.
check "desktop-file-validate" desktop-file-validate "$share/applications/yax.desktop"
check "appstreamcli validate" appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
check "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$root"
check "xmllint" xmllint --noout "$share/mime/packages/yax.xml"
mkdir -p "$work/mime/packages"
cp "$share/mime/packages/yax.xml" "$work/mime/packages/"
check "update-mime-database" env XDG_DATA_DIRS="$work" update-mime-database "$work/mime"
for glob in application/x-descent-hog:\*.hog application/x-descent-pig:\*.pig application/x-yax-patch:\*.yax; do
    grep -qF ":$glob" "$work/mime/globs2" || fail "no file type for $glob"
done
grep -qa "DHF" "$work/mime/magic" || fail "HOG archives are not told by their DHF magic"
# The desktop entry opens every type described.
mime_types=$(grep -o 'mime-type type="[^"]*"' "$share/mime/packages/yax.xml" | cut -d'"' -f2)
desktop_types=$(sed -n 's/^MimeType=//p' "$share/applications/yax.desktop" | tr ';' '\n')
for type in $mime_types; do
    grep -qxF "$type" <<<"$desktop_types" || fail "the desktop entry does not open $type"
done

# The manual pages render without a warning; yaxtool(1) holds every command of yaxtool --help.
for page in "$share"/man/man1/*.1.gz; do
    check "man -l $(basename "$page")" env LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page"
done
yaxtool_page=$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -l "$share/man/man1/yaxtool.1.gz" 2>/dev/null | tr -s ' ')
commands=$("$root/usr/bin/yaxtool" --help | sed -n 's/^  \(yaxtool [a-z].*\)$/\1/p')
[[ -n $commands ]] || fail "yaxtool --help lists no commands"
while read -r usage; do
    [[ $yaxtool_page == *"$usage"* ]] || fail "yaxtool(1) lacks: $usage"
done <<<"$commands"

# The programs run from the root and find their data in its /usr/share/yax (no display needed).
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/yax" --version) ||
    fail "yax --version"
[[ $version == "yax 1.0" ]] || fail "yax --version printed: $version"
"$root/usr/bin/yaxtool" --help >/dev/null || fail "yaxtool --help"
[[ $("$root/usr/bin/yaxpatch") == YAXPATCH* ]] || fail "yaxpatch shows no help"
# Exporting an image needs yax.dat's palette: the installed program reads /usr/share/yax/yax.dat.
"$root/usr/bin/yaxtool" demo "$work/demo" >/dev/null || fail "yaxtool demo"
"$root/usr/bin/yaxtool" pig export-image "$work/demo/descent.pig" 0 "$work/image.bmp" ||
    fail "yaxtool does not find /usr/share/yax/yax.dat"
# The installed completion works with the installed program.
bash "$source/tests/packaging/completion-test.sh" "$share/bash-completion/completions/yaxtool" \
    "$root/usr/bin/yaxtool" >/dev/null || fail "the installed bash completion"

((failures == 0)) && echo "package: all checks passed"
exit $((failures > 0))
