# Sourced by the shell checks. A missing tool or right skips a check (exit 77, which ctest shows
# as skipped) on a developer's machine; on CI (CI=true) everything is there and root runs it, so
# a skip there would hide a broken precondition, and it fails instead.
skip() {
    if [ "${CI:-}" = true ]; then
        echo "FAIL: $1; CI must run this check"
        exit 1
    fi
    echo "skip: $1"
    exit 77
}
fail() {
    echo "FAIL: $*"
    exit 1
}
