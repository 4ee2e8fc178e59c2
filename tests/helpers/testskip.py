"""How a check says it could not run here.

A missing tool or right skips a check (exit 77, which ctest shows as skipped) on a developer's
machine. On CI (CI=true) everything a check needs is installed and it runs as root, so a skip
there is a broken precondition, and it fails the run instead of passing silently.
"""
import os
import sys

SKIP = 77


def skip(why):
    if os.environ.get("CI") == "true":
        print(f"FAIL: {why}; CI must run this check", flush=True)
        sys.exit(1)
    print(f"SKIP: {why}", flush=True)
    sys.exit(SKIP)
