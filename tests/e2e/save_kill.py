#!/usr/bin/python3
"""Kills a program that saves the history and the settings in a loop (save_loop, the
program's own storage code) with SIGKILL at random moments, again and again. After every kill
each file must be whole and exactly the version the loop's own reports allow: a save it had
finished is there, one it had begun is the old version or the new one, never a mixture. The
temporary files a killed save may leave beside them must not get in the way of loading.

The kill moments adapt to the machine: each round waits until the loop reports that it is
saving, then kills it at a random moment within two save cycles, as long as the cycles
measured in the rounds before. It goes on until enough kills have landed in the middle of each
kind of save, so a busy machine makes the check slower, never weaker or failed.

usage: save_kill.py SAVE_LOOP_BINARY
"""
import os
import random
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
from palmora_e2e import at_exit, check, log, main  # noqa: E402

LOOP = sys.argv[1]
MIN_KILLS = 100
# Kills that must land while a save of that file is under way.
MIN_IN_HISTORY = 30
MIN_IN_SETTINGS = 10
MAX_KILLS = 3000
# How long the loop may take to start on a machine that is very busy indeed.
START_SECONDS = 60


def versions(folder):
    """The versions of the history and of the settings."""
    result = subprocess.run([LOOP, "check", folder], capture_output=True, text=True)
    check(result.returncode == 0, result.stderr.strip())
    return tuple(int(v) for v in result.stdout.split())


class Reports:
    """The lines the loop writes, each with the moment it was read."""

    def __init__(self, pipe):
        self.fd = pipe.fileno()
        self.buffer = b""
        self.lines = []

    def read(self, until):
        """Reads until the moment until, or until the loop's output ends."""
        while True:
            left = until - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                return
            chunk = os.read(self.fd, 4096)
            if not chunk:
                return
            now = time.monotonic()
            self.buffer += chunk
            *whole, self.buffer = self.buffer.split(b"\n")
            self.lines += [(now, line.decode()) for line in whole]

    def wait_for(self, word, seconds):
        """The moment the first line beginning with word was read, or None."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for moment, line in self.lines:
                if line.startswith(word):
                    return moment
            self.read(min(deadline, time.monotonic() + 0.05))
        return None


def allowed(last_line, before):
    """The (history, settings) versions allowed after a kill, given the last report and the
    versions the round began with: the loop goes on from the history's version."""
    if last_line is None:
        return {before}
    word, n = last_line.split()
    n = int(n)
    settings_before = n - 1 if n > before[0] + 1 else before[1]
    if word == "saved":
        return {(n, n)}
    if word == "history":
        return {(n - 1, settings_before), (n, settings_before)}
    return {(n, settings_before), (n, n)}


def kills_leave_whole_files():
    folder = tempfile.mkdtemp(prefix="palmora-savekill-")
    at_exit(lambda: shutil.rmtree(folder, ignore_errors=True))
    random.seed(os.environ.get("SAVE_KILL_SEED"))
    last = (0, 0)
    kills = 0
    landed = {"history": 0, "settings": 0, "saved": 0}
    cycles = []
    strays = set()
    started = time.monotonic()
    while (kills < MIN_KILLS or landed["history"] < MIN_IN_HISTORY or
           landed["settings"] < MIN_IN_SETTINGS):
        check(kills < MAX_KILLS, f"after {kills} kills only {landed} landed in each kind of save")
        writer = subprocess.Popen([LOOP, "write", folder], stdout=subprocess.PIPE)
        # Stopped however the round ends.
        at_exit(lambda writer=writer: writer.poll() is None and (writer.kill(), writer.wait()))
        reports = Reports(writer.stdout)
        begun = reports.wait_for("history", START_SECONDS)
        check(begun is not None, f"the loop did not begin a save within {START_SECONDS} s")
        if not cycles:
            # The first round measures a whole cycle before it kills.
            done = reports.wait_for("saved", START_SECONDS)
            check(done is not None, f"the loop never got a save done in {START_SECONDS} s")
            cycles.append(done - begun)
        window = 2 * statistics.median(cycles[-20:])
        reports.read(begun + random.uniform(0, window))
        writer.send_signal(signal.SIGKILL)
        writer.wait()
        reports.read(time.monotonic() + 5)  # what the loop wrote before it died
        writer.stdout.close()
        kills += 1

        saved = [moment for moment, line in reports.lines if line.startswith("saved")]
        cycles += [b - a for a, b in zip([begun] + saved, saved)]
        last_line = reports.lines[-1][1] if reports.lines else None
        if last_line:
            landed[last_line.split()[0]] += 1
        now = versions(folder)
        check(now in allowed(last_line, last),
              f"kill {kills}: history and settings at {now} after {last}, "
              f"the loop's last report being {last_line!r}")
        last = now
        # A killed save may leave its temporary file; the next load must not mind, and
        # the next round checks that it doesn't. Clear some away to save space.
        stray = [name for name in os.listdir(folder)
                 if name not in ("DayTime.log", "Palmora.ini")]
        strays.update(stray)
        if len(stray) > 20:
            for name in stray:
                os.remove(os.path.join(folder, name))
    log(f"{kills} kills in {time.monotonic() - started:.1f} s, each file whole and "
          f"as the loop's reports allow every time; {landed['history']} landed in a history "
          f"save, {landed['settings']} in a settings save, {landed['saved']} between saves; "
          f"save cycle {1000 * statistics.median(cycles):.1f} ms (median), versions {last}; "
          f"{len(strays)} temporary files left by killed saves")


if __name__ == "__main__":
    sys.exit(main([kills_leave_whole_files]))
