#!/bin/bash
# Drives velmcrypt's bash completion as bash does on Tab: COMP_WORDS and COMP_CWORD set,
# the function called, COMPREPLY compared with what the user expects.
set -u
source "$1" || exit 1
failures=0

complete_line() { # the words typed so far; the last one is being completed
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _velmcrypt velmcrypt "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    echo "${COMPREPLY[*]}"
}

expect() { # expected reply, then the words
    local want=$1
    shift
    local got
    got=$(complete_line "$@")
    if [[ $got != "$want" ]]; then
        echo "FAIL: '$*' completes to '$got', not '$want'"
        failures=$((failures + 1))
    fi
}

expect "encrypt" velmcrypt enc
expect "--seal" velmcrypt encrypt --se
expect "--seal" velmcrypt -r encrypt --se
expect "--no-seal-check" velmcrypt decrypt --no
expect "keep" velmcrypt decrypt --on-seal-error ke
expect "decrypt" velmcrypt check --for dec
expect "list" velmcrypt keys li
expect "--version" velmcrypt --vers
expect "check cat" velmcrypt help c

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/Briefe"
touch "$dir/brief.txt"
expect "$dir/brief.txt" velmcrypt encrypt -k A "$dir/Br" "$dir/b"
expect "$dir/Briefe" velmcrypt encrypt -k A "$dir/Br"
expect "$dir/Briefe" velmcrypt --dir "$dir/B"

exit $((failures > 0))
