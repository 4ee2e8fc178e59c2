#!/bin/sh
# Where no data folder can be made, the program ends at once, quietly, with exit code 0,
# and makes nothing.
set -u
PALMORA="$1"
TMP="$(mktemp -d)"
OUT="$(mktemp)"
trap 'rm -rf "$TMP" "$OUT"' EXIT

: >"$TMP/blocker"
XDG_DATA_HOME="$TMP/blocker/share" timeout 20 "$PALMORA" >"$OUT" 2>&1
STATUS=$?
if [ "$STATUS" -ne 0 ]; then
    echo "expected exit code 0, got $STATUS (124 means it kept running: a window opened)"
    exit 1
fi
if [ -s "$OUT" ]; then
    echo "expected no output, got:"
    cat "$OUT"
    exit 1
fi
if [ "$(ls -A "$TMP")" != "blocker" ]; then
    echo "expected nothing made, found:"
    ls -R "$TMP"
    exit 1
fi
echo "ok: silent exit 0 without a data folder"
