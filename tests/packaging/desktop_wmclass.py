#!/usr/bin/python3
"""The dock knows the window: the menu entry's StartupWMClass is the class in the running
window's WM_CLASS, so that a task manager shows a running Palmora as its menu entry and
favourite rather than beside them.

usage: desktop_wmclass.py PALMORA DESKTOP_FILE
"""
import configparser
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "helpers"))
from palmora_e2e import Home, Palmora, XServer, check, log, main  # noqa: E402
from Xlib import Xatom  # noqa: E402

BINARY = os.path.abspath(sys.argv[1])
DESKTOP_FILE = sys.argv[2]


def startup_wm_class():
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(DESKTOP_FILE, encoding="utf-8")
    return entry["Desktop Entry"].get("StartupWMClass")


def window_class_is_the_entrys():
    wanted = startup_wm_class()
    check(wanted, f"{DESKTOP_FILE} has no StartupWMClass")
    home = Home("wmclass")
    xserver = XServer(home)
    app = Palmora(BINARY, home, xserver)
    wid = app.wait_window()
    window = xserver.x.create_resource_object("window", wid)
    prop = window.get_full_property(Xatom.WM_CLASS, Xatom.STRING)
    check(prop is not None, "the window has no WM_CLASS")
    # Two strings, each ended by a NUL: the instance's name, then the class.
    instance, klass = prop.value.decode("latin-1").split("\0")[:2]
    log(f"WM_CLASS {instance!r}, {klass!r}; StartupWMClass={wanted}")
    app.close()
    app.expect_clean_exit()
    check(klass == wanted, f"the window's class is {klass!r}, the entry says {wanted!r}")


if __name__ == "__main__":
    sys.exit(main([window_class_is_the_entrys]))
