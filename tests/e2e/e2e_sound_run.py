#!/usr/bin/python3
"""Every prompt of a whole run heard: play_run asks the program's own sound service for a run's
clips in the window's order, each step cut to at most three seconds (the closing steps keep
their one second), while a PulseAudio null sink's monitor is recorded. Every clip due is heard
from its start where it was asked for, told apart from all nine by its waveform, the change cue
cut only where a step's own prompt replaces it at once; nothing else sounds. On Windows
play_run.exe under Wine, in the prefix of the suites.

usage: e2e_sound_run.py PLAY_RUN
"""
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
from palmora_e2e import (  # noqa: E402
    Home, PulseServer, Recording, at_exit, check, hear_plays, log, main, need_tools)

BINARY = os.path.abspath(sys.argv[1])
UNDER_WINE = BINARY.endswith(".exe")
# Long enough for the longest own prompt (2.3 s) to be heard whole after its cue.
LONGEST_STEP = 3


def every_prompt_of_a_run():
    home = Home("sound-run")
    pulse = PulseServer(home)
    recording = Recording(home, pulse)
    command = [BINARY, str(LONGEST_STEP)]
    if UNDER_WINE:
        need_tools("wine")
        command.insert(0, "wine")
    process = subprocess.Popen(command, env=home.env(), stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    at_exit(lambda: process.poll() is None and process.kill())
    # Each line dated as it comes: the least lag of all dates the run's own clock.
    told = []

    def read():
        for line in process.stdout:
            told.append((time.monotonic(), line))

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    try:
        process.wait(120)
    except subprocess.TimeoutExpired:
        check(False, "play_run still plays after 120 s")
    reader.join(10)
    check(process.returncode == 0,
          f"play_run ended with {process.returncode}: {process.stderr.read()}")
    samples = recording.stop()
    plays = []
    for _, line in told:
        clip, at = line.split()
        plays.append((int(clip), float(at)))
    check(plays, "play_run asked for nothing")
    begin = min(moment - at for moment, (_, at) in zip((m for m, _ in told), plays))
    log(f"{len(plays)} clips asked for in {plays[-1][1]:.1f} s")
    # Wine's sound driver opens its stream at the first clip, which a busy machine delays by
    # up to half a second (e2e_windows).
    hear_plays(samples, [(recording.sample_at(begin + at), clip) for clip, at in plays],
               first_late_within=1.0 if UNDER_WINE else None, keep=home.keep)


if __name__ == "__main__":
    sys.exit(main([every_prompt_of_a_run]))
