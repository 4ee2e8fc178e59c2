#!/usr/bin/python3
"""The real program stopped with SIGSTOP for ten seconds in the middle of the announcement,
as a debugger, a paused virtual machine or a thrashing machine stops it: going on, it shows
the announcement for the seconds it had left, and step 1 comes neither at once nor in the
first second.

usage: e2e_stall.py PALMORA_BINARY
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
from palmora_e2e import Home, Palmora, XServer, announcement_outlasts_a_stop, main  # noqa: E402

BINARY = sys.argv[1]


def announcement_outlasts_a_stop_on_x():
    home = Home("stall")
    xserver = XServer(home)
    app = Palmora(BINARY, home, xserver)
    app.wait_window()
    announcement_outlasts_a_stop(app, app.pid())
    app.close()
    app.expect_clean_exit()


if __name__ == "__main__":
    sys.exit(main([announcement_outlasts_a_stop_on_x]))
