#!/usr/bin/python3
"""Kills a program that saves the history and the settings in a loop (save_loop, the
program's own storage code) with SIGKILL at random moments, again and again. After every kill
each file must be whole: the version that was there or a newer one, never a mixture and never
older. The temporary files a killed save leaves beside them must not get in the way of
loading.

usage: save_kill.py SAVE_LOOP_BINARY [SECONDS]
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LOOP = sys.argv[1]
SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 8
MIN_ROUNDS = 100


def versions(folder):
    """The versions of the history and of the settings."""
    result = subprocess.run([LOOP, "check", folder], capture_output=True, text=True)
    if result.returncode != 0:
        print(f"FAIL: {result.stderr.strip()}")
        sys.exit(1)
    return tuple(int(v) for v in result.stdout.split())


def main():
    folder = tempfile.mkdtemp(prefix="palmora-savekill-")
    try:
        random.seed(os.environ.get("SAVE_KILL_SEED"))
        last = (0, 0)
        rounds = advanced = 0
        strays = set()
        started = time.monotonic()
        while rounds < MIN_ROUNDS or time.monotonic() - started < SECONDS:
            writer = subprocess.Popen([LOOP, "write", folder])
            time.sleep(random.uniform(0.002, 0.04))
            writer.send_signal(signal.SIGKILL)
            writer.wait()
            rounds += 1
            now = versions(folder)
            if now[0] < last[0] or now[1] < last[1]:
                print(f"FAIL: round {rounds}: history and settings at {now} after {last}")
                return 1
            advanced += now > last
            last = now
            # A killed save may leave its temporary file; the next load must not mind, and
            # the next round checks that it doesn't. Clear some away to save space.
            stray = [name for name in os.listdir(folder)
                     if name not in ("DayTime.log", "Palmora.ini")]
            strays.update(stray)
            if len(stray) > 20:
                for name in stray:
                    os.remove(os.path.join(folder, name))
        print(f"ok: {rounds} kills, both files whole every time; they moved on in {advanced} "
              f"rounds, to versions {last}; {len(strays)} temporary files left by killed saves")
        if advanced == 0:
            print("FAIL: the loop never got a save done")
            return 1
        return 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
