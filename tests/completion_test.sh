#!/usr/bin/env bash
# Bash completion for pestroslov-cli, loaded as bash-completion loads it: the scheme names after
# -s/--scheme, the options after a dash (both lists as --help gives them), nothing where a free
# value or the message goes.
# Usage: completion_test.sh COMPLETION-SCRIPT CLI
set -uo pipefail
script=$1
cli=$2

source /usr/share/bash-completion/bash_completion
source "$script"
function=$(complete -p pestroslov-cli | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[[ -n $function ]] || { echo "FAIL: $script registers no completion for pestroslov-cli" >&2; exit 1; }

help=$("$cli" --help)
options=$(grep -E '^ +-' <<<"$help" | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort | xargs)
schemes=$(grep -E -- '--scheme' <<<"$help" | sed -E 's/.*--scheme +[A-Z]+ +//; s/\(default\)//g' |
    tr ',' '\n' | xargs -n1 | sort | xargs)
long_options=$(tr ' ' '\n' <<<"$options" | grep -- '^--' | xargs)
[[ $schemes == *gold* && $options == *--scheme* ]] ||
    { echo "FAIL: cannot read the schemes and options from --help" >&2; exit 1; }

# The words as bash splits them ("=" is a word of its own), the cursor at the end of the last.
complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_LINE=${COMP_LINE// = /=}
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" pestroslov-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | xargs
}

status=0
while IFS='|' read -r words expected; do
    read -ra argv <<<"$words"
    [[ $words == *' ' ]] && argv+=("")
    got=$(complete_words "${argv[@]}")
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$words' offers '$got', expected '$expected'" >&2
        status=1
    fi
done <<EOF_CASES
pestroslov-cli -s |$schemes
pestroslov-cli --scheme |$schemes
pestroslov-cli --scheme p|pink
pestroslov-cli --scheme = g|gold green
pestroslov-cli -s gold hello --sc|--scheme
pestroslov-cli -|$options
pestroslov-cli --|$long_options
pestroslov-cli --seed |
pestroslov-cli --count |bytes utf16
pestroslov-cli --colors |
pestroslov-cli --limit |
pestroslov-cli --open |
pestroslov-cli -- -|
pestroslov-cli -- hello -s |
EOF_CASES

# Every scheme offered is one the program takes (own with its colours).
for s in $schemes; do
    colors=()
    [[ $s == own ]] && colors=(--colors '#f00,#00f')
    "$cli" -s "$s" "${colors[@]}" x >/dev/null || { echo "FAIL: pestroslov-cli refuses scheme '$s'" >&2; status=1; }
done
[[ $status -eq 0 ]] && echo "PASS: schemes ($schemes) and options ($options) complete"
exit $status
