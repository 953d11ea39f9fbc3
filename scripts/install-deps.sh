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
"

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
sudo=""
if [ "$(id -u)" != 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# shellcheck disable=SC2086
if ! $sudo apt-get install -y --no-install-recommends $missing; then
    $sudo apt-get update
    # shellcheck disable=SC2086
    $sudo apt-get install -y --no-install-recommends $missing
fi
