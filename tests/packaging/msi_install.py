#!/usr/bin/python3
"""The Windows installer under Wine, as an administrator and a user meet it, in a fresh Wine
prefix on a virtual X server: a silent install over an older version, which it replaces; a
rebuild of the same version and an older version over it, which leave it as it is; the
Start-menu shortcut, which starts the installed program; and the uninstall entry's own
command, which removes program, shortcut and entry and leaves the user's history alone.

usage: msi_install.py MSI STAGE VERSION CMAKE
  STAGE  the installed tree the installer was made from (what the zip holds)
"""
import filecmp
import glob
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
from palmora_e2e import (Home, XServer, at_exit, check, log, main, need_tools,  # noqa: E402
                         utf16_history)
import msi  # noqa: E402

MSI = os.path.abspath(sys.argv[1])
STAGE = os.path.abspath(sys.argv[2])
VERSION, CMAKE = sys.argv[3:5]
TITLE = r"^Palmora \d{4}/\d{2}/\d{2}$"
UNINSTALL = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"
# What msiexec answers, cut to 8 bits by wine: ERROR_INSTALL_FAILURE (1603) and
# ERROR_PRODUCT_VERSION (1638, another version of this product is installed).
INSTALL_FAILURE = 1603 % 256
PRODUCT_VERSION = 1638 % 256
MAKE_PREFIX = os.path.join(msi.SOURCE_DIR, "tests", "helpers", "make_wineprefix.sh")


class WinePrefix:
    """A Wine prefix of the check's own, with a user whose roaming AppData holds a history."""

    def __init__(self, home, xserver):
        need_tools("wine", "wineserver", "wineboot")
        self.path = os.path.join(home.root, "wine")
        self.env = dict(xserver.env, WINEPREFIX=self.path, WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree,mshtml=")
        subprocess.run([MAKE_PREFIX, self.path], env=self.env, check=True, capture_output=True)
        at_exit(lambda: subprocess.run(["wineserver", "-k"], env=self.env, check=False))
        users = [u for u in glob.glob(os.path.join(self.path, "drive_c", "users", "*"))
                 if os.path.basename(u) != "Public"]
        check(len(users) == 1, f"the prefix has the users {users}")
        self.roaming = os.path.join(users[0], "AppData", "Roaming")
        self.program_folder = os.path.join(self.path, "drive_c", "Program Files", "Palmora")

    def run(self, *command):
        """Runs a Windows command to its end and waits for what it started; its exit code.
        Nothing is read from it: what it starts would hold a pipe open."""
        code = subprocess.run(["wine", *command], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode
        subprocess.run(["wineserver", "-w"], env=self.env, check=True)
        return code

    def msiexec_install(self, path):
        return self.run("msiexec", "/i", "Z:" + path.replace("/", "\\"), "/qn")

    def registry(self, key):
        """The subkeys of key, each with its values by name; {} when key is not there."""
        result = subprocess.run(["wine", "reg", "query", key, "/s"], env=self.env,
                                capture_output=True, text=True, errors="replace")
        if result.returncode:
            return {}
        found = {}
        values = None
        for line in result.stdout.splitlines():
            if line.startswith("HKEY_"):
                values = found.setdefault(line.strip(), {})
                continue
            value = re.match(r"^    (.*?)    (REG_[A-Z_]+)(?:    (.*))?$", line)
            if value and values is not None:
                values[value.group(1)] = value.group(3) or ""
        return found

    def entries(self):
        """The uninstall entries named Palmora, by their key's last part."""
        return {key.rsplit("\\", 1)[1]: values for key, values in self.registry(UNINSTALL).items()
                if values.get("DisplayName") == "Palmora"}

    def product_icons(self):
        """Where Windows Installer keeps the icon of each product named Palmora."""
        return [values.get("ProductIcon") for values in
                self.registry(r"HKCR\Installer\Products").values()
                if values.get("ProductName") == "Palmora"]

    def unix_path(self, windows_path):
        check(windows_path[:3].upper() == "C:\\", f"not on drive C: {windows_path!r}")
        return os.path.join(self.path, "drive_c", *windows_path[3:].split("\\"))

    def shortcuts(self):
        """Palmora's Start-menu shortcuts: Wine puts a machine's in the user's menu too."""
        menus = [os.path.join(self.roaming, "Microsoft", "Windows", "Start Menu", "Programs"),
                 os.path.join(self.path, "drive_c", "ProgramData", "Microsoft", "Windows",
                              "Start Menu", "Programs")]
        return [p for p in (os.path.join(m, "Palmora.lnk") for m in menus) if os.path.exists(p)]


def only_entry(prefix, version):
    """The one uninstall entry there is, of version, with its publisher and place."""
    entries = prefix.entries()
    check(len(entries) == 1, f"uninstall entries: {entries}")
    code, entry = next(iter(entries.items()))
    check(code == msi.product_code(version) and entry.get("DisplayVersion") == version,
          f"the entry is {code} version {entry.get('DisplayVersion')}, not {version}")
    return entry


def installed_as_built(prefix):
    """The program folder holds the installed tree, byte for byte."""
    staged = msi.tree(STAGE)
    installed = msi.tree(prefix.program_folder)
    check(installed.keys() == staged.keys(),
          f"installed {sorted(installed)}, not {sorted(staged)}")
    different = [n for n in staged if not filecmp.cmp(staged[n], installed[n], shallow=False)]
    check(not different, f"installed files differ from the built ones: {different}")


def start_from_shortcut(prefix, xserver):
    """The Start-menu shortcut starts the installed program: its window appears, and it
    closes as a user closes it."""
    links = prefix.shortcuts()
    check(len(links) == 1, f"Start-menu shortcuts: {links}")
    # The link's own record of its target, as Explorer shows it under "Target".
    with open(links[0], "rb") as f:
        target = b"C:\\Program Files\\Palmora\\palmora.exe"
        check(target.lower() in f.read().lower(), f"the shortcut does not lead to {target}")
    subprocess.run(["wine", "start", "/unix", links[0]], env=prefix.env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wid = xserver.wait_window(TITLE, 90)
    log(f"window {xserver.title(wid)!r} from {links[0]}")
    xserver.close(wid)
    subprocess.run(["wineserver", "-w"], env=prefix.env, check=True, timeout=90)
    check(not xserver.find_windows(TITLE), "the window is still there after it ended")


def install_upgrade_and_uninstall():
    home = Home("msi")
    xserver = XServer(home)
    prefix = WinePrefix(home, xserver)
    data = os.path.join(prefix.roaming, "Orvel Project", "Palmora")
    os.makedirs(data)
    history = utf16_history(["2026/12/14 07:30", "2026/12/13 07:31"])
    with open(os.path.join(data, "DayTime.log"), "wb") as f:
        f.write(history)
    older_version = msi.older_version(VERSION)
    older = msi.make_msi(CMAKE, STAGE, older_version, home.root)
    rebuilt = msi.make_msi(CMAKE, STAGE, VERSION, home.root)

    log(f"installing {older_version}, then {VERSION} over it")
    check(prefix.msiexec_install(older) == 0, f"installing {older_version} failed")
    only_entry(prefix, older_version)
    code = prefix.msiexec_install(MSI)
    check(code == 0, f"installing {VERSION} over {older_version} ended with {code}")
    entry = only_entry(prefix, VERSION)
    log("entry: " + ", ".join(f"{k}={entry.get(k)!r}" for k in
                              ("DisplayName", "DisplayVersion", "Publisher", "InstallLocation",
                               "UninstallString")))
    for name, value in (("Publisher", "Orvel Project"),
                        ("InstallLocation", "C:\\Program Files\\Palmora\\")):
        check(entry.get(name) == value, f"the entry's {name} is {entry.get(name)!r}")
    installed_as_built(prefix)
    icons = prefix.product_icons()
    check(len(icons) == 1 and icons[0], f"product icons: {icons}")
    check(filecmp.cmp(prefix.unix_path(icons[0]),
                      os.path.join(msi.SOURCE_DIR, "resources", "icons", "palmora.ico"),
                      shallow=False), f"the entry's icon {icons[0]} is not Palmora's")

    log(f"a rebuild of {VERSION}, then {older_version} again")
    code = prefix.msiexec_install(rebuilt)
    check(code in (0, PRODUCT_VERSION), f"installing a rebuild ended with {code}")
    only_entry(prefix, VERSION)
    code = prefix.msiexec_install(older)
    check(code == INSTALL_FAILURE, f"installing {older_version} over {VERSION} ended with {code}")
    only_entry(prefix, VERSION)
    installed_as_built(prefix)

    start_from_shortcut(prefix, xserver)

    command = entry.get("UninstallString", "").split()
    log(f"uninstalling with {command} /qn")
    check(len(command) == 2 and command[0].lower() == "msiexec.exe" and
          command[1].upper() == f"/X{msi.product_code(VERSION)}",
          f"the entry uninstalls with {command}")
    code = prefix.run(*command, "/qn")
    check(code == 0, f"uninstalling ended with {code}")
    check(not os.path.exists(prefix.program_folder),
          f"left behind: {sorted(msi.tree(prefix.program_folder))}")
    check(not prefix.shortcuts(), f"shortcut left behind: {prefix.shortcuts()}")
    check(not prefix.entries(), f"entries left behind: {prefix.entries()}")
    check(not prefix.product_icons(), "Windows Installer still knows Palmora")
    with open(os.path.join(data, "DayTime.log"), "rb") as f:
        kept = f.read()
    check(kept == history, f"the history is now {kept!r}")


if __name__ == "__main__":
    need_tools("wixl", "msiinfo")
    sys.exit(main([install_upgrade_and_uninstall]))
