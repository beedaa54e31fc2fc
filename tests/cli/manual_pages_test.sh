#!/bin/bash
# The built manual pages render without a warning, through groff and through man, and
# name every option velmcrypt's help names.
set -u
dir=$1 program=$2
failures=0
for page in "$dir"/velmcrypt.1 "$dir"/velmwin.1; do
    warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -K utf8 "$page" 2>&1)
    [[ -z $warnings ]] || { echo "groff warns on $page: $warnings"; failures=$((failures + 1)); }
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [[ -z $warnings ]] || { echo "man warns on $page: $warnings"; failures=$((failures + 1)); }
done
# Help and manual agree: every long option of the help is in the manual, and back.
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$dir/velmcrypt.1" 2>/dev/null)
help=$("$program" --help)
for option in $(grep -o -- '--[a-z][a-z0-9-]*' <<<"$help" | sort -u); do
    grep -q -- "$option" <<<"$text" || { echo "the manual lacks $option"; failures=$((failures + 1)); }
done
for option in $(grep -o -- '--[a-z][a-z0-9-]*' <<<"$text" | sort -u); do
    grep -q -- "$option" <<<"$help" || { echo "the help lacks $option"; failures=$((failures + 1)); }
done
for word in QUADWIN_BOARD RODURADA.KEY RODURADA.LOG SSD Copy-on-Write; do
    grep -q -- "$word" <<<"$text" || { echo "the manual lacks $word"; failures=$((failures + 1)); }
done
exit $((failures > 0))
