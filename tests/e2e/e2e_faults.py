#!/usr/bin/python3
"""Saving at close when the disk says no: a data folder that has become read-only, and a full
filesystem. The real program must show its error box, keep its window open and leave both old
files whole; once the fault is gone, closing again saves both.

Needs root's right to mount; skips (77) where that is not allowed.

usage: e2e_faults.py PALMORA_BINARY
"""
import errno
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
from palmora_e2e import (  # noqa: E402
    Home, Mount, Palmora, XServer, check, log, main, skip_unless, utf16_history)

BINARY = sys.argv[1]
# More lines than the file keeps, so that a successful save changes it.
OLD_LINES = [f"2024/02/{day:02d} 07:30" for day in range(28, 8, -1)]
OLD_HISTORY = utf16_history(OLD_LINES)
NEW_HISTORY = utf16_history(OLD_LINES[:14])
# Without the MAX line, so that a successful save changes this file too.
OLD_SETTINGS = b"[Window]\r\nTop=10\r\nLeft=20\r\nHeight=480\r\nWidth=1400\r\n"
NEW_SETTINGS = OLD_SETTINGS + b"MAX=0\r\n"


def seed(home):
    home.write("DayTime.log", OLD_HISTORY)
    home.write("Palmora.ini", OLD_SETTINGS)


def refused_close_keeps_everything(home, xserver, app, undo_fault):
    """Closes into the fault, checks what must hold, removes the fault and closes again."""
    app.close()
    box = xserver.wait_window(r"^Palmora$", 60)
    time.sleep(0.3)
    check(app.alive(), "the program ended although saving failed")
    check(app.wid in xserver.find_windows(r"^Palmora \d"), "the main window is gone")
    check(home.read("DayTime.log") == OLD_HISTORY, "the old DayTime.log was changed")
    check(home.read("Palmora.ini") == OLD_SETTINGS, "the old Palmora.ini was changed")
    leftovers = sorted(set(os.listdir(home.data_folder)) - {"DayTime.log", "Palmora.ini", "filler"})
    check(not leftovers, f"left behind: {leftovers}")
    log(f"error box {box} shown; window open, old files whole")

    xserver.close(box)  # the user dismisses the box
    deadline = time.monotonic() + 10
    while xserver.find_windows(r"^Palmora$"):
        check(time.monotonic() < deadline, "the error box does not go away")
        time.sleep(0.05)
    time.sleep(0.3)
    check(app.alive() and app.wid in xserver.find_windows(r"^Palmora \d"),
          "the window did not stay open after the error box")

    undo_fault()
    app.close()
    app.expect_clean_exit()
    check(home.read("DayTime.log") == NEW_HISTORY, "closing again did not save the history")
    check(home.read("Palmora.ini") == NEW_SETTINGS,
          f"closing again saved the settings as {home.read('Palmora.ini')!r}")


def read_only_data_folder():
    home = Home("readonly")
    seed(home)
    xserver = XServer(home)
    app = Palmora(BINARY, home, xserver)
    app.wait_window()
    folder = home.data_folder
    # Root writes through chmod; a read-only bind mount stops it.
    fault = Mount("-o", "bind,ro", folder, folder)
    skip_unless(fault.mounted, f"can't make a read-only mount here: {fault.error}")
    refused_close_keeps_everything(home, xserver, app, fault.undo)


def full_filesystem():
    home = Home("diskfull")
    os.makedirs(home.data_home)
    disk = Mount("-t", "tmpfs", "-o", "size=64k", "tmpfs", home.data_home)
    skip_unless(disk.mounted, f"can't mount a small tmpfs here: {disk.error}")
    seed(home)
    xserver = XServer(home)
    app = Palmora(BINARY, home, xserver)
    app.wait_window()
    filler = home.path("filler")
    fd = os.open(filler, os.O_WRONLY | os.O_CREAT, 0o644)
    try:
        while True:
            os.write(fd, b"\0" * 512)
    except OSError as error:
        check(error.errno == errno.ENOSPC, f"filling the disk: {error}")
    finally:
        os.close(fd)
    refused_close_keeps_everything(home, xserver, app, lambda: os.remove(filler))


if __name__ == "__main__":
    sys.exit(main([read_only_data_folder, full_filesystem]))
