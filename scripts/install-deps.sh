#!/bin/sh
# Installs the Debian packages that building, testing and benchmarking wirebrief need.
# Idempotent: only packages that are missing are installed. Needs root (or sudo) when
# something is missing.
set -eu

packages="
g++ clang cmake ninja-build make pkg-config python3
libgtest-dev libre2-dev libzip-dev libexpat1-dev libutf8proc-dev libyaml-dev
libclang-rt-dev python3-yaml python3-openpyxl zip unzip hyperfine time
dpkg-dev file groff-base man-db
python3-ruamel.yaml node-js-yaml libyaml-cpp-dev python3-jsonschema
g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64
"

sudo=""
if [ "$(id -u)" != 0 ]; then
    sudo="sudo"
fi

# The source packages that scripts/build-deps.sh builds for Windows and for the static Linux
# binary come from the same archive as the binary packages: a deb-src entry beside each deb one.
sources_dir=/etc/apt/sources.list.d
deb_src_list=$sources_dir/wirebrief-deb-src.sources
if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list $sources_dir; then
    for list in "$sources_dir"/*.sources; do
        [ -f "$list" ] || continue
        sed -n 's/^Types:.*\bdeb\b.*/Types: deb-src/; p' "$list"
        echo
    done | $sudo tee "$deb_src_list.new" >/dev/null
    $sudo mv "$deb_src_list.new" "$deb_src_list"
    echo "Added deb-src entries: $deb_src_list"
    $sudo apt-get update
fi

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

echo "Installing:$missing"
export DEBIAN_FRONTEND=noninteractive
# shellcheck disable=SC2086
if ! $sudo apt-get install -y --no-install-recommends $missing; then
    $sudo apt-get update
    # shellcheck disable=SC2086
    $sudo apt-get install -y --no-install-recommends $missing
fi
