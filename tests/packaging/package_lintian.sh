#!/bin/sh
# Judges the Debian package the way Debian does: lintian, pedantic and with its informational
# tags, on the .deb CPack makes, then the hardening of both binaries read back from the package
# as hardening-check reads it. Every error and warning fails, every hardening tag too, and so
# does any other tag that is not listed below with the reason it stays. The package overrides
# one tag, with its reason; the fortified build that reason rests on is checked here.
#   package_lintian.sh BUILD_DIR
set -u
BUILD="$1"
export LC_ALL=C
. "$(dirname "$0")/../helpers/testskip.sh"
for TOOL in lintian readelf dpkg-deb ninja; do
    command -v "$TOOL" >/dev/null || skip "no $TOOL here (tools/install-deps test)"
done

# The lower tags that stay, one a line, `tag: why`. None does today.
ACCEPTED="
"

TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$TMP/pkg" >"$TMP/cpack.log" 2>&1 ||
    { cat "$TMP/cpack.log"; fail "cpack"; }
DEB="$(ls "$TMP"/pkg/palmora_*.deb)" || fail "no .deb made"

# Run where lintian may not write (ctest's folder is the build's), it still only reads.
lintian --pedantic -I --show-overrides --tag-display-limit 0 --fail-on none "$DEB" >"$TMP/lintian.log" 2>&1 ||
    { cat "$TMP/lintian.log"; fail "lintian did not run"; }
cat "$TMP/lintian.log"
FAILED=no
while read -r LEVEL PACKAGE TAG REST; do
    case "$LEVEL" in
    E: | W:) echo "FAIL: $LEVEL $TAG $REST" && FAILED=yes ;;
    I: | P: | X:)
        case "$TAG" in
        hardening-*) echo "FAIL: $TAG $REST: the binaries lack Debian's hardening" && FAILED=yes ;;
        *) echo "$ACCEPTED" | grep -q "^$TAG: " ||
            { echo "FAIL: $LEVEL $TAG $REST: fix it, or list it here with the reason it stays" &&
                FAILED=yes; } ;;
        esac
        ;;
    O:)
        # Overridden, with the reason beside it in the package.
        case "$TAG" in
        hardening-no-fortify-functions) echo "overridden: $TAG $REST; proven fortified below" ;;
        *) echo "FAIL: $TAG $REST is overridden: only the fortify tag may be" && FAILED=yes ;;
        esac
        ;;
    esac
done <"$TMP/lintian.log"

# The hardening of each binary, read back as hardening-check reads it: the dynamic symbols it
# takes from libc, its program headers and its dynamic section.
dpkg-deb -x "$DEB" "$TMP/root" || fail "dpkg-deb -x"
LIBC="$(ldconfig -p | awk '$1 == "libc.so.6" && /x86-64/ { print $NF; exit }')"
[ -n "$LIBC" ] || fail "no 64-bit libc.so.6 found to read"
# What libc has a checked twin of (__memcpy_chk for memcpy): the calls fortifying replaces.
readelf --dyn-syms -W "$LIBC" | awk '{ sub(/@.*/, "", $8) } $8 ~ /^__.+_chk$/ { print $8 }' |
    sort -u >"$TMP/checked"
sed 's/^__//; s/_chk$//' "$TMP/checked" | sort -u >"$TMP/fortifiable"
# check_hardening PACKAGED_FILE TARGET
check_hardening() {
    FILE="$TMP/root$1"
    # Every object of the target compiled with fortifying on: the binary alone shows no more
    # than the calls the compiler could not settle, which a careful program may not have.
    ninja -C "$BUILD" -t commands "$2" | grep -e ' -c ' >"$TMP/compiled"
    OBJECTS="$(wc -l <"$TMP/compiled")"
    UNFORTIFIED="$(grep -Evc -e '-D_FORTIFY_SOURCE=[23] ' "$TMP/compiled")"
    UNOPTIMISED="$(grep -Evc -e ' -O[1-3s] ' "$TMP/compiled")"
    readelf --dyn-syms -W "$FILE" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }' |
        sort -u >"$TMP/imported"
    PROTECTED="$(comm -12 "$TMP/imported" "$TMP/checked" | tr '\n' ' ')"
    UNPROTECTED="$(comm -12 "$TMP/imported" "$TMP/fortifiable" | tr '\n' ' ')"
    TYPE="$(readelf -h "$FILE" | sed -n 's/^ *Type: *//p')"
    DYNAMIC="$(readelf -d -W "$FILE")"
    echo "$1:"
    case "$TYPE" in
    "DYN (Position-Independent Executable file)") PIE="yes" ;;
    "DYN (Shared object file)")
        # A library is position independent when it needs no relocation of its code.
        if echo "$DYNAMIC" | grep -q TEXTREL; then
            PIE="no, text relocations"
        else
            PIE="yes, a shared object without text relocations"
        fi
        ;;
    *) PIE="no, $TYPE" ;;
    esac
    if grep -qx __stack_chk_fail "$TMP/imported"; then
        STACK="yes"
    else
        STACK="no, not found!"
    fi
    if [ "$OBJECTS" -eq 0 ]; then
        FORTIFY="no, no compile commands for $2 in $BUILD!"
    elif [ "$UNFORTIFIED" -ne 0 ] || [ "$UNOPTIMISED" -ne 0 ]; then
        FORTIFY="no, of $OBJECTS objects $UNFORTIFIED lack _FORTIFY_SOURCE, $UNOPTIMISED the optimiser!"
    elif [ -n "$PROTECTED" ]; then
        FORTIFY="yes, $OBJECTS objects compiled fortified; some protected functions found"
    elif [ -n "$UNPROTECTED" ]; then
        # What is left the compiler proved safe (a constant size that fits) or could not size.
        FORTIFY="yes, $OBJECTS objects compiled fortified; the calls below proven safe or unsized"
    else
        FORTIFY="yes, $OBJECTS objects compiled fortified; no protectable libc functions used"
    fi
    if readelf -l -W "$FILE" | grep -q GNU_RELRO; then
        RELRO="yes"
    else
        RELRO="no, not found!"
    fi
    if echo "$DYNAMIC" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW'; then
        BINDNOW="yes"
    else
        BINDNOW="no, not found!"
    fi
    echo " Position Independent Executable: $PIE"
    echo " Stack protected: $STACK"
    echo " Fortify Source functions: $FORTIFY"
    [ -z "$PROTECTED" ] || echo "        protected: $PROTECTED"
    [ -z "$UNPROTECTED" ] || echo "        unprotected: $UNPROTECTED"
    echo " Read-only relocations: $RELRO"
    echo " Immediate binding: $BINDNOW"
    for RESULT in "$PIE" "$STACK" "$FORTIFY" "$RELRO" "$BINDNOW"; do
        case "$RESULT" in no*) FAILED=yes ;; esac
    done
}
check_hardening /usr/bin/palmora palmora
check_hardening /usr/lib/palmora/plugins/palmora_qtsound.so palmora_qtsound.so
[ "$FAILED" = no ] || fail "lintian's verdict or the binaries' hardening, above"
echo "ok: lintian finds no error, warning or hardening tag and no tag not listed here; both"
echo "    binaries are position independent, stack protected, relro and bound at start, and"
echo "    fortified wherever they call a function libc fortifies"
