#!/usr/bin/env bash
# pestroslov-cli(1) and --help must not drift apart. Every option of --help is an item under
# OPTIONS in the page, with the same names as its tag and --help's text (spacing aside) opening
# the item's text; the page lists no option --help lacks. Both pages render without a warning.
# Usage: cli_manual_test.sh CLI CLI-PAGE [OTHER-PAGE...]
set -euo pipefail
cli=$1
page=$2
export LC_ALL=C.UTF-8

status=0
for p in "${@:2}"; do
    warnings=$(MANWIDTH=80 man --warnings=w -l "$p" 2>&1 >/dev/null)
    if [[ -n $warnings ]]; then
        echo "FAIL: $p renders with warnings:" >&2
        echo "$warnings" >&2
        status=1
    fi
done

# One "names<TAB>text" line per option; spacing and typographic dashes and quotes evened out.
normalize() {
    sed -e 's/[‐−]/-/g' -e "s/[‘’]/'/g" -e 's/  */ /g' -e 's/^ //' -e 's/ \t/\t/' -e 's/\t /\t/' \
        -e 's/ $//'
}
# --help: "  -s, --scheme NAME   text", a deeper-indented line without a dash going on with it.
help_items=$("$cli" --help | awk '
    function flush() { if (item != "") print item; item = "" }
    /^ +-/ {
        flush(); sub(/^ +/, "")
        if (match($0, /   */)) item = substr($0, 1, RSTART - 1) "\t" substr($0, RSTART + RLENGTH)
        else item = $0 "\t"
        next
    }
    /^ +[^ ]/ && item != "" { sub(/^ +/, ""); item = item " " $0; next }
    { flush() }
    END { flush() }' | normalize | sort)
# The page, one paragraph a line: a tag at the section's indent, its text indented deeper.
page_items=$(MANWIDTH=2000 man -l "$page" 2>/dev/null | awk '
    function flush() { if (item != "") print item; item = "" }
    /^[^ ]/ { flush(); inside = ($0 == "OPTIONS"); next }
    !inside || /^ *$/ { next }
    /^       -/ {
        flush(); sub(/^ +/, "")
        if (match($0, /   */)) item = substr($0, 1, RSTART - 1) "\t" substr($0, RSTART + RLENGTH)
        else item = $0 "\t"
        next
    }
    /^        +[^ ]/ && item != "" {
        sub(/^ +/, ""); item = item (item ~ /\t$/ ? "" : " ") $0; next
    }
    { flush() }
    END { flush() }' | normalize | sort)

[[ -n $help_items ]] || { echo "FAIL: no option lines in $cli --help" >&2; exit 1; }
[[ -n $page_items ]] || { echo "FAIL: no OPTIONS items in $page" >&2; exit 1; }

while IFS=$'\t' read -r names text; do
    entry=$(awk -F '\t' -v n="$names" '$1 == n { print $2 }' <<<"$page_items")
    if [[ -z $entry ]]; then
        echo "FAIL: --help has '$names', the page's OPTIONS do not" >&2
        status=1
    elif [[ $entry != "$text"* ]]; then
        echo "FAIL: '$names' differs" >&2
        echo "  --help: $text" >&2
        echo "  page:   $entry" >&2
        status=1
    fi
done <<<"$help_items"
while IFS=$'\t' read -r names _; do
    grep -qF -- "$names"$'\t' <<<"$help_items" ||
        { echo "FAIL: the page has '$names', --help does not" >&2; status=1; }
done <<<"$page_items"

[[ $status -eq 0 ]] && echo "PASS: $(wc -l <<<"$help_items") options agree; the pages render cleanly"
exit $status
