#!/bin/sh
# Installs into a scratch root and checks that the desktop finds everything where it looks:
# program, menu entry, icons and metainfo, each valid by the desktop's own validators.
#   install_tree.sh BUILD_DIR APP_ID VERSION
set -u
BUILD="$1"
APP_ID="$2"
VERSION="$3"

ROOT="$(mktemp -d)"
trap 'rm -rf "$ROOT"' EXIT
. "$(dirname "$0")/../helpers/testskip.sh"

DESTDIR="$ROOT" cmake --install "$BUILD" --prefix /usr >"$ROOT/install.log" 2>&1 ||
    { cat "$ROOT/install.log"; fail "cmake --install"; }
SHARE="$ROOT/usr/share"
DESKTOP="$SHARE/applications/$APP_ID.desktop"
METAINFO="$SHARE/metainfo/$APP_ID.metainfo.xml"

[ -x "$ROOT/usr/bin/palmora" ] || fail "no program in /usr/bin"
[ -f "$DESKTOP" ] || fail "no desktop entry"
[ -f "$METAINFO" ] || fail "no metainfo"

# The validators print hints as well as errors: anything they say counts, but for one thing.
# Debian 12's desktop-file-validate (0.26) predates the entry format's SingleMainWindow key
# (version 1.5, known from 0.27 on) and calls it an extension without "X-": that error alone
# is allowed.
OUT="$(desktop-file-validate "$DESKTOP" 2>&1)"
OUT="$(printf '%s\n' "$OUT" | grep -v 'contains key "SingleMainWindow" in group "Desktop Entry", but keys extending the format should start with "X-"' || true)"
[ -z "$OUT" ] || fail "desktop-file-validate: $OUT"
appstreamcli validate-tree --no-net --strict "$ROOT" || fail "appstreamcli validate-tree"

entry() {
    sed -n "s/^$1=//p" "$DESKTOP"
}
[ "$(entry Name)" = "Palmora" ] || fail "Name is '$(entry Name)'"
[ "$(entry SingleMainWindow)" = "true" ] || fail "SingleMainWindow is '$(entry SingleMainWindow)'"
[ -n "$(entry Comment)" ] || fail "no English comment"
entry 'Comment\[ja\]' | grep -q '[^ -~]' || fail "no Japanese comment"
[ "$(entry Exec)" = "palmora" ] || fail "Exec is '$(entry Exec)'"
[ -n "$(entry Categories)" ] || fail "no categories"
[ "$(entry Icon)" = "$APP_ID" ] || fail "Icon is '$(entry Icon)'"

for SIZE in 16 32 48 64 128 256; do
    PNG="$SHARE/icons/hicolor/${SIZE}x$SIZE/apps/$APP_ID.png"
    [ -f "$PNG" ] || fail "no $SIZE px icon"
    ACTUAL="$(identify -format '%wx%h' "$PNG")"
    [ "$ACTUAL" = "${SIZE}x$SIZE" ] || fail "the $SIZE px icon is $ACTUAL"
done
[ -f "$SHARE/icons/hicolor/scalable/apps/$APP_ID.svg" ] || fail "no scalable icon"

# The carried faces' licence, and the sound plugin in the program's private folder, where the
# installed program finds it (offscreen: the window is painted at once, the plugin comes next).
grep -q "SIL OPEN FONT LICENSE Version 1.1" "$SHARE/doc/palmora/copyright" ||
    fail "no font licence in the copyright file"
PLUGIN="$ROOT/usr/lib/palmora/plugins/palmora_qtsound.so"
[ -f "$PLUGIN" ] || fail "no sound plugin in /usr/lib/palmora/plugins"
mkdir "$ROOT/data"
XDG_DATA_HOME="$ROOT/data" "$ROOT/usr/bin/palmora" >"$ROOT/palmora.log" 2>&1 &
PALMORA=$!
for _ in $(seq 200); do
    grep -q "$PLUGIN" "/proc/$PALMORA/maps" 2>/dev/null && break
    sleep 0.1
done
LOADED=no
grep -q "$PLUGIN" "/proc/$PALMORA/maps" 2>/dev/null && LOADED=yes
kill "$PALMORA"
wait "$PALMORA"
[ "$LOADED" = yes ] || { cat "$ROOT/palmora.log"; fail "the installed program did not load its plugin"; }

# A screenshot for the software centres, and a release entry for the version being built, of
# the day the changelog gives it.
/usr/bin/python3 - "$METAINFO" "$VERSION" "$SHARE/doc/palmora/changelog.gz" <<'EOF' ||
import email.utils
import gzip
import re
import sys
import xml.etree.ElementTree as ET

root = ET.parse(sys.argv[1]).getroot()
images = root.findall("./screenshots/screenshot[@type='default']/image")
if not images or not images[0].text.startswith("https://"):
    sys.exit("no default screenshot with an https address")
release = root.find("./releases/release")
if release is None or release.get("version") != sys.argv[2]:
    sys.exit(f"newest release is not {sys.argv[2]}: bump the metainfo with the version")
changelog = gzip.open(sys.argv[3], "rt", encoding="utf-8").read()
version = re.match(r"palmora \(([^)]+)\)", changelog)
signed = re.search(r"^ -- .+?  (.+)$", changelog, re.MULTILINE)
if not version or not signed:
    sys.exit("the changelog has no entry in Debian's form")
day = email.utils.parsedate_to_datetime(signed.group(1)).date().isoformat()
if (version.group(1), day) != (release.get("version"), release.get("date")):
    sys.exit(f"the changelog's newest entry is {version.group(1)} of {day}, the metainfo's "
             f"{release.get('version')} of {release.get('date')}")
EOF
    fail "metainfo content"
echo "ok: installed tree in the standard places, desktop entry and metainfo valid, plugin found"
