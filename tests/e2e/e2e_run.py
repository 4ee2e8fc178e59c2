#!/usr/bin/python3
"""A whole run of the real program, sped up five times by libfaketime, then a restart:
the screen at chosen moments, the history line and window bounds it writes and keeps, the
caption's date. No audio server runs: the program must run the same, silently. Then the same
run, faster, killed with SIGKILL once it has completed: the run is in the history already. Then
ended by SIGTERM, SIGHUP and SIGINT instead of a close: both files are saved as at a close, and
the program ends with 0.

usage: e2e_run.py PALMORA_BINARY
"""
import datetime
import functools
import os
import re
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
from palmora_e2e import (  # noqa: E402
    CREAM, SKY_BLUE, Home, Palmora, XServer, bounding_box, check, log, main, overlap,
    utf16_history)

BINARY = sys.argv[1]
# Five times: the closing steps' one-second states last 200 ms, long enough to be seen on a
# machine whose cores are all busy; at twenty times they were sometimes missed.
SPEED = 5
# The run ends after midnight: the caption keeps the date of start-up. Ten minutes of the
# program's time (two minutes here) are left for a slow start before the date changes.
START = datetime.datetime(2024, 3, 5, 23, 50, 0)
GLYPH = 113  # the big font's pixel size: one full-width character


def list_ink(image, form):
    # The list is disabled: grey text on the window colour.
    return image.ink(form.list_box, image.pixel(form.list_box[0] + 2, form.list_box[3] - 2), 40)


def band_is_empty(xserver, wid, form):
    """True when a strip through the middle of the time band is plain sky blue."""
    x, y, w, h = form.label_time
    strip = xserver.grab(wid, (x, y + h // 2 - 5, w, 10)).data
    return (set(strip[2::4]), set(strip[1::4]), set(strip[0::4])) == (
        {SKY_BLUE[0]}, {SKY_BLUE[1]}, {SKY_BLUE[2]})


def wait_until(condition, seconds, failure):
    """Polls condition until it holds; returns the time it was first seen to hold."""
    deadline = time.monotonic() + seconds
    while not condition():
        check(time.monotonic() < deadline, failure)
        time.sleep(0.005)
    return time.monotonic()


def wait_painted(app, seconds=60):
    """Waits until the window shows its time band: on a busy machine the first paint may come
    well after the window is mapped."""
    x, y, _, _ = app.form.label_time
    wait_until(lambda: app.grab((x + 2, y + 2, 1, 1)).pixel(0, 0) == SKY_BLUE, seconds,
               f"the window was not painted within {seconds} s")


def second_line_shows(xserver, wid, form):
    """True when something dark is drawn where only a second line of the step text goes."""
    x, y, w, h = form.label_count
    strip = xserver.grab(wid, (x + w - 250, y + h * 5 // 8, 240, h // 4)).data
    return min(strip[0::4]) < 100 and min(strip[2::4]) < 100


def whole_run_and_restart():
    home = Home("run")
    xserver = XServer(home)
    app = Palmora(BINARY, home, xserver, faketime=f"@{START:%Y-%m-%d %H:%M:%S} x{SPEED}")
    app.wait_window()
    form = app.form
    check(app.title() == "Palmora 2024/03/05", f"title at start-up: {app.title()!r}")

    wait_painted(app)
    shots = {"idle": app.grab()}
    clicked = app.click_button()
    # A tick held up for over half a second (100 ms here) moves the run on by its lateness: on a
    # busy machine the run falls behind the click's clock, never ahead of it. Steps too short
    # to be caught at a set time are watched for, and later moments timed from them.

    def at(since, seconds):
        """Waits until `seconds` of the program's clock have passed since `since`."""
        time.sleep(max(0.0, since + seconds / SPEED - time.monotonic()))

    at(clicked, 60)  # step 1: right, set 1
    shots["step1"] = app.grab()
    # Step 2 (125 to 130 s, one second here) shows the next set and a rest on two
    # lines: caught by its second line, well before step 6 shows the same.
    at(clicked, 115)
    second = wait_until(lambda: second_line_shows(xserver, app.wid, form), 60 / SPEED,
                        "step 2's second line was never seen")
    shots["step2"] = app.grab()
    at(second, 245 - 125)  # step 5: left, set 1
    shots["step5"] = app.grab()
    # Steps 14 and 15 (665 to 667 s) empty the time band for one second each: 200 ms here.
    at(second, 650 - 125)
    wait_until(lambda: band_is_empty(xserver, app.wid, form), 30,
               "no empty time band at the closing steps")
    wait_until(lambda: not band_is_empty(xserver, app.wid, form), 30,
               "the time band stayed empty")
    # Idle again after the final reset, with the run's line in the list.
    wait_until(lambda: list_ink(app.grab(), form), 30, "no history line after the run")
    shots["end"] = app.grab()
    # The run had ended by now, on the program's clock at most this far from its start.
    ended_by_now = START + datetime.timedelta(seconds=SPEED * (time.monotonic() - app.started))
    check(app.title() == "Palmora 2024/03/05", f"title after midnight: {app.title()!r}")
    bounds = app.geometry()
    app.close()
    app.expect_clean_exit()
    # Without an audio server the program says so once, and nothing else.
    check(app.output() == "No audio device: the prompts stay silent.\n",
          f"the program's output: {app.output()!r}")
    for name, image in shots.items():
        home.keep(f"{name}.png", image.png())

    idle, step1, step5, end = (shots[k] for k in ("idle", "step1", "step5", "end"))
    panel = form.label_count[2]
    ink = {name: image.ink(form.label_count, CREAM) for name, image in shots.items()}
    box = {name: bounding_box(value) for name, value in ink.items()}
    check(box["idle"] and box["idle"][2] > panel - 40, f"idle text not at the right: {box['idle']}")

    # Step 1 shows the tail of the idle text, "右：1回目", at the same place, and nothing left.
    check(box["step1"] and box["step1"][2] > panel - 40 and box["step1"][0] > panel // 3,
          f"step 1 text not alone at the right: {box['step1']}")
    left = box["step1"][0]
    idle_tail = {p for p in ink["idle"] if p[0] >= left}
    log(f"step 1 text against the idle text's tail: {overlap(ink['step1'], idle_tail):.3f}")
    check(overlap(ink["step1"], idle_tail) > 0.9, "step 1 does not show 右：1回目")
    check(len(idle_tail) < len(ink["idle"]), "the idle text has nothing before 右：1回目")

    # Step 2 shows two whole lines at the right: two bands of ink, clear of the label's edges.
    rows = sorted({y for _, y in ink["step2"]})
    bands = sum(1 for i, y in enumerate(rows) if i == 0 or rows[i - 1] != y - 1)
    label_height = form.label_count[3]
    check(box["step2"] and bands == 2 and box["step2"][1] > 0 and
          box["step2"][3] < label_height - 1 and box["step2"][2] > panel - 40,
          f"step 2 not two whole lines at the right: {box['step2']}, {bands} bands")
    check(len(rows) > label_height * 0.8, f"step 2's lines too small: {len(rows)} rows of ink")

    # Step 5 shows "左：1回目" at the left: the same "：1回目" as the idle text, moved.
    check(box["step5"] and box["step5"][0] < 40 and box["step5"][2] < panel * 0.6,
          f"step 5 text not at the left: {box['step5']}")
    shift = box["idle"][2] - box["step5"][2]
    tail = {p for p in ink["step5"] if p[0] > box["step5"][0] + GLYPH}
    idle_moved = {p for p in ink["idle"] if p[0] - shift > box["step5"][0] + GLYPH}
    log(f"step 5 text against the idle text, moved: {overlap(tail, idle_moved, shift):.3f}")
    check(overlap(tail, idle_moved, shift) > 0.93, "step 5 does not show 左：1回目")

    # The time band: centred digits while running, the idle 00:00 again at the end.
    band = {name: image.ink(form.label_time, SKY_BLUE) for name, image in shots.items()}
    for name in ("idle", "step1", "step5", "end"):
        b = bounding_box(band[name])
        check(b and abs((b[0] + b[2]) / 2 - panel / 2) < 60, f"time not centred at {name}: {b}")
    check(overlap(band["step1"], band["idle"]) < 0.9, "the time did not change from 00:00")
    check(overlap(band["end"], band["idle"]) > 0.99, "the time band is not 00:00 after the run")
    check(overlap(ink["end"], ink["idle"]) > 0.99, "the step text is not reset after the run")

    # The button reads 計測中… while running and 開始 again afterwards.
    button = {name: image.ink(form.button, image.pixel(form.button[0] + 2, form.button[1] + 2))
              for name, image in shots.items()}
    check(overlap(button["step1"], button["idle"]) < 0.5, "the caption did not change")
    check(overlap(button["end"], button["idle"]) > 0.95, "the caption is not 開始 again")

    # One history line, in the first row of the list, only after the run.
    check(not list_ink(idle, form), "the history list is not empty at the first start")
    history = list_ink(end, form)
    check(history and bounding_box(history)[3] < 33, "no single history line after the run")

    # The file holds that one line, made 666 s into the run: later than the click's clock says
    # if ticks were held up, never after the end was seen.
    data = home.read("DayTime.log")
    check(data is not None, "no DayTime.log after closing")
    text = data[2:].decode("utf-16-le", "replace")
    match = re.fullmatch(r"(\d{4}/\d\d/\d\d \d\d:\d\d)\r\n", text)
    check(data[:2] == b"\xff\xfe" and match, f"DayTime.log holds {data!r}")
    line = match.group(1)
    check(data == utf16_history([line]), f"DayTime.log holds {data!r}")
    made = START + datetime.timedelta(seconds=SPEED * (clicked - app.started) + 666)
    stamped = datetime.datetime.strptime(line, "%Y/%m/%d %H:%M")
    check(made - datetime.timedelta(seconds=75) < stamped <= ended_by_now,
          f"history line {line} for a run that ended between {made:%Y/%m/%d %H:%M:%S} and "
          f"{ended_by_now:%H:%M:%S}")
    log(f"run ended between {made:%H:%M:%S} and {ended_by_now:%H:%M:%S}, history line {line}, "
        f"window {bounds}")

    # The window's bounds at close, in a new file: no mark, the system's code page.
    x, y, w, h = bounds
    ini = f"[Window]\r\nTop={y}\r\nLeft={x}\r\nHeight={h}\r\nWidth={w}\r\nMAX=0\r\n".encode()
    check(home.read("Palmora.ini") == ini, f"Palmora.ini holds {home.read('Palmora.ini')!r}")

    # A restart shows the run in the list, opens where the window was and keeps the files.
    again = Palmora(BINARY, home, xserver, faketime="@2024-03-06 08:00:00")
    again.wait_window()
    check(again.title() == "Palmora 2024/03/06", f"title after restart: {again.title()!r}")
    check(again.geometry() == bounds, f"reopened at {again.geometry()}, closed at {bounds}")
    wait_painted(again)
    restarted = again.grab()
    home.keep("restart.png", restarted.png())
    check(overlap(list_ink(restarted, again.form), history) > 0.99,
          "the completed run is not in the list after a restart")
    again.close()
    again.expect_clean_exit()
    check(home.read("DayTime.log") == data, "DayTime.log changed over a restart")
    check(home.read("Palmora.ini") == ini, "Palmora.ini changed over a restart")


def start_sped_up_run(home):
    """The program in home on an X server of its own, its clock a hundred times fast, a run
    started as soon as the window is painted: it completes in about seven seconds."""
    app = Palmora(BINARY, home, XServer(home), faketime=f"@{START:%Y-%m-%d %H:%M:%S} x100")
    app.wait_window()
    wait_painted(app)
    app.click_button()
    return app


def ended_by(number):
    """A completed run, then the signal: saved as at a close, ended with 0."""
    home = Home(f"end-{signal.Signals(number).name}")
    app = start_sped_up_run(home)
    # The run's line in the list shows that it has completed, however busy the machine.
    deadline = time.monotonic() + 120
    while not list_ink(app.grab(), app.form):
        check(time.monotonic() < deadline and app.alive(), "the run did not complete")
        time.sleep(0.05)
    bounds = app.geometry()
    os.kill(app.pid(), number)
    app.expect_clean_exit()
    data = home.read("DayTime.log")
    check(data is not None and re.fullmatch(rb"\xff\xfe(?:[^\r]\0)+\r\0\n\0", data),
          f"DayTime.log holds {data!r}")
    x, y, w, h = bounds
    ini = f"[Window]\r\nTop={y}\r\nLeft={x}\r\nHeight={h}\r\nWidth={w}\r\nMAX=0\r\n".encode()
    check(home.read("Palmora.ini") == ini, f"Palmora.ini holds {home.read('Palmora.ini')!r}")
    log(f"{signal.Signals(number).name}: {data[2:].decode('utf-16-le').strip()} and {bounds} saved")


def killed_after_a_run():
    """A run completed, then SIGKILL before any close: the run is in DayTime.log, on top of the
    thirteen newest of fourteen old lines, whole."""
    home = Home("killed")
    old = [f"2024/02/{28 - i:02d} 07:30" for i in range(14)]
    home.write("DayTime.log", utf16_history(old))
    app = start_sped_up_run(home)
    # Saved the moment step 15 begins: the file changes while the window is open.
    deadline = time.monotonic() + 120
    while home.read("DayTime.log") == utf16_history(old):
        check(time.monotonic() < deadline and app.alive(), "the run was not saved as it completed")
        time.sleep(0.05)
    os.kill(app.pid(), signal.SIGKILL)
    app.process.wait(20)
    data = home.read("DayTime.log")
    text = data[2:].decode("utf-16-le", "replace")
    lines = text.split("\r\n")
    check(data[:2] == b"\xff\xfe" and len(lines) == 15 and lines[-1] == "" and
          re.fullmatch(r"202[34]/\d\d/\d\d \d\d:\d\d", lines[0]),
          f"DayTime.log holds {data!r}")
    check(data == utf16_history([lines[0]] + old[:13]), f"DayTime.log holds {data!r}")
    log(f"killed after the run: {lines[0]} kept over the 13 newest old lines")


def checks():
    ends = []
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        check_one = functools.partial(ended_by, number)
        check_one.__name__ = f"ended_by_{signal.Signals(number).name}"
        ends.append(check_one)
    return [whole_run_and_restart, killed_after_a_run] + ends


if __name__ == "__main__":
    sys.exit(main(checks()))
