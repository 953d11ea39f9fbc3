#!/bin/sh
# Runs a command (the tests of the Windows build) with Wine set up for it: a Wine prefix of its
# own (the first argument, created on first use), Wine's debug messages off, and one persistent
# wineserver with Wine's services started ahead, so that each Windows program starts in a fraction
# of a second and no service holds the pipes of a test's run. The wineserver stops when the
# command ends.
#
#   scripts/with-wine.sh PREFIX-DIR COMMAND [ARGUMENTS...]
set -eu
prefix=${1:?usage: with-wine.sh PREFIX-DIR COMMAND...}
shift
mkdir -p "$prefix"
WINEPREFIX=$(cd "$prefix" && pwd)
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
wine wineboot --init </dev/null >/dev/null 2>&1
"$@"
