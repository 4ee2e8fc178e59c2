#!/bin/bash
# tools/build-qt-windows's cache under two builds at once and under a build killed part-way,
# with the script itself in a scratch tree and a stand-in Qt source that builds in seconds:
# its configure makes a CMake project that sleeps, then installs one file.
#   qt_windows_cache.sh SOURCE_DIR
set -u
SOURCE="$1"
WORK="$(mktemp -d)"
trap 'kill -KILL -- -"${A:-0}" -"${B:-0}" 2>/dev/null; rm -rf "$WORK"' EXIT
. "$(dirname "$0")/../helpers/testskip.sh"
command -v flock >/dev/null || skip "no flock"

# The script where it finds its own tree: the toolchain of the cache's key, no packages to add.
TREE="$WORK/tree"
mkdir -p "$TREE/tools" "$TREE/cmake"
cp "$SOURCE/tools/build-qt-windows" "$TREE/tools/"
cp "$SOURCE/cmake/mingw-w64-x86_64.cmake" "$TREE/cmake/"
printf '#!/bin/sh\nexit 0\n' >"$TREE/tools/install-deps"
chmod +x "$TREE/tools/install-deps"

# The source as the archive gives it: the tarball, Debian's with the patches, the .dsc.
FAKE="$WORK/fake/qtbase-everywhere-src-6.4.2"
mkdir -p "$FAKE/LICENSES" "$FAKE/src/3rdparty/zlib" "$FAKE/project" "$WORK/fake/debian/patches"
echo licence >"$FAKE/LICENSES/LGPL-3.0-only.txt"
for NAME in qt_attribution.json LICENSE COPYING LICENCE README; do
    echo zlib >"$FAKE/src/3rdparty/zlib/$NAME"
done
cat >"$FAKE/project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.25)
project(FakeQt NONE)
add_custom_target(slow ALL COMMAND sleep $ENV{FAKE_QT_SECONDS})
install(CODE "file(WRITE \${CMAKE_INSTALL_PREFIX}/lib/cmake/Qt6/qt.toolchain.cmake \"\")")
EOF
cat >"$FAKE/configure" <<'EOF'
#!/bin/sh
# -prefix PREFIX ... -- -G Ninja ...
exec cmake -S "$(dirname "$0")/project" -B . -G Ninja -DCMAKE_INSTALL_PREFIX="$2"
EOF
chmod +x "$FAKE/configure"
for P in cve-2023-32762.diff cve-2023-32763.diff cve-2023-33285.diff cve-2023-24607.patch; do
    printf -- '--- /dev/null\n+++ b/%s.applied\n@@ -0,0 +1 @@\n+%s\n' "$P" "$P" \
        >"$WORK/fake/debian/patches/$P"
done
SRC="$WORK/cache/src"
mkdir -p "$SRC"
tar -cJf "$SRC/qt6-base_6.4.2+dfsg.orig.tar.xz" -C "$WORK/fake" qtbase-everywhere-src-6.4.2
tar -cJf "$SRC/qt6-base_6.4.2+dfsg-1.debian.tar.xz" -C "$WORK/fake" debian
touch "$SRC/qt6-base_6.4.2+dfsg-1.dsc"

export PALMORA_QT_WINDOWS_CACHE="$WORK/cache"
build() { # NAME: in a session of its own, so that a kill reaches the whole build
    setsid "$TREE/tools/build-qt-windows" >"$WORK/$1.out" 2>"$WORK/$1.err" &
}
wait_for() { # FILE TEXT: within 60 s
    for _ in $(seq 600); do
        grep -q "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "no '$2' in $1 within 60 s: $(cat "$1")"
}

# Two at once: one builds, the other waits for it and then finds its Qt, building nothing.
export FAKE_QT_SECONDS=4
build a
A=$!
wait_for "$WORK/a.err" configuring
build b
B=$!
wait_for "$WORK/b.err" "waiting for it"
wait "$A" || fail "the first build failed: $(cat "$WORK/a.err")"
wait "$B" || fail "the second build failed: $(cat "$WORK/b.err")"
PREFIX="$(tail -n 1 "$WORK/a.out")"
[ -f "$PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" ] || fail "the first build gave no Qt: $PREFIX"
[ "$(tail -n 1 "$WORK/b.out")" = "$PREFIX" ] || fail "the second found $(cat "$WORK/b.out")"
! grep -q configuring "$WORK/b.err" || fail "the second built again: $(cat "$WORK/b.err")"
[ -d "$PREFIX/licenses/qt" ] || fail "no licences beside the Qt"
[ "$("$TREE/tools/build-qt-windows" --find)" = "$PREFIX" ] || fail "--find does not find it"

# Killed in the middle of building: not found, never used, and built again from nothing, once
# the last of its processes is gone (ninja's jobs, in process groups of their own, run on).
rm -rf "${PREFIX%/qt}"
export FAKE_QT_SECONDS=6
build a
A=$!
wait_for "$WORK/a.err" "building with"
kill -KILL -- -"$A"
wait "$A" 2>/dev/null
! "$TREE/tools/build-qt-windows" --find >/dev/null 2>&1 || fail "--find took a killed build"
export FAKE_QT_SECONDS=1
"$TREE/tools/build-qt-windows" >"$WORK/c.out" 2>"$WORK/c.err" ||
    fail "the build after the killed one failed: $(cat "$WORK/c.err")"
grep -q configuring "$WORK/c.err" || fail "the killed build was not begun again"
[ "$(tail -n 1 "$WORK/c.out")" = "$PREFIX" ] || fail "the new build is at $(cat "$WORK/c.out")"
[ -f "$PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" ] || fail "the new build gave no Qt"
echo "ok"
