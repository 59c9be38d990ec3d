#!/usr/bin/env bash
# The bash completion of yaxtool, run as bash runs it on Tab: every command and subcommand of
# `yaxtool --help` is offered, and file places offer the files of their kind.
#   completion-test.sh COMPLETION_SCRIPT YAXTOOL
set -uo pipefail
script=$1
yaxtool=$2
source /usr/share/bash-completion/bash_completion
source "$script"
failures=0

# Completes a command line that ends at the cursor ("yaxtool hog " completes an empty word);
# the offers, sorted, are in $offers.
complete_line() {
    local line="$1"
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_WORDS[0]=$yaxtool
    COMP_LINE="$yaxtool ${line#* }"
    COMP_POINT=${#COMP_LINE}
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _yaxtool yaxtool "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    offers=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    offers=${offers% }
}
# expect_offers LINE OFFERS...: exactly these.
expect_offers() {
    local line=$1
    shift
    complete_line "$line"
    local want
    want=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
    want=${want% }
    if [[ $offers != "$want" ]]; then
        echo "FAIL: '$line' offers '$offers', expected '$want'"
        failures=$((failures + 1))
    fi
}
# expect_among LINE WORDS...: each of these among the offers.
expect_among() {
    local line=$1 word
    shift
    complete_line "$line"
    for word in "$@"; do
        if [[ " $offers " != *" $word "* ]]; then
            echo "FAIL: '$line' does not offer '$word' (offers: $offers)"
            failures=$((failures + 1))
        fi
    done
}

expect_among "yaxtool " hog pig patch music mission dat demo --help
expect_offers "yaxtool hog " list extract create add delete --help
expect_offers "yaxtool h" hog
# Every command and subcommand the program lists, whatever they are today.
usage=$("$yaxtool" --help | sed -n 's/^  yaxtool \([a-z].*\)$/\1/p')
[[ -n $usage ]] || { echo "FAIL: no usage lines in yaxtool --help"; failures=$((failures + 1)); }
while read -r area command _; do
    expect_among "yaxtool " "$area"
    [[ $command =~ ^[a-z] ]] && expect_among "yaxtool $area " "$command"
done <<<"$usage"

# Files by the kind of each place, in a folder of one file of each kind (names in either case).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir folder
touch game.pig DESCENT.PIG mod.yax level.hog song.hmp song.mid pic.bmp pic.png hit.wav notes.txt table.dat
"$yaxtool" hog create level.hog notes.txt song.mid >/dev/null
expect_offers "yaxtool pig export-image " DESCENT.PIG game.pig mod.yax folder
expect_offers "yaxtool pig export-image game.pig 0 " pic.bmp pic.png folder
expect_offers "yaxtool pig export-image game.pig " # INDEX
expect_offers "yaxtool hog list " level.hog folder
expect_offers "yaxtool music to-midi " song.hmp folder
expect_offers "yaxtool music to-midi song.hmp " song.mid folder
expect_offers "yaxtool pig replace-sound game.pig 3 " hit.wav folder
expect_offers "yaxtool dat show " table.dat folder
expect_offers "yaxtool demo " folder
expect_offers "yaxtool pig export game.pig folder --format " bmp png
expect_offers "yaxtool pig export game.pig --format png " folder
expect_among "yaxtool pig replace-image game.pig 0 pic.png --" --size --offset --dither --help
expect_among "yaxtool pig replace-image game.pig 0 pic.png -" -o
expect_among "yaxtool pig replace-image game.pig 0 pic.png -o " game.pig notes.txt folder
expect_among "yaxtool hog create out.hog " notes.txt song.mid level.hog
expect_among "yaxtool hog create out.hog notes.txt " song.mid # FILE... repeats
# Entry names of the HOG named before.
expect_offers "yaxtool hog extract level.hog folder " notes.txt song.mid
expect_offers "yaxtool hog delete level.hog s" song.mid
expect_offers "yaxtool nosuch " 

((failures == 0)) && echo "completion: all offers as expected"
exit $((failures > 0))
