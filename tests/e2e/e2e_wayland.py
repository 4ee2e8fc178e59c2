#!/usr/bin/python3
"""Palmora in a Wayland session: Weston's headless compositor, with and without an X server
beside it. With one (XWayland's place, here Xvfb), the window opens on X at its stored bounds
and closing keeps them. On Wayland alone, or when the user asks for Wayland, the window opens
at its stored size, SIGTERM ends the program with 0, and the stored position is still in
Palmora.ini: a Wayland client can't know it.

usage: e2e_wayland.py PALMORA_BINARY
"""
import os
import re
import signal
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
from palmora_e2e import CheckFailed, Home, Palmora, Weston, XServer, check, log, main  # noqa: E402

BINARY = sys.argv[1]
STORED = (300, 200, 1000, 450)  # x, y, width, height


def settings(bounds):
    x, y, w, h = bounds
    return f"[Window]\r\nTop={y}\r\nLeft={x}\r\nHeight={h}\r\nWidth={w}\r\nMAX=0\r\n".encode()


def wait_until(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            raise CheckFailed(f"{what} within {seconds} s")
        time.sleep(0.05)


def beside_an_x_server():
    home = Home("wayland-and-x")
    xserver = XServer(home)
    weston = Weston(home)
    home.write("Palmora.ini", settings(STORED))
    app = Palmora(BINARY, home, xserver, env={"WAYLAND_DISPLAY": weston.SOCKET})
    app.wait_window()
    # The frame settles once the window is mapped.
    deadline = time.monotonic() + 10
    while app.geometry() != STORED and time.monotonic() < deadline:
        time.sleep(0.05)
    check(app.geometry() == STORED, f"the window opened on X at {app.geometry()}, not {STORED}")
    app.close()
    app.expect_clean_exit()
    saved = home.read("Palmora.ini")
    check(saved == settings(STORED), f"Palmora.ini after closing: {saved!r}")


def on_wayland(name, env, display):
    home = Home(name)
    xserver = XServer(home) if display else None
    weston = Weston(home)
    home.write("Palmora.ini", settings(STORED))
    # libwayland's own trace of the requests tells that the window is up, and its size.
    app = Palmora(BINARY, home, xserver,
                  env={"WAYLAND_DISPLAY": weston.SOCKET, "WAYLAND_DEBUG": "client", **env})

    def shown():
        output = app.output()
        check(app.alive(), f"Palmora ended with {app.process.returncode}:\n{output[-4000:]}")
        return ('set_title("Palmora ' in output and
                re.search(r"wl_surface@\d+\.attach\(wl_buffer@", output))

    wait_until(shown, 20, "no window shown on Wayland")
    if xserver:
        check(not xserver.find_windows(r"^Palmora"), "the window opened on X")
    # Qt 6.4 sends the first frame's geometry with its own title bar counted in (1006 x 483
    # here), and the content's size a few milliseconds later: the size the window settles at
    # is the one to check.
    def sizes():
        return re.findall(r"xdg_surface@\d+\.set_window_geometry\(-?\d+, -?\d+, (\d+), (\d+)\)",
                          app.output())

    stored_size = (str(STORED[2]), str(STORED[3]))
    try:
        wait_until(lambda: sizes() and sizes()[-1] == stored_size, 10,
                   f"the window did not settle at its stored size {STORED[2]} x {STORED[3]}")
    finally:
        log(f"window geometry sent to the compositor: {sizes()}")
    app.process.send_signal(signal.SIGTERM)
    app.expect_clean_exit()
    saved = home.read("Palmora.ini")
    check(saved == settings(STORED), f"Palmora.ini after SIGTERM: {saved!r}")


def wayland_only():
    on_wayland("wayland-only", {}, display=False)


def wayland_by_choice():
    on_wayland("wayland-by-choice", {"QT_QPA_PLATFORM": "wayland"}, display=True)


if __name__ == "__main__":
    sys.exit(main([beside_an_x_server, wayland_only, wayland_by_choice]))
