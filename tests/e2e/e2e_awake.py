#!/usr/bin/python3
"""A run keeps the screen on: under Xvfb with its own screen saver at five seconds, the saver
starts while the window idles, never during a whole run (sped up) and within its timeout once
the run has ended; on a private session bus with python-dbusmock's org.freedesktop.ScreenSaver
(on both of its paths, or only the second) and org.freedesktop.PowerManagement, a run takes one
Inhibit of each with the program's name and a reason, and a stop, the end of a whole run and a
close give back the same cookies, also one that comes after the stop; idle, the program makes
no call, and a run opens no connection of its own; a bus without those services changes
nothing.

usage: e2e_awake.py PALMORA_BINARY
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
from palmora_e2e import (LIST_WIDTH, SKY_BLUE, CheckFailed, Home, MockService,  # noqa: E402
                         Palmora, SessionBus, XServer, check, log, main, wait_for)

BINARY = sys.argv[1]
SPEED = 10  # a whole run in 67 s
SAVER_TIMEOUT = 5
# The saver and the program's answers on a machine whose cores are all busy.
SLACK = 3.0
NAME_AND_REASON = 'Inhibit "Palmora" "運動の計測中"'
AUDIO_LINE = "No audio device: the prompts stay silent.\n"
# Each Inhibit answers a cookie of its own: the path it came to, and how many it has given.
COOKIE = "self.given = getattr(self, 'given', 0) + 1\nret = dbus.UInt32({base} + self.given)"


def start(home, xserver, bus=None, speed=SPEED):
    env = bus.env({}) if bus else None
    app = Palmora(BINARY, home, xserver, faketime=f"+0 x{speed}" if speed > 1 else None, env=env)
    app.wait_window()
    x, y, _, _ = app.form.label_time
    wait_for("the first paint", lambda: app.grab((x + 2, y + 2, 1, 1)).pixel(0, 0) == SKY_BLUE,
             60)
    return app


def saver_on(xserver):
    return xserver.x.screen().root.screensaver_query_info().state == 1


def history_shown(app):
    """The list's first row holds a line: the run has reached its last step."""
    panel = app.form.list_box[0]
    image = app.grab((panel, 0, LIST_WIDTH, 40))
    return bool(image.ink((0, 0, LIST_WIDTH, 40), image.pixel(2, 38), 40))


def time_band(app):
    return app.grab(app.form.label_time).data


def saver_held_through_a_whole_run():
    home = Home("awake-x")
    xserver = XServer(home)
    xserver.run("xset", "s", str(SAVER_TIMEOUT), str(SAVER_TIMEOUT))
    check(xserver.x.has_extension("MIT-SCREEN-SAVER"), "Xvfb has no MIT-SCREEN-SAVER")
    app = start(home, xserver)
    # Idle, the saver starts as the server's timeout says.
    wait_for("the saver while idle", lambda: saver_on(xserver), SAVER_TIMEOUT + 30)
    clicked = app.click_button()
    wait_for("the saver to end at the click", lambda: not saver_on(xserver), 10)
    # The whole run: the saver never starts, however long a busy machine takes for it.
    deadline = clicked + 300
    while not history_shown(app):
        check(not saver_on(xserver), f"the saver started {time.monotonic() - clicked:.1f} s "
              "into the run")
        check(time.monotonic() < deadline and app.alive(), "the run did not end")
        time.sleep(0.1)
    ended = time.monotonic()
    check(ended - clicked > 666 / SPEED - 1, f"the run ended after {ended - clicked:.1f} s")
    # The final reset comes one second of the program's after the history line.
    wait_for("the saver after the run", lambda: saver_on(xserver), SAVER_TIMEOUT + SLACK)
    log(f"run of {ended - clicked:.1f} s without the saver; it started "
        f"{time.monotonic() - ended:.1f} s after the run's last step")
    app.close()
    app.expect_clean_exit()
    check(app.output() == AUDIO_LINE, f"the program's output: {app.output()!r}")


def screen_saver_service(home, bus, paths, answer_after=0):
    service = MockService(home, bus, "org.freedesktop.ScreenSaver", paths[0],
                          "org.freedesktop.ScreenSaver")
    wait = f"time.sleep({answer_after})\n" if answer_after else ""
    for number, path in enumerate(paths):
        service.add_method(path, "Inhibit", "ss", "u",
                           wait + COOKIE.format(base=1000 * (number + 1)))
        service.add_method(path, "UnInhibit", "u", "", "")
    return service


def wait_calls(service, expected, seconds=30):
    try:
        wait_for(f"{service.name}'s calls {expected}", lambda: service.calls() == expected,
                 seconds)
    except CheckFailed:
        raise CheckFailed(f"{service.name} took {service.calls()}, not {expected}")


def bus_holds_each_run_once():
    home = Home("awake-bus")
    xserver = XServer(home)
    xserver.run("xset", "s", str(SAVER_TIMEOUT), str(SAVER_TIMEOUT))
    bus = SessionBus(home)
    saver = screen_saver_service(home, bus, ["/org/freedesktop/ScreenSaver", "/ScreenSaver"])
    power = MockService(home, bus, "org.freedesktop.PowerManagement",
                        "/org/freedesktop/PowerManagement/Inhibit",
                        "org.freedesktop.PowerManagement.Inhibit")
    power.add_method("/org/freedesktop/PowerManagement/Inhibit", "Inhibit", "ss", "u",
                     COOKIE.format(base=3000))
    power.add_method("/org/freedesktop/PowerManagement/Inhibit", "UnInhibit", "u", "", "")
    app = start(home, xserver, bus)
    # Idle: not a call. Qt's own connection may be there from the start; the run adds none.
    time.sleep(2)
    check(saver.calls() == [] and power.calls() == [],
          f"calls while idle: {saver.calls()} {power.calls()}")
    connections = bus.connections_of(app.pid())

    # A run stopped by a click: one Inhibit each, on the first path, and its cookie back.
    app.click_button()
    wait_calls(saver, [NAME_AND_REASON])
    wait_calls(power, [NAME_AND_REASON])
    time.sleep(3)
    stopped = app.click_button()
    wait_calls(saver, [NAME_AND_REASON, "UnInhibit 1001"])
    wait_calls(power, [NAME_AND_REASON, "UnInhibit 3001"])
    # The X server's own saver is let go too.
    wait_for("the saver after a stop", lambda: saver_on(xserver),
             SAVER_TIMEOUT + SLACK - (time.monotonic() - stopped))
    log(f"stopped: the saver started {time.monotonic() - stopped:.1f} s after the click")

    # A whole run takes a hold of its own and gives it back at the final reset.
    clicked = app.click_button()
    wait_calls(saver, [NAME_AND_REASON, "UnInhibit 1001", NAME_AND_REASON])
    wait_for("the end of the run", lambda: history_shown(app) or not app.alive(), 300)
    ended = time.monotonic()
    check(ended - clicked > 666 / SPEED - 1, f"the run ended after {ended - clicked:.1f} s")
    wait_calls(saver, [NAME_AND_REASON, "UnInhibit 1001", NAME_AND_REASON, "UnInhibit 1002"])
    wait_calls(power, [NAME_AND_REASON, "UnInhibit 3001", NAME_AND_REASON, "UnInhibit 3002"])
    log(f"whole run of {ended - clicked:.1f} s held and let go")
    # Idle again: nothing more, at the close neither.
    time.sleep(1)
    check(bus.connections_of(app.pid()) == connections,
          f"on the bus with {bus.connections_of(app.pid())}, idle with {connections}")
    app.close()
    app.expect_clean_exit()
    check(len(saver.calls()) == 4 and len(power.calls()) == 4,
          f"calls after the run: {saver.calls()[4:]} {power.calls()[4:]}")
    check(app.output() == AUDIO_LINE, f"the program's output: {app.output()!r}")


def bus_second_path_and_a_close():
    home = Home("awake-path")
    xserver = XServer(home)
    bus = SessionBus(home)
    saver = screen_saver_service(home, bus, ["/ScreenSaver"])
    app = start(home, xserver, bus)
    app.click_button()
    # Where the first path is not served, the second; closed while running, its cookie back.
    wait_calls(saver, [NAME_AND_REASON])
    app.close()
    app.expect_clean_exit()
    wait_calls(saver, [NAME_AND_REASON, "UnInhibit 1001"], 10)
    check(app.output() == AUDIO_LINE, f"the program's output: {app.output()!r}")


def bus_answer_after_the_stop():
    """A service slow to answer: the run is stopped before its cookie comes, and the cookie is
    given back as soon as it does. At real speed, so that the call does not time out first."""
    home = Home("awake-slow")
    xserver = XServer(home)
    bus = SessionBus(home)
    saver = screen_saver_service(home, bus, ["/org/freedesktop/ScreenSaver"], answer_after=2)
    app = start(home, xserver, bus, speed=1)
    app.click_button()
    wait_calls(saver, [NAME_AND_REASON])
    app.click_button()
    wait_calls(saver, [NAME_AND_REASON, "UnInhibit 1001"])
    time.sleep(1)
    app.close()
    app.expect_clean_exit()
    check(saver.calls() == [NAME_AND_REASON, "UnInhibit 1001"], f"calls: {saver.calls()}")
    check(app.output() == AUDIO_LINE, f"the program's output: {app.output()!r}")


def bus_without_the_services():
    home = Home("awake-none")
    xserver = XServer(home)
    bus = SessionBus(home)
    app = start(home, xserver, bus)
    idle = time_band(app)
    app.click_button()
    # The run goes on as ever: the time counts down, and a click stops it.
    wait_for("the countdown", lambda: time_band(app) != idle, 30)
    time.sleep(2)
    app.click_button()
    wait_for("the reset", lambda: time_band(app) == idle, 30)
    app.close()
    app.expect_clean_exit()
    check(app.output() == AUDIO_LINE, f"the program's output: {app.output()!r}")


if __name__ == "__main__":
    sys.exit(main([saver_held_through_a_whole_run, bus_holds_each_run_once,
                   bus_second_path_and_a_close, bus_answer_after_the_stop,
                   bus_without_the_services]))
