#!/usr/bin/python3
"""One Palmora per user: a second start hands over to the running one and ends.

Under openbox on a private session bus: the first window minimised, a second start (given a
startup id, as a launcher gives one) ends with 0 within seconds and maps no window; the first
is viewable and active, and carries that startup id. A run completed in it (sped up) is in
DayTime.log at once, a start after the run hands over too, and the close keeps the run. A
first copy killed leaves the name to the next start. Without a session bus: one window only,
the second start ends with 0, and a killed first copy's lock blocks nothing.

  e2e_single.py PALMORA
Exits 77 (skipped) where Xvfb, openbox or dbus-daemon is missing.
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
import xwindow  # noqa: E402
from palmora_e2e import (  # noqa: E402
    CheckFailed, Home, Palmora, SessionBus, XServer, check, log, main, start_openbox, utf16_history,
    wait_for)
from Xlib import X  # noqa: E402
import Xlib.error  # noqa: E402

BINARY = sys.argv[1]
APP_ID = "org.orvelproject.Palmora"
TITLE = r"^Palmora \d"
# A second start on a busy machine, sanitized: its libraries loaded, Qt and the bus met.
HANDOVER = 30


def active_window(disp):
    prop = disp.screen().root.get_full_property(disp.intern_atom("_NET_ACTIVE_WINDOW"),
                                                X.AnyPropertyType)
    return prop.value[0] if prop and len(prop.value) else None


def viewable(disp, wid):
    return disp.create_resource_object("window", wid).get_attributes().map_state == X.IsViewable


def startup_id(disp, wid):
    prop = disp.create_resource_object("window", wid).get_full_property(
        disp.intern_atom("_NET_STARTUP_ID"), X.AnyPropertyType)
    return bytes(prop.value).decode() if prop else None


def second_start(home, xserver, env, first, watcher, what):
    """A second start: it must end with 0 within the hand-over time and map no window."""
    second = Palmora(BINARY, home, xserver, env=env)
    try:
        code = second.process.wait(HANDOVER)
    except subprocess.TimeoutExpired:
        raise CheckFailed(f"{what}: the second start still runs after {HANDOVER} s; its "
                             f"output:\n{second.output()}")
    took = time.monotonic() - second.started
    check(code == 0, f"{what}: the second start ended with {code}: {second.output()!r}")
    # Every window mapped meanwhile: none may be a Palmora but the first's.
    mapped = []
    while watcher.pending_events():
        event = watcher.next_event()
        if event.type == X.MapNotify:
            name = xwindow.title(watcher, event.window)
            if name and re.search(TITLE, name) and event.window.id != first.wid:
                mapped.append(name)
    check(not mapped, f"{what}: the second start mapped {mapped}")
    # The first may still be minimised: it is the only one that may show.
    shown = xserver.find_windows(TITLE)
    check(set(shown) <= {first.wid}, f"{what}: Palmora windows {shown}, the first's {first.wid}")
    log(f"{what}: the second start ended with 0 after {took:.2f} s")
    return took


def minimise(xserver, first):
    xwindow.request_minimize(xserver.x, first.wid)
    wait_for("the first window to be minimised",
             lambda: xwindow.iconic(xserver.x, first.wid) and not viewable(xserver.x, first.wid))


def expect_forward(xserver, first, what):
    disp = xserver.x
    wait_for(f"{what}: the first window viewable and active",
             lambda: viewable(disp, first.wid) and not xwindow.iconic(disp, first.wid)
             and active_window(disp) == first.wid, 15)


def time_band(first):
    """The time band's pixels once drawn, or None: unmapped for a moment as the window manager
    brings it back, or black as it is mapped again and not yet drawn."""
    try:
        band = first.grab(first.form.label_time)
    except Xlib.error.BadMatch:
        return None
    return band if band.pixel(2, 2) != (0, 0, 0) else None


def idle_time_band(first):
    """The idle time band once drawn and holding still. Read before the window is minimised: a
    restored window reads black until it is drawn again, and a black band taken for the idle one
    would pass its first drawing off as a run that started."""
    last = [None]

    def settled():
        band = time_band(first)
        same = band is not None and last[0] is not None and band.data == last[0].data
        last[0] = band
        return same

    wait_for("the idle window drawn", settled)
    return last[0].data


def start_run(home, first, old, idle):
    """Clicks the button once the restored window shows the idle band again, until the run
    starts: a click that comes as the window manager maps the window again reaches the window
    manager instead, and is lost."""
    def shows(data):
        band = time_band(first)
        return band is not None and band.data == data

    def started():
        band = time_band(first)
        return (band is not None and band.data != idle) or home.read("DayTime.log") != old

    try:
        for attempt in range(3):
            wait_for("the restored window drawn", lambda: shows(idle) or started())
            if started():
                break
            first.click_button()
            try:
                wait_for("the run to start", started, 10)
                break
            except CheckFailed:
                log(f"click {attempt + 1} did not start the run")
        check(started(), "three clicks did not start the run")
        wait_for("the run's line in DayTime.log", lambda: home.read("DayTime.log") != old, 120)
    finally:
        home.keep("after-the-click.png", first.grab().png())


def on_a_session_bus():
    home = Home("single-bus")
    bus = SessionBus(home)
    xserver = XServer(home)
    env = bus.env(dict(xserver.env, QT_QPA_PLATFORM="xcb"))
    start_openbox(xserver, env)
    watcher = xserver.watch_maps()
    old = [f"2024/02/{28 - i:02d} 07:30" for i in range(14)]
    home.write("DayTime.log", utf16_history(old))

    # Sped up a hundred times, so that a run completes in seven seconds.
    first = Palmora(BINARY, home, xserver, faketime="@2024-03-05 07:00:00 x100", env=env)
    first.wait_window()
    wait_for("the first copy to own its name", lambda: bus.owner(APP_ID))
    wait_for("openbox to manage the window", lambda: first.wid in xwindow.client_list(xserver.x))
    idle = idle_time_band(first)
    minimise(xserver, first)
    took = [second_start(home, xserver, dict(env, DESKTOP_STARTUP_ID="palmora-check_TIME0"),
                         first, watcher, "minimised")]
    expect_forward(xserver, first, "minimised")
    check(startup_id(xserver.x, first.wid) == "palmora-check_TIME0",
          f"the first window's startup id: {startup_id(xserver.x, first.wid)!r}")
    check(first.alive(), "the first copy ended")

    # A run in it, saved as it completes; a start afterwards hands over as well.
    start_run(home, first, utf16_history(old), idle)
    saved = home.read("DayTime.log")
    text = saved[2:].decode("utf-16-le")
    lines = text.split("\r\n")[:-1]
    check(saved[:2] == b"\xff\xfe" and len(lines) == 14 and lines[1:] == old[:13]
          and re.fullmatch(r"2024/03/05 07:\d\d", lines[0]), f"DayTime.log holds {saved!r}")
    minimise(xserver, first)
    took.append(second_start(home, xserver, env, first, watcher, "after the run"))
    expect_forward(xserver, first, "after the run")
    first.close()
    first.expect_clean_exit(60)
    check(home.read("DayTime.log") == saved,
          f"the close lost the run: DayTime.log holds {home.read('DayTime.log')!r}")

    # A first copy killed leaves its name with its process: the next start is a first.
    again = Palmora(BINARY, home, xserver, env=env)
    again.wait_window()
    wait_for("the new copy to own the name", lambda: bus.owner(APP_ID))
    again.kill()
    wait_for("the name to be let go", lambda: not bus.owner(APP_ID))
    after = Palmora(BINARY, home, xserver, env=env)
    after.wait_window()
    after.close()
    after.expect_clean_exit(60)
    log(f"second starts took {', '.join(f'{t:.2f}' for t in took)} s")


def without_a_bus():
    home = Home("single-nobus")
    xserver = XServer(home)
    env = dict(xserver.env, QT_QPA_PLATFORM="xcb")
    check(not os.path.exists(os.path.join(home.runtime, "bus")), "a bus in the runtime folder")
    watcher = xserver.watch_maps()
    first = Palmora(BINARY, home, xserver, env=env)
    first.wait_window()
    second_start(home, xserver, env, first, watcher, "no bus")
    check(first.alive(), "the first copy ended")
    # Killed, its lock stays behind, and is taken over.
    first.kill()
    lock = os.path.join(home.runtime, APP_ID + ".lock")
    check(os.path.exists(lock), f"no lock at {lock}")
    after = Palmora(BINARY, home, xserver, env=env)
    after.wait_window()
    after.close()
    after.expect_clean_exit(60)


if __name__ == "__main__":
    sys.exit(main([on_a_session_bus, without_a_bus]))
