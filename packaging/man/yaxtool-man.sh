#!/usr/bin/env bash
# Writes the manual page yaxtool(1) from `yaxtool --help`, so that every command the program has
# is in its page: the introduction becomes the description, each usage line and its text one
# entry under COMMANDS (grouped by the first command word), and yaxtool.h2m adds the rest.
#   yaxtool-man.sh YAXTOOL VERSION OUT
set -euo pipefail
yaxtool=$1
version=$2
out=$3
extra="$(dirname "${BASH_SOURCE[0]}")/yaxtool.h2m"
help=$("$yaxtool" --help)

{
    printf '.TH YAXTOOL 1 "" "yaxtool %s" "User Commands"\n' "$version"
    awk -v extra="$extra" '
        # roff-safe text: backslashes and minus signs escaped, no control word at a line start.
        function roff(text) {
            gsub(/\\/, "\\e", text)
            gsub(/-/, "\\-", text)
            sub(/^[.'\'']/, "\\\\\\&&", text)
            return text
        }
        # A usage line: the literal words bold, the places (upper-case words) italic.
        function usage(text,    out, word) {
            out = ""
            while (match(text, /[A-Z][A-Z0-9_]*/)) {
                out = out roff(substr(text, 1, RSTART - 1)) "\\fI" substr(text, RSTART, RLENGTH) "\\fB"
                text = substr(text, RSTART + RLENGTH)
            }
            return "\\fB" out roff(text) "\\fR"
        }
        # The text of [NAME] in the include file (help2man'"'"'s layout), under its heading when
        # one is given.
        function section(name, heading,    line, keep) {
            keep = 0
            while ((getline line < extra) > 0) {
                if (line ~ /^\[/) {
                    keep = (line == "[" name "]")
                    if (keep && heading != "") print ".SH " heading
                    continue
                }
                if (keep) print line
            }
            close(extra)
        }
        NR == 1 {
            sub(/^yaxtool: /, "")
            sub(/\.$/, "")
            print ".SH NAME"
            print "yaxtool \\- " roff($0)
            print ".SH SYNOPSIS"
            print ".B yaxtool"
            print ".I command"
            print ".RI [ arguments ]"
            print ".br"
            print ".B yaxtool"
            print ".I command"
            print ".B \\-\\-help"
            print ".SH DESCRIPTION"
            section("DESCRIPTION", "")
            print ".PP"
            next
        }
        # Usage lines are not hyphenated, so that each option reads whole.
        /^Commands:$/ { print ".SH COMMANDS"; print ".nh"; commands = 1; next }
        !commands { print roff($0); next }
        /^  yaxtool / {
            text = substr($0, 11)
            split(text, words, " ")
            if (words[1] != area) { area = words[1]; print ".SS " roff(area) }
            print ".TP"
            print usage("yaxtool " text)
            next
        }
        /^      / { sub(/^ +/, ""); print roff($0); next }
        /^$/ { next }
        { print ".PP"; print roff($0) }
        END {
            section("FILES", "FILES")
            section("EXAMPLES", "EXAMPLES")
            section("SEE ALSO", "SEE ALSO")
        }
    ' <<<"$help"
} >"$out.tmp"
mv "$out.tmp" "$out"
