#!/bin/sh
# Makes the release of the commit checked out twice with tools/release, each in a fresh clone in
# a folder of its own, one after the other, under other time zones and umasks, the second from
# files dated years back, and compares every file's SHA-256: anyone who builds the same commit
# must get the same bytes. Prints the files that differ.
#   release_twice.sh SOURCE_DIR
set -u
SOURCE="$1"
LC_ALL=C
export LC_ALL

fail() {
    echo "FAIL: $*"
    exit 1
}
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
# The checkout may belong to another user than the one testing it (a CI runner's, a shared
# folder): git would take it for a stranger's and refuse to read it. Only it is read this way.
printf '[safe]\n\tdirectory = *\n' >"$TMP/source.gitconfig"
source_git() {
    GIT_CONFIG_GLOBAL="$TMP/source.gitconfig" git "$@"
}
# Sources unpacked from a tarball have no commit to release. On CI they always have one.
if ! source_git -C "$SOURCE" rev-parse --git-dir >/dev/null 2>&1; then
    [ "${CI:-}" = true ] && fail "$SOURCE is not a git checkout; CI must run this check"
    echo "skip: $SOURCE is not a git checkout, and a release is made from a commit"
    exit 77
fi
COMMIT="$(source_git -C "$SOURCE" rev-parse HEAD)" || fail "no commit checked out in $SOURCE"

# release TREE TZ UMASK [DATE]: the commit cloned into TREE, its files dated DATE if given, and
# its release made there.
release() {
    START="$(date +%s)"
    (
        set -e
        umask "$3"
        source_git clone -q --no-checkout "$SOURCE" "$1"
        git -C "$1" checkout -q --detach "$COMMIT"
        if [ -n "${4:-}" ]; then
            find "$1" -path "$1/.git" -prune -o -exec touch -h -d "$4" {} +
        fi
        TZ="$2" "$1/tools/release"
    ) >"$1.log" 2>&1 || { cat "$1.log"; fail "the release in $1"; }
    echo "release in $1: $(($(date +%s) - START)) s, TZ=$2, umask $3${4:+, files dated $4}"
}
# A checkout with a change not committed is refused before anything is built, and told why.
source_git clone -q "$SOURCE" "$TMP/changed" && git -C "$TMP/changed" checkout -q --detach "$COMMIT" ||
    fail "cloning $COMMIT"
echo "# changed" >>"$TMP/changed/README.md"
if "$TMP/changed/tools/release" >"$TMP/changed.log" 2>&1; then
    fail "tools/release made a release of a changed checkout"
fi
grep -q "uncommitted changes" "$TMP/changed.log" && [ ! -e "$TMP/changed/build" ] ||
    { cat "$TMP/changed.log"; fail "tools/release did not refuse a changed checkout as it should"; }

release "$TMP/a" UTC 022
mkdir "$TMP/another-place"
release "$TMP/another-place/b" Pacific/Kiritimati 077 "2001-02-03 04:05:06"

A="$TMP/a/build/release"
B="$TMP/another-place/b/build/release"
(cd "$A" && sha256sum -c --quiet SHA256SUMS) || fail "the first release's SHA256SUMS"
VERSION="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$TMP/a/build/release-linux/CMakeCache.txt")"
EXPECTED="SHA256SUMS palmora-$VERSION-windows-x64.msi palmora-$VERSION-windows-x64.zip
palmora-$VERSION.tar.gz palmora_${VERSION}_amd64.deb"
[ "$(ls "$A")" = "$(echo $EXPECTED | tr ' ' '\n')" ] || fail "the release holds $(ls "$A")"

DIFFERENT=""
for FILE in $( (ls "$A"; ls "$B") | sort -u); do
    SUM_A="$(sha256sum 2>/dev/null <"$A/$FILE" | cut -d' ' -f1)"
    SUM_B="$(sha256sum 2>/dev/null <"$B/$FILE" | cut -d' ' -f1)"
    if [ ! -f "$A/$FILE" ] || [ ! -f "$B/$FILE" ] || [ "$SUM_A" != "$SUM_B" ]; then
        echo "differs: $FILE ${SUM_A:-missing} ${SUM_B:-missing}"
        DIFFERENT="$DIFFERENT $FILE"
    fi
done
[ -z "$DIFFERENT" ] || fail "the two releases differ in:$DIFFERENT"
(cd "$A" && for FILE in *; do echo "$(stat -c %s "$FILE") bytes, $FILE"; done && cat SHA256SUMS)
echo "ok: two releases of $COMMIT, built apart, byte for byte the same"
