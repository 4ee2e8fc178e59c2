#!/usr/bin/python3
"""The prompts, heard for real: a PulseAudio server with a null sink in a throw-away home,
its monitor recorded while the real program starts a run. Prompt 0 must sound at the click
and the step-1 prompt five seconds later, with nothing in between.

usage: e2e_sound.py PALMORA_BINARY
"""
import array
import os
import subprocess
import sys
import time

from palmora_e2e import (PROMPTS, Home, Palmora, PulseServer, XServer, at_exit, check, envelope,
                         log, main, read_wav)

BINARY = sys.argv[1]
RATE = 22050  # the clips' own rate: the recording needs no resampling to compare
FRAME = 0.01  # seconds per loudness frame


def decimate(samples, factor=4):
    """Every `factor` samples averaged into one: enough of speech to tell prompts apart."""
    return [sum(samples[i:i + factor]) / factor
            for i in range(0, len(samples) - factor + 1, factor)]


def correlation(recorded, clip):
    """Normalised correlation of a clip with the recording from the recording's start."""
    part = recorded[:len(clip)]
    num = sum(x * y for x, y in zip(part, clip))
    da = sum(x * x for x in part) ** 0.5
    db = sum(y * y for y in clip) ** 0.5
    return num / (da * db) if da and db else 0.0


def identify(recorded, onset, clips):
    """How well each clip's waveform fits the recording where a sound begins at onset (a
    decimated sample): searched by the clip's opening, scored on the whole clip."""
    scores = {}
    rate = RATE / 4
    for n, clip in clips.items():
        opening = clip[:int(0.4 * rate)]
        first = max(0, onset - int(0.08 * rate))
        best = max(range(first, onset + int(0.02 * rate)),
                   key=lambda start: correlation(recorded[start:], opening))
        scores[n] = max(correlation(recorded[start:], clip) for start in range(best - 2, best + 3))
    return scores


def onsets(loudness, quiet, gap):
    """The frames where a sound begins after at least gap quiet frames."""
    found = []
    silent = gap
    for i, value in enumerate(loudness):
        if value > quiet:
            if silent >= gap:
                found.append(i)
            silent = 0
        else:
            silent += 1
    return found


def prompts_at_click_and_step_one():
    home = Home("sound")
    xserver = XServer(home)
    pulse = PulseServer(home)
    # A stream of silence keeps the sink running: idle, its monitor would skip the gaps.
    silence = subprocess.Popen(["pacat", "--playback", "--format=s16le", f"--rate={RATE}",
                                "--channels=1", "/dev/zero"], env=pulse.env)
    at_exit(lambda: silence.poll() is None and silence.kill())
    recording_path = os.path.join(home.root, "monitor.raw")
    recording = open(recording_path, "wb")
    recorder = subprocess.Popen(
        ["parec", "-d", "nullsink.monitor", "--format=s16le", f"--rate={RATE}", "--channels=1",
         "--latency-msec=10"], env=pulse.env, stdout=recording)
    at_exit(lambda: recorder.poll() is None and recorder.kill())
    # A fresh server takes a second or two before its monitor delivers anything.
    deadline = time.monotonic() + 15
    while os.path.getsize(recording_path) < RATE * 2 // 5:
        check(time.monotonic() < deadline, "the null sink's monitor records nothing")
        time.sleep(0.02)

    app = Palmora(BINARY, home, xserver)
    app.wait_window()
    time.sleep(1.0)  # the clips are decoded after the first paint
    recording.flush()
    click_frame = os.path.getsize(recording_path) // 2 / (RATE * FRAME)
    app.click_button()
    time.sleep(7.0)
    recorder.terminate()
    recorder.wait(10)
    recording.close()
    app.close()
    app.expect_clean_exit()

    with open(recording_path, "rb") as f:
        samples = array.array("h", f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    home.keep("monitor.raw", samples.tobytes())
    loudness = envelope(samples, RATE, FRAME)
    peak = max(loudness, default=0)
    check(peak > 100, f"nothing was heard (peak loudness {peak:.0f})")
    heard = onsets(loudness, peak * 0.02, 40)
    log("sounds began at " + ", ".join(f"{(i - click_frame) * FRAME:+.2f} s" for i in heard) +
        " from the click")
    check(len(heard) == 2, f"{len(heard)} sounds heard where 2 were due")
    first, second = heard
    check(-0.05 <= (first - click_frame) * FRAME <= 0.3,
          f"the first sound began {(first - click_frame) * FRAME:+.2f} s from the click")
    check(abs((second - first) * FRAME - 5.0) <= 0.1,
          f"the second sound began {(second - first) * FRAME:.2f} s after the first")

    # Which prompt each sound is: its waveform against all nine clips.
    decimated = decimate(samples)
    clips = {}
    for n in range(9):
        clip, rate = read_wav(os.path.join(PROMPTS, f"MESSAGESOUND{n}.wav"))
        check(rate == RATE, f"prompt {n} is at {rate} Hz")
        clips[n] = decimate(clip)
    for onset, due in ((first, 0), (second, 1)):
        scores = identify(decimated, int(onset * RATE * FRAME / 4), clips)
        ranked = sorted(scores, key=scores.get, reverse=True)
        log(f"sound at {(onset - first) * FRAME:.2f} s, match per prompt: " +
            " ".join(f"{n}:{scores[n]:.2f}" for n in range(9)))
        check(ranked[0] == due and scores[due] > 0.7 and
              scores[due] - scores[ranked[1]] > 0.15,
              f"the sound at {(onset - first) * FRAME:.2f} s is not prompt {due}")


if __name__ == "__main__":
    sys.exit(main([prompts_at_click_and_step_one]))
