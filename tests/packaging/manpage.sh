#!/bin/sh
# The manual page through both formatters a Debian system has: mandoc's linter, man-db's groff
# with its warnings on (as lintian runs it) and lexgrog, which makes the whatis entry. It has
# the sections a user looks for, and every installed file it names is where the install puts
# it.
#   manpage.sh SOURCE_DIR BUILD_DIR
set -u
SOURCE="$1"
BUILD="$2"
PAGE="$SOURCE/resources/linux/palmora.1"
. "$(dirname "$0")/../helpers/testskip.sh"
for TOOL in mandoc man lexgrog; do
    command -v "$TOOL" >/dev/null || skip "no $TOOL here (tools/install-deps test)"
done

TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

mandoc -T lint -W style "$PAGE" || fail "mandoc -T lint, above"
MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$PAGE" >/dev/null 2>"$TMP/groff.log" ||
    fail "man could not format the page"
[ ! -s "$TMP/groff.log" ] || { cat "$TMP/groff.log"; fail "groff warns, above"; }
WHATIS="$(lexgrog "$PAGE")" || fail "lexgrog finds no NAME section: $WHATIS"
echo "$WHATIS" | grep -q '"palmora - .\{20,\}"' || fail "lexgrog's whatis entry: $WHATIS"

MANWIDTH=80 man -l "$PAGE" 2>/dev/null >"$TMP/page.txt"
for SECTION in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES "EXIT STATUS"; do
    grep -qx "$SECTION" "$TMP/page.txt" || fail "no section $SECTION"
done
for WORD in QT_QPA_PLATFORM XDG_DATA_HOME DayTime.log Palmora.ini; do
    grep -q "$WORD" "$TMP/page.txt" || fail "the page never names $WORD"
done

# The files it names under /usr are where the package puts them.
DESTDIR="$TMP/root" cmake --install "$BUILD" --prefix /usr >"$TMP/install.log" 2>&1 ||
    { cat "$TMP/install.log"; fail "cmake --install"; }
grep -o '/usr/[^ "]*' "$PAGE" | sort -u >"$TMP/named"
[ -s "$TMP/named" ] || fail "the page names no installed file"
while read -r NAMED; do
    [ -e "$TMP/root$NAMED" ] || fail "the page names $NAMED, which is not installed"
done <"$TMP/named"
[ -f "$TMP/root/usr/share/man/man1/palmora.1.gz" ] || fail "the page is not installed"
zcat "$TMP/root/usr/share/man/man1/palmora.1.gz" | cmp -s - "$PAGE" ||
    fail "the installed page is not this one"
echo "ok: mandoc and groff format the page without a word, lexgrog reads its whatis entry, it"
echo "    has every section and names $(wc -l <"$TMP/named") installed file(s) where they are"
