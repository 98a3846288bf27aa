#!/usr/bin/env bash
# The completions for pestroslov-cli against what its --help says. Bash's and fish's are loaded
# by their shells and asked, as a user's Tab asks: the scheme names after -s/--scheme, the
# options after a dash, nothing where a free value or the message goes. Zsh's is checked for
# syntax, for its #compdef line and for naming every option and scheme.
# Usage: completion_test.sh CLI BASH-SCRIPT ZSH-SCRIPT FISH-SCRIPT
set -uo pipefail
cli=$1
script=$2
zsh_script=$3
fish_script=$4

source /usr/share/bash-completion/bash_completion
source "$script"
function=$(complete -p pestroslov-cli | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
[[ -n $function ]] || { echo "FAIL: $script registers no completion for pestroslov-cli" >&2; exit 1; }

help=$("$cli" --help)
options=$(grep -E '^ +-' <<<"$help" | grep -oE '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort | xargs)
schemes=$(grep -E -- '--scheme' <<<"$help" | sed -E 's/.*--scheme +[A-Z]+ +//; s/\(default\)//g' |
    tr ',' '\n' | xargs -n1 | sort | xargs)
# The formats' list runs over the lines after -f, --format, up to the next option.
formats=$(awk '/--format/ { on = 1; sub(/.*--format +[A-Z]+ +/, ""); print; next }
    on && /^ +-/ { on = 0 } on { print }' <<<"$help" | sed -E 's/.*://; s/\(default\)//g' |
    tr ',' '\n' | xargs -n1 | sort | xargs)
long_options=$(tr ' ' '\n' <<<"$options" | grep -- '^--' | xargs)
[[ $schemes == *gold* && $options == *--scheme* && $formats == *bbcode* ]] ||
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

# The cases both bash and fish answer alike: the words typed, then what is offered.
shared_cases="pestroslov-cli -s |$schemes
pestroslov-cli --scheme |$schemes
pestroslov-cli --scheme p|pink
pestroslov-cli -f |$formats
pestroslov-cli --format |$formats
pestroslov-cli --format an|ansi ansi256
pestroslov-cli --element |
pestroslov-cli -s gold hello --sc|--scheme
pestroslov-cli -|$options
pestroslov-cli --|$long_options
pestroslov-cli --seed |
pestroslov-cli --count |bytes utf16
pestroslov-cli --colors |
pestroslov-cli --limit |
pestroslov-cli --open |
pestroslov-cli -- -|
pestroslov-cli -- hello -s |"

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
$shared_cases
pestroslov-cli --scheme = g|gold green
EOF_CASES

# Fish: the same cases, asked through `complete -C`, in a home of its own so that no user's
# configuration takes part. Fish offers "--scheme=gold" after "--scheme=g", as it completes.
fish_home=$(mktemp -d)
trap 'rm -rf "$fish_home"' EXIT
fish_complete() {
    HOME=$fish_home XDG_CONFIG_HOME=$fish_home/config XDG_DATA_HOME=$fish_home/data \
        fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$fish_script" "$1" |
        cut -f1 | sort | xargs
}
if ! fish --no-execute "$fish_script"; then
    echo "FAIL: $fish_script is not valid fish" >&2
    status=1
fi
fish_prefixed() { tr ' ' '\n' <<<"$2" | grep -E "^$3" | sed "s/^/$1/" | sort | xargs; }
while IFS='|' read -r words expected; do
    got=$(fish_complete "$words")
    if [[ $got != "$expected" ]]; then
        echo "FAIL: fish: '$words' offers '$got', expected '$expected'" >&2
        status=1
    fi
done <<EOF_CASES
$shared_cases
pestroslov-cli --scheme=g|$(fish_prefixed --scheme= "$schemes" g)
pestroslov-cli -z -s|$(fish_prefixed -s "$schemes" .)
pestroslov-cli hello |
EOF_CASES

# Zsh: its completion system loads the file by the #compdef line; every option and scheme of
# --help is offered by name.
if ! zsh -n "$zsh_script"; then
    echo "FAIL: $zsh_script is not valid zsh" >&2
    status=1
fi
[[ $(head -n 1 "$zsh_script") == '#compdef pestroslov-cli' && ${zsh_script##*/} == _pestroslov-cli ]] ||
    { echo "FAIL: $zsh_script is not a completion zsh would load for pestroslov-cli" >&2; status=1; }
for word in $options; do
    grep -qE -- "(^|[^a-z-])$word([^a-z-]|$)" "$zsh_script" ||
        { echo "FAIL: zsh: option $word is not offered" >&2; status=1; }
done
zsh_schemes=$(sed -n 's/.*:scheme:(\([^)]*\)).*/\1/p' "$zsh_script" | xargs -n1 | sort | xargs)
[[ $zsh_schemes == "$schemes" ]] ||
    { echo "FAIL: zsh offers the schemes '$zsh_schemes', expected '$schemes'" >&2; status=1; }

zsh_formats=$(sed -n 's/.*:format:(\([^)]*\)).*/\1/p' "$zsh_script" | xargs -n1 | sort | xargs)
[[ $zsh_formats == "$formats" ]] ||
    { echo "FAIL: zsh offers the formats '$zsh_formats', expected '$formats'" >&2; status=1; }

# Every format offered is one the program takes (the template with its element).
for f in $formats; do
    element=()
    [[ $f == template ]] && element=(--element '<{c}>')
    "$cli" -f "$f" "${element[@]}" x >/dev/null || { echo "FAIL: pestroslov-cli refuses format '$f'" >&2; status=1; }
done

# Every scheme offered is one the program takes (own with its colours).
for s in $schemes; do
    colors=()
    [[ $s == own ]] && colors=(--colors '#f00,#00f')
    "$cli" -s "$s" "${colors[@]}" x >/dev/null || { echo "FAIL: pestroslov-cli refuses scheme '$s'" >&2; status=1; }
done
[[ $status -eq 0 ]] && echo "PASS: schemes ($schemes), formats ($formats) and options ($options) complete in bash, fish and zsh"
exit $status
