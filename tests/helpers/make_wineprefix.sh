#!/bin/sh
# Makes the Wine prefix the Windows test suites run in, once per build folder: a fresh one
# takes 15 s. Drive Q: leads to a folder that does not exist, as a drive with no disk would.
#   make_wineprefix.sh PREFIX
set -eu
PREFIX="$1"
[ -f "$PREFIX/.palmora-ready" ] && exit 0
rm -rf "$PREFIX"
export WINEPREFIX="$PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
wineboot -i >/dev/null 2>&1
wineserver -w
# Made just now: without this, the first program started would update it again (10-15 s).
echo disable >"$PREFIX/.update-timestamp"
ln -sfn "$PREFIX/no-such-folder" "$PREFIX/dosdevices/q:"
touch "$PREFIX/.palmora-ready"
echo "Wine prefix ready: $PREFIX"
