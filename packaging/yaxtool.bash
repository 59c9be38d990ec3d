# bash completion for yaxtool.
# The commands, subcommands and options are read from `yaxtool --help` of the program being
# completed, so a command the program gains completes without a change here. Each usage line
# there ("  yaxtool pig export PIG DIR [--format bmp|png]") names what goes in each place; the
# table in _yaxtool_argument turns those names into file completions by extension.

# Completes one argument from the name of its place in a usage line. The rest of the words of
# the command line come after it (for NAME, the HOG whose entry names are offered).
_yaxtool_argument() {
    local place=$1 program=$2 hog=${3-}
    case $place in
        # Option values given as a list of words: "bmp|png".
        *[a-z]\|[a-z]*)
            [[ $place == *[A-Z.]* ]] || {
                COMPREPLY=($(compgen -W "${place//|/ }" -- "$cur"))
                return
            }
            ;;
    esac
    case $place in
        HOG) _filedir hog ;;
        PIG) _filedir 'pig|yax' ;;  # a main PIG file or a patch file
        DAT) _filedir dat ;;
        DIR) _filedir -d ;;
        NAME)
            # The entries of the HOG named before, as `yaxtool hog list` prints them.
            [[ -n $hog && -f $hog ]] &&
                COMPREPLY=($(compgen -W "$("$program" hog list "$hog" 2>/dev/null | cut -f1)" -- "$cur"))
            ;;
        INDEX | PERCENT | N | WxH | X,Y) ;;  # numbers: nothing to offer
        *.*)
            # "OUT.bmp|OUT.png", "IN.wav": files with these endings.
            local endings="" alternative alternatives
            IFS='|' read -ra alternatives <<<"$place"
            for alternative in "${alternatives[@]}"; do endings+=${endings:+|}${alternative##*.}; done
            _filedir "$endings"
            ;;
        *) _filedir ;;  # FILE, IN, OUT, TABLE and any other file
    esac
}

_yaxtool() {
    local cur prev words cword
    _init_completion || return
    local program=${words[0]}
    [[ $program == "~/"* ]] && program=$HOME/${program#"~/"}
    local usage
    usage=$("$program" --help 2>/dev/null | sed -n 's/^  yaxtool \([a-z][^ ]*\( .*\)\?\)$/\1/p')

    # A usage line is its command words ("hog list", "demo") and then its places. Find the line
    # whose command words were typed, or offer the next command word of those that fit so far.
    local line="" length=0 next="" usage_line
    while read -r usage_line; do
        local -a usage_words
        read -ra usage_words <<<"$usage_line"
        local k=0
        while [[ ${usage_words[k]-} =~ ^[a-z][a-z0-9-]*$ ]]; do ((k++)); done
        local j=1 fits=1
        for ((j = 1; j < cword && j <= k; j++)); do
            [[ ${words[j]} == "${usage_words[j - 1]}" ]] || fits=0
        done
        ((fits)) || continue
        if ((k < cword)); then
            line=$usage_line
            length=$k
            break
        fi
        next+=" ${usage_words[cword - 1]}"
    done <<<"$usage"
    if [[ -z $line ]]; then
        [[ -n $next ]] && COMPREPLY=($(compgen -W "$(printf '%s\n' $next | sort -u) --help" -- "$cur"))
        return
    fi

    # The places of the usage line: positional ones in order (the last may repeat: "FILE...",
    # "[NAME...]"), and the options with the place of their value ("" for a switch).
    local -a places=()
    local -A options=()
    local repeats=0 option="" token tokens
    read -ra tokens <<<"$line"
    for token in "${tokens[@]:length}"; do
        if [[ -n $option ]]; then
            token=${token%...}
            options[$option]=${token%]}
            option=""
        elif [[ $token == \[-* ]]; then
            token=${token#[}
            if [[ $token == *] || $token == *]... ]]; then
                options[${token%%]*}]=""
            else
                option=$token
            fi
        else
            [[ $token == *... || $token == *...] ]] && repeats=1
            token=${token#[}
            token=${token%]}
            places+=("${token%...}")
        fi
    done
    options[--help]=""

    # Which place the word under the cursor fills.
    local i n=0 positional=()
    for ((i = length + 1; i < cword; i++)); do
        if [[ -v options[${words[i]}] ]]; then
            [[ -n ${options[${words[i]}]} ]] && ((i++))
        else
            positional+=("${words[i]}")
            ((n++))
        fi
    done
    if [[ -v options[$prev] && -n ${options[$prev]} ]] && ((cword > length + 1)); then
        _yaxtool_argument "${options[$prev]}" "$program" "${positional[0]-}"
        return
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "${!options[*]}" -- "$cur"))
        return
    fi
    ((n >= ${#places[@]} && repeats)) && n=$((${#places[@]} - 1))
    ((n < ${#places[@]})) && _yaxtool_argument "${places[n]}" "$program" "${positional[0]-}"
}
complete -F _yaxtool yaxtool
