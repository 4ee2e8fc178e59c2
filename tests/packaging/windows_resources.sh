#!/bin/sh
# Compiles the Windows program file's resources with the MinGW resource compiler, as a Windows
# build would, and reads back what went in: the icon group, the version, the manifest and the prompts.
#   windows_resources.sh SOURCE_DIR GENERATED_DIR VERSION
set -u
SOURCE="$1"
GENERATED="$2"
VERSION="$3"
WINDRES=x86_64-w64-mingw32-windres

TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT

# The host's C preprocessor stands in for the cross compiler's: the file needs no system header.
for FORMAT in res coff; do
    "$WINDRES" --preprocessor=cpp --preprocessor-arg=-DRC_INVOKED -I "$GENERATED" \
        -i "$SOURCE/resources/windows/palmora.rc" -O "$FORMAT" -o "$TMP/palmora.$FORMAT" ||
        { echo "FAIL: $WINDRES -O $FORMAT"; exit 1; }
done
/usr/bin/python3 "$SOURCE/tests/packaging/check_windows_resources.py" "$TMP/palmora.res" "$VERSION" \
    "$SOURCE/resources/prompts" ||
    exit 1
echo "ok: the resources compile and hold MAINICON and IDI_ICON1, the version, the manifest and the prompts"
