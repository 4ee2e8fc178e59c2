#!/usr/bin/python3
"""The portable zip: it holds the installed tree byte for byte in one folder, its entries
sorted and all dated alike, so that the same tree always makes the same zip; unpacked into a
folder of the user's, its palmora.exe starts under Wine, shows its window and closes with 0.

usage: windows_zip.py ZIP STAGE
  STAGE  the installed tree the zip was made from (what the installer holds)
"""
import filecmp
import os
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "helpers"))
from palmora_e2e import (Home, Palmora, XServer, at_exit, check, log, main,  # noqa: E402
                         need_tools)
import msi  # noqa: E402

ZIP = os.path.abspath(sys.argv[1])
STAGE = os.path.abspath(sys.argv[2])
TOP = os.path.basename(ZIP)[:-len(".zip")]
MAKE_PREFIX = os.path.join(msi.SOURCE_DIR, "tests", "helpers", "make_wineprefix.sh")


def contents():
    """The installed tree under one folder named like the zip, sorted, dated alike, the
    program marked as one."""
    with zipfile.ZipFile(ZIP) as archive:
        infos = archive.infolist()
    names = [i.filename for i in infos]
    check(names == sorted(names), f"entries not sorted by name: {names}")
    check(all(n == TOP + "/" or n.startswith(TOP + "/") for n in names),
          f"entries outside {TOP}/: {[n for n in names if not n.startswith(TOP + '/')]}")
    files = {n[len(TOP) + 1:] for n in names if not n.endswith("/")}
    check(files == set(msi.tree(STAGE)), f"the zip holds {sorted(files)}, the tree "
          f"{sorted(msi.tree(STAGE))}")
    check(len({i.date_time for i in infos}) == 1,
          f"entries dated differently: {sorted({i.date_time for i in infos})}")
    check(not any(i.extra for i in infos), "entries carry extra fields (owners, other times)")
    modes = {i.filename: i.external_attr >> 16 for i in infos}
    check(modes[f"{TOP}/palmora.exe"] == 0o100755, f"palmora.exe has mode {modes}")


def runs_unpacked():
    """Unpacked anywhere, the program runs from there."""
    home = Home("zip")
    xserver = XServer(home)
    folder = os.path.join(home.root, "drive_c", "My Programs")
    with zipfile.ZipFile(ZIP) as archive:
        archive.extractall(folder)
    unpacked = os.path.join(folder, TOP)
    different = [n for n, path in msi.tree(STAGE).items()
                 if not filecmp.cmp(path, os.path.join(unpacked, n), shallow=False)]
    check(not different, f"unpacked files differ from the installed ones: {different}")
    exe = os.path.join(unpacked, "palmora.exe")
    need_tools("wine", "wineserver", "wineboot")
    prefix = os.path.join(home.root, "wine")
    env = dict(WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    subprocess.run([MAKE_PREFIX, prefix], env=dict(xserver.env, **env), check=True,
                   capture_output=True)
    at_exit(lambda: subprocess.run(["wineserver", "-k"], env=dict(xserver.env, **env),
                                   check=False))
    app = Palmora(exe, home, xserver, env=env, launcher=["wine"])
    app.wait_window(90)
    log(f"window {app.title()!r} from {exe}")
    app.close()
    app.expect_clean_exit(60)
    subprocess.run(["wineserver", "-w"], env=dict(xserver.env, **env), check=True, timeout=60)


if __name__ == "__main__":
    sys.exit(main([contents, runs_unpacked]))
