#!/bin/bash
# Checks the candidates that the bash completion for wirebrief offers.
# Usage: check_completion.sh <completion file>
set -u

completion=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$work" || exit 1
mkdir sub
touch a.asc b.txt c.xlsx d.pdf e.ASC "my board.asc" ./-x.asc sub/x.xlsx sub/y.doc

# shellcheck source=/dev/null
source "$completion" || exit 1
registered=$(complete -p wirebrief 2>&1)
if [[ $registered != "complete -F _wirebrief wirebrief" ]]; then
    echo "FAIL: completion not registered: $registered"
    exit 1
fi

failures=0

# expect "<words, | marks the cursor word>" "<sorted candidates>"
expect() {
    local line=$1 want=$2
    local before=${line%%|*} current=${line#*|}
    # shellcheck disable=SC2206
    COMP_WORDS=($before)
    COMP_WORDS+=("$current")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _wirebrief
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd' ' -)
    if [[ $got != "$want" ]]; then
        echo "FAIL: [$line] offered [$got], expected [$want]"
        failures=$((failures + 1))
    fi
}

all_options="--help --mode --simplified --version -h -m -s -v"
files="a.asc b.txt c.xlsx my board.asc sub"
every_file="-x.asc $files"

# Options, modes and their spellings.
expect "wirebrief |-"             "$all_options"
expect "wirebrief |--"            "--help --mode --simplified --version"
expect "wirebrief |--s"           "--simplified"
expect "wirebrief -m |"           "auto pads pro"
expect "wirebrief --mode |p"      "pads pro"
expect "wirebrief -mode |a"       "auto"
expect "wirebrief --mode = |p"    "pads pro"
expect "wirebrief --mode |="      "auto pads pro"
expect "wirebrief |--mode=pa"     "--mode=pads"
# A mode value is no operand: options go on after it, in either spelling.
expect "wirebrief -m pro |-"      "$all_options"
expect "wirebrief --mode = pads |--" "--help --mode --simplified --version"
expect "wirebrief -s = false |--h" "--help"
# Input files by extension, directories included; case matters as it does to the tool.
expect "wirebrief |"              "$files"
expect "wirebrief -s |"           "$files"
expect "wirebrief |b"             "b.txt"
expect "wirebrief |e"             ""
expect "wirebrief |sub/"          "sub/x.xlsx"
expect "wirebrief -m pads |my"    "my board.asc"
# The first operand and "--" end the options: what follows is a file, even "-x.asc".
expect "wirebrief a.asc |-"       "-x.asc"
expect "wirebrief a.asc |"        "$every_file"
expect "wirebrief -- |-"          "-x.asc"
expect "wirebrief - |-"           "-x.asc"

if ((failures)); then
    echo "$failures completion case(s) failed"
    exit 1
fi
echo "completion: all cases passed"
