#!/bin/bash
# Builds the Debian package from a configured and built tree, unpacks it into a scratch root,
# checks its control fields, contents, man page and completion, and runs the installed binary
# against the one in the build tree.
#
# Usage: check_package.sh --build-dir DIR --version X.Y --binary BUILT_BINARY --board BOARD.asc
set -u

here=$(cd "$(dirname "$0")" && pwd)
build_dir="" version="" built_binary="" board=""
while (($#)); do
    case $1 in
        --build-dir) build_dir=$2; shift 2 ;;
        --version) version=$2; shift 2 ;;
        --binary) built_binary=$2; shift 2 ;;
        --board) board=$2; shift 2 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
if [[ -z $build_dir || -z $version || -z $built_binary || -z $board ]]; then
    echo "usage: $0 --build-dir DIR --version X.Y --binary BUILT_BINARY --board BOARD.asc" >&2
    exit 2
fi
build_dir=$(realpath "$build_dir") built_binary=$(realpath "$built_binary") board=$(realpath "$board")

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
need() {
    command -v "$1" >/dev/null || { echo "FAIL: $1 not found (install it with scripts/install-deps.sh)"; exit 1; }
}
for tool in cpack dpkg dpkg-deb dpkg-shlibdeps file ldd readelf groff gzip bash; do need "$tool"; done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Build the package into the scratch directory, leaving the build tree's own packages alone.
if ! cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    echo "FAIL: cpack -G DEB"
    exit 1
fi
shopt -s nullglob
debs=("$work"/pkg/*.deb)
shopt -u nullglob
if ((${#debs[@]} != 1)); then
    cat "$work/cpack.log"
    echo "FAIL: expected one .deb, found ${#debs[@]}"
    exit 1
fi
deb=${debs[0]}
arch=$(dpkg --print-architecture)
echo "package: $(basename "$deb")"
[[ $(basename "$deb") == "wirebrief_${version}_${arch}.deb" ]] ||
    fail "file name $(basename "$deb"), expected wirebrief_${version}_${arch}.deb"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == wirebrief ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version), expected $version"
[[ $(field Architecture) == "$arch" ]] || fail "Architecture: $(field Architecture), expected $arch"
[[ -n $(field Maintainer) ]] || fail "no Maintainer"
[[ -n $(field Description) ]] || fail "no Description"
depends=$(field Depends)
echo "Depends: $depends"
# The package names of the Depends field, without versions or alternatives' separators.
# That every library the binary links is among them is checked on the unpacked binary below.
depend_names=" $(sed -E 's/\([^)]*\)//g; s/[,|]/ /g' <<<"$depends" | tr -s ' ') "

# Contents: exactly the installed files, below /usr, owned by root.
dpkg-deb -c "$deb" >"$work/contents"
for entry in \
    "-rwxr-xr-x ./usr/bin/wirebrief" \
    "-rwxr-xr-x ./usr/bin/wirebrief-diff" \
    "-rw-r--r-- ./usr/share/man/man1/wirebrief-diff.1.gz" \
    "-rw-r--r-- ./usr/share/bash-completion/completions/wirebrief-diff" \
    "-rw-r--r-- ./usr/share/wirebrief/wirebrief-changes.schema.json" \
    "-rw-r--r-- ./usr/share/man/man1/wirebrief.1.gz" \
    "-rw-r--r-- ./usr/share/bash-completion/completions/wirebrief" \
    "-rw-r--r-- ./usr/share/wirebrief/wirebrief-document.schema.json" \
    "-rw-r--r-- ./usr/share/doc/wirebrief/examples/motor-driver.asc" \
    "-rw-r--r-- ./usr/share/doc/wirebrief/examples/sensor-hub.xlsx" \
    "-rw-r--r-- ./usr/share/doc/wirebrief/examples/sensor-hub.txt"; do
    mode=${entry%% *} path=${entry#* }
    awk -v m="$mode" -v p="$path" '$1 == m && $NF == p { found = 1 } END { exit !found }' \
        "$work/contents" || fail "no $path with mode $mode in the package"
done
awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$work/contents" >"$work/owners" ||
    fail "entries not owned by root: $(cat "$work/owners")"
awk '$NF !~ /^\.\/(usr\/?)?/ || $NF ~ /^\.\/usr\/local/ || $NF ~ /outputs/ { print; bad = 1 } END { exit bad }' \
    "$work/contents" >"$work/stray" || fail "unexpected entries: $(cat "$work/stray")"

# Unpack into a scratch root.
root=$work/root
dpkg -x "$deb" "$root" || { echo "FAIL: dpkg -x"; exit 1; }
installed=$root/usr/bin/wirebrief

# Every shared library the installed binary needs directly (its NEEDED entries; the libraries
# those pull in are their own packages' dependencies) comes from a package that Depends names.
file -L "$installed" | grep -q 'stripped' && ! file -L "$installed" | grep -q 'not stripped' ||
    fail "the installed binary is not stripped"
ldd "$installed" >"$work/ldd" 2>&1 || fail "ldd: $(cat "$work/ldd")"
needed=" $(readelf -d "$installed" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ') "
# The regular-expression library is the tests' reference only: the program never needs it.
[[ $needed != *" libre2."* ]] || fail "the installed binary needs libre2:$needed"
[[ $depends != *libre2* ]] || fail "Depends names libre2: $depends"
# One dpkg -S for all of them; a library may be registered under /lib or /usr/lib.
libraries=()
while read -r soname arrow path _; do
    [[ $arrow == "=>" && $path == /* && $needed == *" $soname "* ]] && libraries+=("$soname $path")
done <"$work/ldd"
((${#libraries[@]})) || fail "ldd lists no shared library"
candidates=()
for library in "${libraries[@]}"; do
    path=${library#* }
    candidates+=("$path" "/usr$path" "${path#/usr}" "$(readlink -f "$path")")
done
dpkg -S "${candidates[@]}" >"$work/owners" 2>/dev/null
for library in "${libraries[@]}"; do
    soname=${library%% *} path=${library#* }
    owner=$(awk -v n="$soname" -F': ' '{ m = split($2, p, "/") } p[m] == n { sub(/:.*/, "", $1); print $1; exit }' \
        "$work/owners")
    if [[ -z $owner ]]; then
        fail "$soname ($path) belongs to no Debian package"
    elif [[ $depend_names != *" $owner "* ]]; then
        fail "$soname comes from $owner, which Depends does not name"
    fi
done

# The installed binary runs: version line, then the same board converted by it and by the
# build tree's binary gives the same output, status and document.
got=$("$installed" --version 2>&1)
[[ $got == "wirebrief (v$version)" ]] || fail "--version printed [$got], expected [wirebrief (v$version)]"
"$installed" --help >"$work/usage" 2>&1 || fail "--help exited $?"
project=$(basename "$board" .asc)
for args in "" "-s"; do
    variant=show
    [[ $args == -s ]] && variant=hide
    for who in installed built; do
        dir=$work/run-$who$args
        mkdir -p "$dir"
        binary=$installed
        [[ $who == built ]] && binary=$built_binary
        # shellcheck disable=SC2086
        (cd "$dir" && "$binary" $args "$board" >stdout 2>stderr; echo $? >status)
    done
    a=$work/run-installed$args b=$work/run-built$args
    document=outputs/$variant-wirebrief-$project.yaml
    [[ $(cat "$a/status") == 0 ]] || fail "[$args board] exited $(cat "$a/status"): $(cat "$a/stderr")"
    grep -qx "Generated: $document" "$a/stdout" || fail "[$args board] printed no Generated: $document"
    [[ -s $a/$document ]] && head -n1 "$a/$document" | grep -q '^components:' ||
        fail "[$args board] wrote no document $document"
    for f in stdout stderr status "$document"; do
        cmp -s "$a/$f" "$b/$f" || fail "[$args board] $f differs between the installed and the built binary"
    done
done

# wirebrief-diff as installed: its version, and the document against itself is no change.
got=$("$root/usr/bin/wirebrief-diff" --version 2>&1)
[[ $got == "wirebrief-diff (v$version)" ]] || fail "wirebrief-diff --version printed [$got]"
document=$work/run-installed/outputs/show-wirebrief-$project.yaml
"$root/usr/bin/wirebrief-diff" -q "$document" "$document" || fail "wirebrief-diff of a document against itself exited $?"
gzip -dc "$root/usr/share/man/man1/wirebrief-diff.1.gz" >"$work/wirebrief-diff.1" || fail "wirebrief-diff man page"
warnings=$(groff -man -Tutf8 -ww -z "$work/wirebrief-diff.1" 2>&1)
[[ -z $warnings ]] || fail "groff warnings on wirebrief-diff(1): $warnings"
bash -n "$root/usr/share/bash-completion/completions/wirebrief-diff" || fail "wirebrief-diff completion"

# The document schema: JSON, and the installed binary's document holds to it.
schema=$root/usr/share/wirebrief/wirebrief-document.schema.json
/usr/bin/python3 - "$schema" "$work/run-installed/outputs/show-wirebrief-$project.yaml" <<'PY' || fail "the document schema"
import json, sys
import jsonschema, yaml
with open(sys.argv[1], encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)
with open(sys.argv[2], "rb") as f:
    jsonschema.Draft202012Validator(schema).validate(yaml.safe_load(f))
PY

# Man page: compressed, filled in, renders without warnings, and documents every option
# that the usage text lists.
man_page=$root/usr/share/man/man1/wirebrief.1.gz
gzip -t "$man_page" || fail "man page is not gzip"
gzip -dc "$man_page" >"$work/wirebrief.1"
grep -q "^\.TH WIREBRIEF 1 \"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\" \"wirebrief $version\"" "$work/wirebrief.1" ||
    fail "man page title line: $(grep '^\.TH' "$work/wirebrief.1")"
grep -n '@[A-Z_]*@' "$work/wirebrief.1" >"$work/unfilled" && fail "unfilled placeholders: $(cat "$work/unfilled")"
warnings=$(groff -man -Tutf8 -ww -z "$work/wirebrief.1" 2>&1)
[[ -z $warnings ]] || fail "groff warnings: $warnings"
options=$(grep -oE '^  -[a-z]/--[a-z]+' "$work/usage" | tr '/' ' ')
[[ -n $options ]] || fail "no options found in the usage text"
for option in $options; do
    grep -qF -- "$(sed 's/-/\\-/g' <<<"$option")" "$work/wirebrief.1" || fail "man page does not document $option"
done

# Completion, as installed.
"$here/check_completion.sh" "$root/usr/share/bash-completion/completions/wirebrief" || fail "completion"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package: all checks passed"
