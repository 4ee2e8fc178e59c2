#!/usr/bin/python3
"""palmora.exe, the Windows program, under Wine on a virtual X server, each check in a fresh
Wine prefix of its own: the start-up gate, the data folder in the roaming AppData, the window
with its icon from the first moment and its title, the prompts heard through Wine's sound
driver, both files written at close and the window back where it was, both written again
when the session ends during a run, a log-off held up by a save that fails, with the
system's own error box, the screen kept on while a run goes on, and a second start that brings the
minimised first window back.

usage: e2e_windows.py PALMORA_EXE WINE_PROBE_EXE
"""
import glob
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
import xwindow  # noqa: E402
from palmora_e2e import (  # noqa: E402
    CREAM, SKY_BLUE, CheckFailed, Home, Palmora, XServer, announcement_outlasts_a_stop, at_exit,
    check, check_readable, hear_first_two_prompts, log, main, measure_texts, need_tools,
    start_openbox, text_left_edge, utf16_history, wait_for)

EXE = os.path.abspath(sys.argv[1])
# A small Win32 program run in the same prefix: holds a file, lists the windows (wine_probe.cpp).
PROBE = os.path.abspath(sys.argv[2])
TITLE = r"^Palmora \d{4}/\d{2}/\d{2}$"


class WineHome(Home):
    """A home whose user runs Windows programs: a Wine prefix of its own, made fresh."""

    def __init__(self, name, xserver_env=None):
        need_tools("wine", "wineboot", "wineserver")
        super().__init__(name)
        self.prefix = os.path.join(self.root, "wine")
        # The host's fonts hidden from Wine: the program must show its texts in its own faces.
        self.fontconfig = os.path.join(self.root, "no-fonts.conf")
        os.mkdir(os.path.join(self.root, "fc-cache"))
        with open(self.fontconfig, "w") as f:
            f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                    '<fontconfig><include ignore_missing="yes">/etc/fonts/conf.d</include>'
                    f'<cachedir>{self.root}/fc-cache</cachedir></fontconfig>\n')
        env = self.env()
        env.pop("DISPLAY", None)
        listed = subprocess.run(["fc-list"], env=env, capture_output=True, text=True).stdout
        check(not listed.strip(), f"the host's fonts are still visible: {listed[:200]}")
        started = time.monotonic()
        subprocess.run(["wineboot", "-i"], env=env, check=True, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=env, check=True)
        # Made just now: without this, the first program would update it again (10-15 s).
        with open(os.path.join(self.prefix, ".update-timestamp"), "w") as f:
            f.write("disable\n")
        log(f"Wine prefix made in {time.monotonic() - started:.1f} s")
        users = [u for u in glob.glob(os.path.join(self.prefix, "drive_c", "users", "*"))
                 if os.path.basename(u) != "Public"]
        check(len(users) == 1, f"the prefix has the users {users}")
        fonts = glob.glob(os.path.join(self.prefix, "drive_c", "windows", "Fonts", "*"))
        check(not any(f.lower().endswith((".ttc", ".otf")) or "cjk" in f.lower() for f in fonts),
              f"the prefix has CJK fonts of its own: {fonts}")
        self.roaming = os.path.join(users[0], "AppData", "Roaming")
        check(os.path.isdir(self.roaming), "the prefix has no roaming AppData")
        self.data_folder = os.path.join(self.roaming, "Orvel Project", "Palmora")

    def env(self, display_name=None):
        env = super().env(display_name)
        # No offer to install Mono or Gecko, and Wine's own messages kept out of the log.
        env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                   FONTCONFIG_FILE=self.fontconfig)
        return env

    def wine(self, *command):
        env = self.env()
        subprocess.run(["wine", *command], env=env, check=True, capture_output=True)
        subprocess.run(["wineserver", "-w"], env=env, check=True)


def start(home, xserver):
    return Palmora(EXE, home, xserver, launcher=["wine"])


def roaming_appdata_on_a_missing_drive():
    """The roaming AppData on a drive letter that leads nowhere: no data folder can be made,
    so the program ends at once with 0, without a window or a dialog asking for a disk."""
    home = WineHome("windows-gate")
    os.symlink(os.path.join(home.root, "no-such-folder"),
               os.path.join(home.prefix, "dosdevices", "q:"))
    shell_folders = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer"
    for key in ("User Shell Folders", "Shell Folders"):
        home.wine("reg", "add", f"{shell_folders}\\{key}", "/v", "AppData", "/t", "REG_SZ",
                  "/d", r"Q:\Roaming", "/f")
    xserver = XServer(home)
    app = start(home, xserver)
    deadline = time.monotonic() + 30
    while app.alive():
        check(time.monotonic() < deadline, "palmora.exe still runs after 30 s")
        check(not xserver.find_windows(r"."), "a window appeared: "
              f"{[xserver.title(w) for w in xserver.find_windows(r'.')]}")
        time.sleep(0.05)
    check(app.process.returncode == 0, f"palmora.exe ended with {app.process.returncode}")
    check(not xserver.find_windows(r"."), "a window is left on the screen")
    check(not os.path.exists(os.path.join(home.roaming, "Orvel Project")),
          "a data folder was made in the prefix's own AppData")


def run_close_and_reopen():
    """A first start: the data folder made, the window titled with today's date, prompt 0 at
    the click and prompt 1 five seconds later; closed, both files written; reopened after it
    was moved, the window is back where it was left and shows the stored history."""
    home = WineHome("windows-run")
    xserver = XServer(home)

    def look(app):
        home.keep("running.png", app.grab().png())
        check(app.title() == "Palmora " + time.strftime("%Y/%m/%d"), f"title {app.title()!r}")
        check(os.path.isdir(home.data_folder), "no data folder in the roaming AppData")

    # Wine's sound driver opens a stream for the first prompt, which a busy machine delays by
    # up to half a second (measured: 0.14 s idle, 0.43 s with both cores busy); the second
    # prompt, on a stream already open, comes on time.
    hear_first_two_prompts(home, xserver, lambda: start(home, xserver), first_within=1.0,
                           second_late_within=0.5, before_close=look)
    # hear_first_two_prompts closed it: an abandoned run leaves an empty history.
    check(home.read("DayTime.log") == b"\xff\xfe",
          f"DayTime.log after an abandoned run: {home.read('DayTime.log')!r}")
    settings = home.read("Palmora.ini") or b""
    log(f"Palmora.ini: {settings!r}")
    check(settings.startswith(b"[Window]\r\nTop=") and settings.endswith(b"MAX=0\r\n"),
          "Palmora.ini does not hold the window's bounds")

    lines = ["2026/12/14 07:30", "2026/12/13 07:31"]
    home.write("DayTime.log", utf16_history(lines))
    app = start(home, xserver)
    app.wait_window()
    time.sleep(1.0)
    xserver.run("xdotool", "windowmove", str(app.wid), "300", "200")
    time.sleep(1.0)
    moved = app.geometry()
    log(f"moved to {moved}")
    app.close()
    app.expect_clean_exit(30)
    check(home.read("DayTime.log") == utf16_history(lines),
          f"DayTime.log rewritten as {home.read('DayTime.log')!r}")

    app = start(home, xserver)
    app.wait_window()
    time.sleep(1.0)
    check(app.geometry() == moved, f"reopened at {app.geometry()}, not at {moved}")
    home.keep("reopened.png", app.grab().png())
    app.close()
    app.expect_clean_exit(30)


def icon_from_the_first_map():
    """The window carries the program's icon the moment it is mapped, before the program has
    painted anything or set an icon of its own."""
    home = WineHome("windows-icon")
    xserver = XServer(home)
    watcher = xserver.watch_maps()
    app = start(home, xserver)
    wid, properties = xserver.first_map(watcher, r"^Palmora")
    icon = properties["_NET_WM_ICON"]
    # Width, height, then that many ARGB pixels: at least one image, and not an empty one.
    check(icon is not None and len(icon) > 2 and icon[0] * icon[1] > 0,
          "the window was mapped without an icon")
    images, at = [], 0
    while at + 2 <= len(icon):
        width, height = icon[at], icon[at + 1]
        images.append((width, height))
        at += 2 + width * height
    log(f"icon images at the first map: {images}")
    check(any(w >= 16 for w, _ in images), f"only tiny icon images: {images}")
    app.wait_window()
    app.close()
    app.expect_clean_exit(30)


# Windows' "High Contrast Black" scheme as the system colours it sets. Wine's
# SPI_GETHIGHCONTRAST always reads off, so the program sees only the colours.
HIGH_CONTRAST_BLACK = {
    "Window": "0 0 0", "WindowText": "255 255 255", "ButtonFace": "0 0 0",
    "ButtonText": "255 255 255", "ButtonHilight": "255 255 255", "ButtonLight": "255 255 255",
    "ButtonShadow": "255 255 255", "ButtonDkShadow": "255 255 255", "InfoWindow": "0 0 0",
    "InfoText": "255 255 255", "GrayText": "63 242 63", "Hilight": "26 235 255",
    "HilightText": "0 0 0", "Menu": "0 0 0", "MenuText": "255 255 255",
}


def readable_in(home, xserver, scheme):
    """Opens the program, reads each text's contrast off the screen idle and at step 1, and
    closes it; returns the texts as measured idle."""
    app = start(home, xserver)
    app.wait_window()
    announcement = wait_for("the step text drawn", lambda: text_left_edge(app), 60)
    idle = app.grab()
    home.keep(f"{scheme}-idle.png", idle.png())
    app.click_button()
    wait_for("step 1", lambda: (text_left_edge(app) or 0) > announcement + 50, 30)
    time.sleep(0.3)
    running = app.grab()
    home.keep(f"{scheme}-running.png", running.png())
    found = {}
    for moment, image in (("idle", idle), ("running", running)):
        found[moment] = measure_texts(image)
        for line in check_readable(found[moment], f"{scheme}, {moment}"):
            log(line)
    app.close()
    app.expect_clean_exit(30)
    return found["idle"]


def every_text_readable_in_both_schemes():
    """Each text's contrast from the screen at 4.5:1 or better, idle and running, with Wine's
    default colours (the cream, the sky blue and black text as ever) and then with the system
    colours of High Contrast Black set in the registry."""
    home = WineHome("windows-looks")
    home.write("DayTime.log", utf16_history(["2024/03/06 00:01", "2024/03/05 22:07"]))
    xserver = XServer(home)
    texts = readable_in(home, xserver, "default")
    for name, background in (("step text", CREAM), ("time", SKY_BLUE)):
        text, seen, _ = texts[name]
        check(seen == background and text == (0, 0, 0),
              f"default colours: the {name} is {text} on {seen}")
    for name, colour in HIGH_CONTRAST_BLACK.items():
        home.wine("reg", "add", r"HKCU\Control Panel\Colors", "/v", name, "/t", "REG_SZ",
                  "/d", colour, "/f")
    readable_in(home, xserver, "high-contrast-black")


def session_ends_during_a_run():
    """Log-off during a run: Windows asks whether the session may end, then ends it. The
    program writes both files, shows no dialog and ends with 0."""
    home = WineHome("windows-session")
    xserver = XServer(home)
    home.write("DayTime.log", utf16_history(["2026/12/14 07:30"]))
    app = start(home, xserver)
    app.wait_window()
    time.sleep(1.0)
    xserver.run("xdotool", "windowmove", str(app.wid), "310", "220")
    time.sleep(1.0)
    app.click_button()
    time.sleep(2.0)
    check(home.read("Palmora.ini") is None, "Palmora.ini written before the session ended")
    subprocess.run(["wineboot", "--end-session"], env=xserver.env, check=True,
                   capture_output=True, timeout=60)
    app.expect_clean_exit(30)
    check(home.read("DayTime.log") == utf16_history(["2026/12/14 07:30"]),
          f"DayTime.log at the end of the session: {home.read('DayTime.log')!r}")
    settings = home.read("Palmora.ini") or b""
    log(f"Palmora.ini: {settings!r}")
    # The X window is the client area; Wine counts the title bar above it into the frame.
    check(settings.startswith(b"[Window]\r\nTop=") and b"\r\nLeft=310\r\n" in settings and
          settings.endswith(b"MAX=0\r\n"), "Palmora.ini does not hold where the window was")
    others = [xserver.title(w) for w in xserver.find_windows(r".")]
    check(not others, f"a window is left on the screen: {others}")


def windows_process(home):
    """The Unix process that Wine runs this home's palmora.exe in: Wine names it after the
    program; its prefix tells it from another check's, or another build's, running beside it."""
    wanted = b"WINEPREFIX=" + home.prefix.encode()
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                program = f.read().split(b"\0")[0]
            if not program.lower().endswith(b"palmora.exe"):
                continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                if wanted in f.read().split(b"\0"):
                    return int(entry)
        except OSError:
            continue
    check(False, "no process runs this home's palmora.exe")


def announcement_outlasts_a_stop_under_wine():
    """palmora.exe's process stopped for ten seconds in the middle of the announcement, as a
    sleeping laptop is to Windows' clock: going on, it does not make up the missed seconds."""
    home = WineHome("windows-stall")
    xserver = XServer(home)
    app = start(home, xserver)
    app.wait_window()
    announcement_outlasts_a_stop(app, windows_process(home))
    app.close()
    app.expect_clean_exit(30)


def power_held_while_a_run_goes_on():
    """The screen kept on and the computer awake from a run's click to its end, a stop or a
    close, and nothing held while idle. Wine has no power requests (PowerCreateRequest fails),
    so the program falls back to the thread's execution state, which Wine logs as it is set."""
    home = WineHome("windows-awake")
    xserver = XServer(home)
    app = Palmora(EXE, home, xserver, launcher=["wine"],
                  env={"WINEDEBUG": "-all,warn+ntdll,fixme+powermgnt"})
    app.wait_window()

    def power_calls():
        return [line for line in app.output().splitlines()
                if "ExecutionState" in line or "PowerCreateRequest" in line or
                "PowerSetRequest" in line or "PowerClearRequest" in line]

    def states():
        return re.findall(r"NtSetThreadExecutionState \((0x[0-9a-f]+)", "\n".join(power_calls()))

    time.sleep(2.0)
    check(power_calls() == [], f"power calls while idle: {power_calls()}")
    held, released = "0x80000003", "0x80000000"  # ES_CONTINUOUS with the display and the system
    app.click_button()
    wait_for("the hold at the click", lambda: states() == [held], 30)
    time.sleep(2.0)
    app.click_button()
    wait_for("the let-go at a stop", lambda: states() == [held, released], 30)
    time.sleep(1.0)
    app.click_button()
    wait_for("a new hold at the next start", lambda: states() == [held, released, held], 30)
    app.close()
    app.expect_clean_exit(30)
    check(states() == [held, released, held, released], f"power calls: {power_calls()}")
    log("power calls:\n" + "\n".join(power_calls()))


def second_start_brings_the_first_back():
    """A second palmora.exe while the first runs minimised under openbox: it ends with 0 and
    shows nothing, and the first window comes back from minimised."""
    home = WineHome("windows-second")
    xserver = XServer(home)
    start_openbox(xserver)
    first = start(home, xserver)
    wid = first.wait_window()
    disp = xserver.x
    wait_for("openbox to manage the window", lambda: wid in xwindow.client_list(disp), 60)
    xwindow.request_minimize(disp, wid)
    wait_for("the first window to be minimised",
             lambda: xwindow.iconic(disp, wid) and not xserver.find_windows(TITLE), 30)
    second = start(home, xserver)
    try:
        code = second.process.wait(60)
    except subprocess.TimeoutExpired:
        raise CheckFailed(f"the second palmora.exe still runs after 60 s: {second.output()!r}")
    check(code == 0, f"the second palmora.exe ended with {code}: {second.output()!r}")
    log(f"the second palmora.exe ended with 0 after {time.monotonic() - second.started:.1f} s")
    wait_for("the first window back from minimised",
             lambda: xserver.find_windows(TITLE) == [wid] and not xwindow.iconic(disp, wid), 30)
    check(first.alive(), "the first palmora.exe ended")
    first.close()
    first.expect_clean_exit(30)


def windows_path(path):
    """The Windows name of a host file, on Wine's Z: drive."""
    return "Z:" + path.replace("/", "\\")


def top_level_windows(xserver):
    """The visible top-level windows as Windows lists them: (class, program, title, labels)."""
    listed = subprocess.run(["wine", PROBE, "windows"], env=xserver.env, capture_output=True,
                            check=True, timeout=60).stdout.decode("utf-8", "replace")
    return [tuple(line.split("\t")[:3]) + (line.split("\t")[3:],)
            for line in listed.splitlines() if line]


def log_off_while_the_settings_are_held():
    """Log-off while another program holds Palmora.ini open, sharing nothing: the save fails, the
    program answers no and stays, and shows the error in the system's own box (a #32770 dialog,
    not a Qt window) after answering, so nothing waits for it. The reason Windows is told names
    the file. Once the file is free, closing the box and the window saves where the window was
    moved to, and the program ends with 0."""
    home = WineHome("windows-held")
    xserver = XServer(home)
    home.write("Palmora.ini", b"[Window]\r\nTop=120\r\nLeft=140\r\nHeight=480\r\n"
               b"Width=1200\r\nMAX=0\r\n")
    # Wine's sign-out reasons are stubs that say what they were given on its "fixme" channel.
    app = Palmora(EXE, home, xserver, launcher=["wine"],
                  env={"WINEDEBUG": "-all,fixme+graphics"})
    app.wait_window()
    time.sleep(1.0)
    xserver.run("xdotool", "windowmove", str(app.wid), "330", "240")
    time.sleep(1.0)
    holder = subprocess.Popen(["wine", PROBE, "hold", windows_path(home.path("Palmora.ini"))],
                              env=xserver.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    at_exit(holder.kill)
    held = holder.stdout.readline()
    check(held.strip() == b"held", f"the probe could not hold Palmora.ini: {held!r}")

    # wineboot ends with 1 when a program answers no and the session goes on.
    ended = subprocess.run(["wineboot", "--end-session"], env=xserver.env, capture_output=True,
                           timeout=60)
    check(ended.returncode == 1, f"wineboot --end-session ended with {ended.returncode}: the "
          f"log-off was not held up")
    deadline = time.monotonic() + 30
    while not xserver.find_windows(r"^Palmora$"):
        check(app.alive(), f"Palmora ended at the log-off: {app.output()}")
        check(time.monotonic() < deadline, "no error box within 30 s of the log-off")
        time.sleep(0.1)
    box = xserver.find_windows(r"^Palmora$")[0]
    time.sleep(1.0)
    home.keep("error-box.png", xserver.grab(box).png())
    check(app.alive(), "Palmora ended after the log-off")
    dialogs = [w for w in top_level_windows(xserver) if w[0] == "#32770"]
    log(f"dialogs: {dialogs}")
    # Only Palmora's box: a dialog of wineboot's would mean the answer was kept waiting.
    check(len(dialogs) == 1 and dialogs[0][1].lower() == "palmora.exe" and
          dialogs[0][2] == "Palmora", f"the dialogs on the screen: {dialogs}")
    check(any("Palmora.ini" in label for label in dialogs[0][3]),
          f"the box does not name Palmora.ini: {dialogs[0][3]}")
    reasons = [line for line in app.output().splitlines() if "ShutdownBlockReason" in line]
    check(len(reasons) == 1 and "ShutdownBlockReasonCreate" in reasons[0] and
          "Palmora.ini" in reasons[0], f"what Windows was told: {reasons}")

    holder.stdin.close()
    check(holder.wait(30) == 0, "the probe did not let go of Palmora.ini")
    xserver.close(box)
    deadline = time.monotonic() + 30
    while xserver.find_windows(r"^Palmora$"):
        check(time.monotonic() < deadline, "the error box did not close")
        time.sleep(0.1)
    app.close()
    app.expect_clean_exit(30)
    settings = home.read("Palmora.ini") or b""
    log(f"Palmora.ini: {settings!r}")
    check(b"\r\nLeft=330\r\n" in settings, "Palmora.ini does not hold where the window was moved")
    reasons = [line for line in app.output().splitlines() if "ShutdownBlockReason" in line]
    check(len(reasons) == 2 and "ShutdownBlockReasonDestroy" in reasons[1],
          f"the reason was not taken back once saved: {reasons}")


if __name__ == "__main__":
    sys.exit(main([roaming_appdata_on_a_missing_drive, icon_from_the_first_map,
                   run_close_and_reopen, session_ends_during_a_run,
                   announcement_outlasts_a_stop_under_wine, log_off_while_the_settings_are_held,
                   every_text_readable_in_both_schemes, power_held_while_a_run_goes_on,
                   second_start_brings_the_first_back]))
