#!/bin/sh
# Builds the Debian package, installs it on this machine, starts the installed program on a
# virtual screen, closes its window as a user would and removes the package again. The program
# runs twice: with the system's fonts, and with every one of them hidden, as on a system with
# no Japanese font; it carries its own faces, so the two windows must look the same.
#   package_deb.sh BUILD_DIR SOURCE_DIR APP_ID
set -u
BUILD="$1"
SOURCE="$2"
APP_ID="$3"
XWINDOW="$SOURCE/tests/helpers/xwindow.py"
. "$(dirname "$0")/../helpers/testskip.sh"

if ! command -v dpkg >/dev/null || ! command -v apt-get >/dev/null; then
    skip "no dpkg here"
fi
if [ "$(id -u)" -ne 0 ]; then
    skip "installing a package needs root"
fi
if dpkg-query -W -f='${Status}' palmora 2>/dev/null | grep -q "ok installed"; then
    skip "a palmora package is installed already; it is left alone"
fi

TMP="$(mktemp -d)"
INSTALLED=no
XVFB=""
cleanup() {
    [ -n "$XVFB" ] && kill "$XVFB" 2>/dev/null
    if [ "$INSTALLED" = yes ]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=120 palmora \
            >"$TMP/purge.log" 2>&1 || cat "$TMP/purge.log"
    fi
    rm -rf "$TMP"
}
trap cleanup EXIT

cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$TMP/pkg" >"$TMP/cpack.log" 2>&1 ||
    { cat "$TMP/cpack.log"; fail "cpack"; }
DEB="$(ls "$TMP"/pkg/palmora_*.deb)" || fail "no .deb made"

# The library dependencies are the ones the binary needs, with the versions shlibdeps found.
DEPENDS="$(dpkg-deb -f "$DEB" Depends)"
echo "Depends: $DEPENDS"
for LIB in libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6; do
    echo "$DEPENDS" | grep -Eq "(^|, )$LIB \(>= [^)]+\)" || fail "Depends lacks $LIB with a version"
done
# It carries its faces: no font package is wanted.
if dpkg-deb -f "$DEB" Depends Recommends Suggests | grep -q 'fonts-'; then
    fail "the package asks for a font package: $(dpkg-deb -f "$DEB" Depends Recommends)"
fi
dpkg-deb -c "$DEB" | awk '{print $6}' >"$TMP/contents"
for FILE in ./usr/bin/palmora \
    ./usr/lib/palmora/plugins/palmora_qtsound.so \
    ./usr/share/doc/palmora/copyright \
    ./usr/share/doc/palmora/changelog.gz \
    ./usr/share/man/man1/palmora.1.gz \
    ./usr/share/applications/$APP_ID.desktop \
    ./usr/share/metainfo/$APP_ID.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/$APP_ID.png \
    ./usr/share/icons/hicolor/scalable/apps/$APP_ID.svg; do
    grep -qx "$FILE" "$TMP/contents" || fail "package lacks $FILE"
done

INSTALLED=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=120 "$DEB" >"$TMP/install.log" 2>&1 ||
    { cat "$TMP/install.log"; fail "apt-get install"; }
dpkg-query -W -f='${Status}' palmora | grep -q "ok installed" || fail "not installed"
[ -x /usr/bin/palmora ] || fail "/usr/bin/palmora missing"

# A virtual screen with a display number of its own choosing.
mkfifo "$TMP/displayfd"
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$TMP/displayfd" 2>"$TMP/xvfb.log" &
XVFB=$!
read -r DISPLAY_NUMBER <"$TMP/displayfd" || fail "Xvfb did not start"
mkdir -m 700 "$TMP/runtime"

# The system's rendering rules, but no font folder: only the faces the program carries.
mkdir "$TMP/fc-cache"
cat >"$TMP/no-fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
  <cachedir>$TMP/fc-cache</cachedir>
</fontconfig>
EOF
[ -z "$(FONTCONFIG_FILE="$TMP/no-fonts.conf" fc-list 2>/dev/null)" ] ||
    fail "fonts still visible: $(FONTCONFIG_FILE="$TMP/no-fonts.conf" fc-list | head -3)"

# Starts the installed program with the environment given, saves a screenshot of its window as
# $SHOT.png, checks that it loaded its sound plugin from the installed tree and closes it.
run_palmora() {
    env -u QT_QPA_PLATFORM DISPLAY=":$DISPLAY_NUMBER" XDG_DATA_HOME="$TMP/data" \
        XDG_RUNTIME_DIR="$TMP/runtime" "$@" /usr/bin/palmora >"$TMP/palmora.log" 2>&1 &
    PALMORA=$!
    WID="$(DISPLAY=":$DISPLAY_NUMBER" /usr/bin/python3 "$XWINDOW" wait '^Palmora ' 30)" ||
        { kill "$PALMORA"; cat "$TMP/palmora.log"; fail "no window"; }
    # The plugin comes once the window is painted.
    PLUGIN=/usr/lib/palmora/plugins/palmora_qtsound.so
    for _ in $(seq 100); do
        grep -q "$PLUGIN" "/proc/$PALMORA/maps" && break
        sleep 0.1
    done
    grep -q "$PLUGIN" "/proc/$PALMORA/maps" ||
        { kill "$PALMORA"; fail "the sound plugin was not loaded from $PLUGIN"; }
    DISPLAY=":$DISPLAY_NUMBER" import -window "$WID" "$TMP/$SHOT.png"
    DISPLAY=":$DISPLAY_NUMBER" /usr/bin/python3 "$XWINDOW" close "$WID"
    # Bounded, so that a window that won't close still ends in the clean-up above.
    for _ in $(seq 100); do
        kill -0 "$PALMORA" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$PALMORA" 2>/dev/null; then
        kill "$PALMORA"
        fail "still running 10 s after the close request"
    fi
    wait "$PALMORA"
    STATUS=$?
    [ "$STATUS" -eq 0 ] || { cat "$TMP/palmora.log"; fail "exit code $STATUS"; }
}
SHOT=system-fonts run_palmora
SHOT=no-fonts run_palmora FONTCONFIG_FILE="$TMP/no-fonts.conf"
# The texts are there (the window is more than its four background colours) and drawn the same
# without the system's fonts: none of them comes from there.
[ "$(identify -format '%k' "$TMP/no-fonts.png")" -gt 50 ] || fail "no texts in the window"
DIFFERENT="$(compare -metric AE "$TMP/system-fonts.png" "$TMP/no-fonts.png" null: 2>&1)"
[ "$DIFFERENT" = 0 ] || fail "$DIFFERENT pixels differ without the system's fonts"
[ -d "$TMP/data/Orvel Project/Palmora" ] || fail "no data folder under XDG_DATA_HOME"

INSTALLED=no
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=120 palmora \
    >"$TMP/purge.log" 2>&1 || { cat "$TMP/purge.log"; fail "apt-get purge"; }
[ ! -e /usr/bin/palmora ] || fail "/usr/bin/palmora left behind"
echo "ok: package built, installed, started with the system's fonts and without any, the same"
echo "    texts either way, closed with exit 0 and removed"
