#!/usr/bin/python3
"""Two monitors under Xvfb: one 3840x1080 screen split by RandR into a primary monitor A on
the left and a monitor B on the right, which Qt sees as two screens. A window stored on B
opens there; once B is gone, the same stored window opens centred on A.

usage: e2e_monitors.py PALMORA_BINARY
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
from palmora_e2e import Home, Palmora, XServer, check, log, main, need_tools  # noqa: E402

BINARY = sys.argv[1]
ON_B = (2300, 200, 1000, 500)  # x, y, width, height: wholly on the right-hand monitor
CENTRED_ON_A = ((1920 - 1000) // 2, (1080 - 500) // 2, 1000, 500)


def settings(bounds):
    x, y, w, h = bounds
    return f"[Window]\r\nTop={y}\r\nLeft={x}\r\nHeight={h}\r\nWidth={w}\r\nMAX=0\r\n".encode()


def open_and_close(home, xserver):
    app = Palmora(BINARY, home, xserver)
    app.wait_window()
    time.sleep(0.2)
    bounds = app.geometry()
    app.close()
    app.expect_clean_exit()
    return bounds


def stored_on_a_monitor_that_is_gone():
    need_tools("xrandr")
    home = Home("monitors")
    xserver = XServer(home, 3840, 1080)
    xserver.run("xrandr", "--setmonitor", "*A", "1920/508x1080/286+0+0", "screen")
    xserver.run("xrandr", "--setmonitor", "B", "1920/508x1080/286+1920+0", "none")
    log(xserver.run("xrandr", "--listmonitors").strip())

    home.write("Palmora.ini", settings(ON_B))
    bounds = open_and_close(home, xserver)
    check(bounds == ON_B, f"with both monitors the window opened at {bounds}, not {ON_B}")
    check(home.read("Palmora.ini") == settings(ON_B), "Palmora.ini changed on monitor B")

    xserver.run("xrandr", "--delmonitor", "B")
    log(xserver.run("xrandr", "--listmonitors").strip())
    bounds = open_and_close(home, xserver)
    check(bounds == CENTRED_ON_A, f"with monitor B gone the window opened at {bounds}, "
          f"not centred on A at {CENTRED_ON_A}")
    check(home.read("Palmora.ini") == settings(CENTRED_ON_A),
          f"Palmora.ini after centring: {home.read('Palmora.ini')!r}")


if __name__ == "__main__":
    sys.exit(main([stored_on_a_monitor_that_is_gone]))
