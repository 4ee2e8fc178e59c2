#!/usr/bin/python3
"""Measures the real Palmora under Xvfb and prints the results as tables.

  start-up   exec to the window mapped and painted, and peak memory, against a bare Qt
             Widgets window (and the same window with one label, the floor of a window with
             words in it); interleaved runs, medians
  timing     at real speed, how late each tick of a run shows on screen against the click
  cost       the process's CPU time and wake-ups while it waits and while a run goes on
  windows    palmora.exe under Wine against the same bare window built for Windows, and
             against a plain Win32 window: Wine's own floor; their file sizes

usage: palmora_bench.py BUILD_DIR [--quick] [--startup-only | --timing-only] [--rounds N]
                        [--compare OTHER_PALMORA] [--windows WINDOWS_BUILD_DIR [--windows-only]]

--compare adds another build of Palmora to the start-up rounds, interleaved with the rest, and
times its run after Palmora's, so that a change is measured side by side with the program
before it.
"""
import os
import random
import select
import shutil
import signal
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# The tests' harness, and the Wine prefix of the Windows checks.
sys.path.insert(0, os.path.join(HERE, "..", "tests", "helpers"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from palmora_e2e import (  # noqa: E402
    Form, Home, PulseServer, SessionBus, XServer, at_exit, run_cleanups)
from e2e_windows import WineHome  # noqa: E402
import Xlib.error  # noqa: E402
from Xlib import X  # noqa: E402
from Xlib.ext import damage, xtest  # noqa: E402

BUILD = sys.argv[1]
QUICK = "--quick" in sys.argv[2:]
STARTUP_ONLY = "--startup-only" in sys.argv[2:]
TIMING_ONLY = "--timing-only" in sys.argv[2:]
COMPARE = (sys.argv[sys.argv.index("--compare") + 1]
           if "--compare" in sys.argv[2:-1] else None)
PALMORA = os.path.join(BUILD, "palmora")
BARE = os.path.join(BUILD, "bench", "bare_window")
WINDOWS = (sys.argv[sys.argv.index("--windows") + 1]
           if "--windows" in sys.argv[2:-1] else None)
WINDOWS_ONLY = "--windows-only" in sys.argv[2:]

START_ROUNDS = (int(sys.argv[sys.argv.index("--rounds") + 1]) if "--rounds" in sys.argv[2:-1]
                else 5 if QUICK else 80)
# Resamples of the rounds for the ratio's interval: one run's median moves by a few percent
# from the machine alone, as much as a goal's margin.
RESAMPLES = 2000
SETTLE = 0.6  # seconds after the first paint before closing: the prompts are decoded by then
IDLE_SECONDS = 8 if QUICK else 60
SETTLE_AFTER_RUN = 10 if QUICK else 30
WINE_ROUNDS = (int(sys.argv[sys.argv.index("--rounds") + 1]) if "--rounds" in sys.argv[2:-1]
               else 3 if QUICK else 30)
RUN_TICKS = 20 if QUICK else 125  # step 0 and the whole of step 1, a 120-second step
RUN_END = 667
# Tick 5 ends step 0 and starts two prompts; they are over well before tick 15.
PROMPT_FROM, PROMPT_UNTIL = 4, 15


def now():
    return time.perf_counter()


def table(title, header, rows):
    print(f"\n{title}\n")
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    line = lambda cells: "| " + " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in rows:
        print(line(row))
    sys.stdout.flush()


def paint_points(w, h):
    """Unpainted, a window shows the black root behind it; these points of a w x h window are
    never black once painted, in any of the programs (backgrounds only)."""
    return [(5, 5), (w - 5, h - 5), (5, h - 150), (w // 2, 5), (w - 260, h // 3)]


class Screen:
    """One Xvfb for the whole bench, watched for windows being mapped and drawn on. Between
    events the bench sleeps in select(): a loop polling the server would take CPU from the
    program it measures, and on two cores more from a program that starts threads."""

    def __init__(self, home):
        # Without the smart scheduler: a client that asks the server for pixels as this bench
        # does would otherwise hold the server for a whole time slice, and the program with it.
        self.xserver = XServer(home, options=("-dumbSched",))
        self.x = self.xserver.x
        if not self.x.has_extension("DAMAGE"):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.x.damage_query_version()
        self.root = self.x.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.damage_opcode = self.x.query_extension(damage.extname).major_opcode
        self.x.set_error_handler(self.ignore_watch_errors)
        self.x.sync()
        self.damages = {}

    def ignore_watch_errors(self, error, request):
        """A window that is gone took its watch with it, and one that only takes input (Wine
        makes some) cannot be watched: nothing was missed. Other errors are told as usual."""
        if error.major_opcode != self.damage_opcode:
            self.x.display.default_error_handler(error)

    def drain(self):
        while self.x.pending_events():
            self.x.next_event()

    def next_event(self, deadline, poll=None):
        """The next event; None if poll seconds pass without one."""
        while not self.x.pending_events():
            left = deadline - now()
            if left <= 0:
                raise RuntimeError("the window did not appear or was not drawn")
            ready, _, _ = select.select([self.x], [], [], left if poll is None else min(left, poll))
            if not ready and poll is not None:
                return None
        return self.x.next_event()

    def wait_map(self, deadline):
        """The first top-level window mapped, and when. Each new top-level window is watched
        for drawing from its creation, so that none is missed."""
        while True:
            event = self.next_event(deadline)
            if event.type == X.CreateNotify and event.parent == self.root:
                self.watch(event.window)
            elif event.type == X.MapNotify and event.event == self.root and not event.override:
                # Not a pop-up: Qt under Wine maps a 1x1 one at start.
                return event.window, now()

    def wait_drawn(self, window, deadline, title=None):
        """When none of the points of paint_points shows the black root any more: checked at
        each drawing the server reports, and every 5 ms in case one came before the watch
        began. With a title, another top-level window of that title mapped meanwhile takes the
        first one's place: Wine may make the window again as the program starts. The points
        follow the window's size: a window may be resized once mapped (palmora.exe under Wine,
        at times, loses the height of its title bar a moment after its map)."""
        self.last_seen = None
        try:
            size = self.size_of(window)
            while not self.shows_drawn(window, size):
                event = self.next_event(deadline, poll=0.005)
                while event is not None and not (isinstance(event, damage.DamageNotify)
                                                 and event.drawable.id == window.id):
                    if event.type == X.CreateNotify and event.parent == self.root:
                        self.watch(event.window)
                    elif event.type == X.ConfigureNotify and event.window.id == window.id:
                        size = (event.width, event.height)
                    elif (title and event.type == X.MapNotify and event.event == self.root
                            and not event.override and event.window.id != window.id
                            and self.name_of(event.window).startswith(title)):
                        window = event.window
                        size = self.size_of(window)
                    event = self.next_event(deadline, poll=0.005)
                if event is not None:
                    self.x.damage_subtract(event.damage)
            return now()
        except RuntimeError as error:
            raise RuntimeError(f"{error}; last seen: {self.last_seen}") from error
        finally:
            self.unwatch()

    def watch(self, window):
        """Reports of drawing in window from now on."""
        self.damages[window.id] = window.damage_create(damage.DamageReportNonEmpty)
        self.x.flush()

    def name_of(self, window):
        """The window's title; empty for one gone meanwhile."""
        try:
            return window.get_wm_name() or ""
        except (Xlib.error.BadWindow, Xlib.error.BadDrawable):
            return ""

    def size_of(self, window):
        """The window's width and height; none for one gone meanwhile."""
        try:
            geometry = window.get_geometry()
            return geometry.width, geometry.height
        except (Xlib.error.BadWindow, Xlib.error.BadDrawable):
            return 0, 0

    def shows_drawn(self, window, size):
        """Whether none of the points of a window of size shows the black root. Not while the
        server can't read the window: Wine unmaps a window as it starts and maps it again, and
        a window unmapped or gone answers with an error."""
        try:
            pixels = [self.xserver.grab(window.id, (x, y, 1, 1)).pixel(0, 0)
                      for x, y in paint_points(*size)]
            self.last_seen = f"window {window.id:#x}, {size[0]}x{size[1]}, pixels {pixels}"
            return all(pixel != (0, 0, 0) for pixel in pixels)
        except (Xlib.error.BadMatch, Xlib.error.BadDrawable, Xlib.error.BadWindow) as error:
            self.last_seen = f"window {window.id:#x}: {type(error).__name__}"
            return False

    def unwatch(self):
        """Stops watching for drawing."""
        for watch in self.damages.values():
            self.x.damage_destroy(watch)
        self.damages.clear()
        self.x.sync()
        self.drain()

    def close(self, window):
        self.xserver.close(window.id)


def start_once(screen, command, env):
    """Seconds from exec to the window mapped and to it painted, and the peak RSS in MB."""
    screen.drain()
    started = now()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    window, mapped = screen.wait_map(started + 20)
    painted = screen.wait_drawn(window, started + 20)
    time.sleep(SETTLE)
    # The program's own high-water mark: a child's ru_maxrss also counts this Python's
    # pages, which it held until exec.
    with open(f"/proc/{process.pid}/status") as f:
        peak = next(int(line.split()[1]) for line in f if line.startswith("VmHWM:"))
    screen.close(window)
    _, status, _ = os.wait4(process.pid, 0)
    process.returncode = status
    return mapped - started, painted - started, peak / 1024


def bench_startup(screen, env_sound, env_silent, env_bus):
    programs = [("bare Qt Widgets window", [BARE], env_sound),
                ("bare window with one label", [BARE, "--label"], env_sound),
                ("Palmora, sound server running", [PALMORA], env_sound),
                ("Palmora, no sound server", [PALMORA], env_silent),
                # As on a desktop: its one copy claimed on the session bus, not by a lock.
                ("Palmora, sound server and session bus", [PALMORA], env_bus)]
    if COMPARE:
        programs.append((f"{COMPARE}, sound server running", [COMPARE], env_sound))
        programs.append((f"{COMPARE}, sound server and session bus", [COMPARE], env_bus))
    results = {name: [] for name, _, _ in programs}
    for _ in range(2):  # warm the caches
        for name, command, env in programs:
            start_once(screen, command, env)
    for _ in range(START_ROUNDS):
        for name, command, env in programs:
            results[name].append(start_once(screen, command, env))
    base = results[programs[0][0]]
    base_paint = statistics.median(r[1] for r in base)
    base_rss = statistics.median(r[2] for r in base)
    label_paint = statistics.median(r[1] for r in results[programs[1][0]])
    rows = []
    for name, _, _ in programs:
        mapped, paint, rss, middle, interval = starts_summary(results[name], base)
        rows.append([name, f"{mapped:.1f}", f"{paint * 1000:.1f}", middle,
                     f"{paint / base_paint:.2f}x", interval,
                     f"{paint / label_paint:.2f}x", f"{rss:.1f}",
                     f"{rss - base_rss:+.1f}"])
    table(f"Start-up under Xvfb, medians of {START_ROUNDS} interleaved runs "
          f"(goal: at most 1.3x the time to paint of the window with one label, at most 10 MB "
          f"more than the bare window)",
          ["program", "mapped ms", "painted ms", "painted, 10-90% ms", "time ratio",
           "ratio, 90% interval", "vs one label", "peak RSS MB", "RSS vs bare MB"], rows)


def starts_summary(runs, base_runs):
    """One program's start-up rounds against the reference's: the median time to the map in
    ms, to the paint in s, the median peak RSS, the middle 80% of the paint times as text,
    and the 90% interval of the time ratio."""
    paints = [r[1] for r in runs]
    spread = sorted(paints)
    middle = (f"{spread[len(spread) // 10] * 1000:.0f}-"
              f"{spread[-1 - len(spread) // 10] * 1000:.0f}")
    low, high = ratio_interval(paints, [r[1] for r in base_runs])
    return (statistics.median(r[0] for r in runs) * 1000, statistics.median(paints),
            statistics.median(r[2] for r in runs), middle, f"{low:.2f}-{high:.2f}")


def ratio_interval(times, base_times):
    """Where the ratio of the two medians lies, 5th to 95th percentile, with the rounds
    resampled (a round's two runs kept together: they ran side by side)."""
    rounds = list(zip(times, base_times))
    draw = random.Random(1)
    ratios = sorted(
        statistics.median(t for t, _ in sample) / statistics.median(b for _, b in sample)
        for sample in ([draw.choice(rounds) for _ in rounds] for _ in range(RESAMPLES)))
    return ratios[len(ratios) // 20], ratios[-1 - len(ratios) // 20]


class Running:
    """Palmora started for the timing and cost measurements, with the sound server on."""

    def __init__(self, screen, env, program):
        self.screen = screen
        screen.drain()
        self.process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.window, _ = screen.wait_map(now() + 20)
        screen.unwatch()
        geometry = self.window.get_geometry()
        self.form = Form(geometry.width, geometry.height)
        x, y, w, h = self.form.label_time
        # The digits, centred in the time band.
        self.strip = (x + w // 2 - 220, y + h // 2 - 30, 440, 60)

    def grab(self):
        """The digits' pixels and the moment the server most likely read them."""
        before = now()
        data = self.window.get_image(*self.strip, X.ZPixmap, 0xFFFFFFFF).data
        return data, (before + now()) / 2

    def hover(self):
        """The pointer onto the button, as a user's hand gets there before it clicks."""
        x, y = self.form.button_centre
        xtest.fake_input(self.screen.x, X.MotionNotify, x=x, y=y)
        self.screen.x.sync()

    def click(self):
        xtest.fake_input(self.screen.x, X.ButtonPress, 1)
        xtest.fake_input(self.screen.x, X.ButtonRelease, 1)
        self.screen.x.sync()
        return now()

    def wait_change(self, previous, deadline):
        """When the digits change from previous: midway between the last two reads."""
        last_seen = None
        while now() < deadline:
            data, seen = self.grab()
            if data != previous:
                return data, (seen + last_seen) / 2 if last_seen else seen
            last_seen = seen
            time.sleep(0.0005)
        raise RuntimeError("the time did not change")

    def tasks(self):
        """Per thread: name, CPU nanoseconds and wake-ups. A wake-up is a time the thread went
        to sleep of its own accord and was woken again (a voluntary switch); being put back
        after another thread had the CPU is no wake-up, though the scheduler counts it as a
        run too."""
        result = {}
        base = f"/proc/{self.process.pid}/task"
        for tid in os.listdir(base):
            try:
                with open(f"{base}/{tid}/comm") as f:
                    name = f.read().strip()
                with open(f"{base}/{tid}/schedstat") as f:
                    cpu = int(f.read().split()[0])
                with open(f"{base}/{tid}/status") as f:
                    wakes = next(int(line.split()[1]) for line in f
                                 if line.startswith("voluntary_ctxt_switches:"))
                result[tid] = (name, cpu, wakes)
            except OSError:
                pass  # the thread ended meanwhile
        return result

    def close(self):
        self.screen.close(self.window)
        self.process.wait(20)


class SwitchTrace:
    """When the program's main thread is put on a CPU, from the kernel's scheduler events:
    the moments it wakes, free of the delays of drawing and of the X server."""

    def __init__(self, pid, folder):
        self.pid = pid
        self.path = os.path.join(folder, "switches.data")
        self.process = subprocess.Popen(
            ["perf", "record", "-q", "-a", "-k", "CLOCK_MONOTONIC", "-e", "sched:sched_switch",
             "--filter", f"next_pid == {pid}", "-o", self.path],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1.0)  # attached to every CPU

    def stop(self):
        """The moments, in seconds on the clock of now()."""
        self.process.send_signal(signal.SIGINT)
        self.process.wait(30)
        out = subprocess.run(["perf", "script", "-i", self.path, "-F", "time,trace"],
                             capture_output=True, text=True).stdout
        return sorted(float(line.split(":")[0]) for line in out.splitlines()
                      if f"next_pid={self.pid} " in line)


def cost(before, after, seconds):
    """CPU milliseconds and wake-ups per thread name between two snapshots."""
    per_name = {}
    for tid, (name, cpu, wakes) in after.items():
        _, cpu0, wakes0 = before.get(tid, (name, 0, 0))
        total = per_name.setdefault(name, [0.0, 0])
        total[0] += (cpu - cpu0) / 1e6
        total[1] += wakes - wakes0
    cpu = sum(v[0] for v in per_name.values())
    wakeups = sum(v[1] for v in per_name.values())
    threads = ", ".join(f"{name} {v[1] / seconds:.2f}" for name, v in sorted(per_name.items())
                        if v[1])
    return [f"{seconds:.0f}", f"{cpu:.1f}", f"{cpu / seconds / 10:.3f}",
            f"{wakeups}", f"{wakeups / seconds:.2f}", threads or "none"]


def bench_run(screen, env, folder, program=PALMORA):
    app = Running(screen, env, program)
    time.sleep(3)  # the prompts decoded, start-up over
    rows = []
    snapshot = app.tasks()
    time.sleep(IDLE_SECONDS)
    rows.append(["waiting, before any run"] + cost(snapshot, app.tasks(), IDLE_SECONDS))

    app.hover()
    trace = SwitchTrace(app.process.pid, folder) if shutil.which("perf") else None
    idle, _ = app.grab()
    # The click's moment is when it is sent: the server has it by the time the sync that
    # follows returns, and the program may have had it sooner.
    sent = now()
    app.click()
    shown, clicked = app.wait_change(idle, sent + 2)
    lateness = []
    shown_at = []
    for tick in range(1, RUN_TICKS + 1):
        due = sent + tick
        time.sleep(max(0.0, due - 0.03 - now()))
        shown, at = app.wait_change(shown, due + 1)
        lateness.append((at - due) * 1000)
        shown_at.append(at)
        if tick == PROMPT_FROM:
            prompt_from, prompt_snapshot = now(), app.tasks()
        elif tick == PROMPT_UNTIL:
            measure_from, snapshot = now(), app.tasks()
            rows.append([f"running, ticks {PROMPT_FROM}-{PROMPT_UNTIL}: a step change and its "
                         f"prompts"] + cost(prompt_snapshot, snapshot, measure_from - prompt_from))
    seconds = now() - measure_from
    rows.append([f"running, ticks {PROMPT_UNTIL}-{RUN_TICKS}: between prompts"] +
                cost(snapshot, app.tasks(), seconds))
    timer = []
    if trace:
        # The click: the first time the program runs after it. A tick: the first time it runs
        # in the 20 ms before the tick shows, unless it was busy just before that (a prompt
        # playing wakes it every 20 ms), when the tick can't be told apart and is left out.
        wakes = trace.stop()
        click = next(t for t in wakes if t >= sent)
        for tick, at in enumerate(shown_at, 1):
            busy = [t for t in wakes if at - 0.06 <= t < at - 0.02]
            woke = [t for t in wakes if at - 0.02 <= t <= at]
            timer.append(None if busy or not woke else (woke[0] - click - tick) * 1000)

    app.click()  # stop; the sound streams wind down by themselves
    snapshot = app.tasks()
    time.sleep(SETTLE_AFTER_RUN)
    later = app.tasks()
    rows.append(["first seconds after a run"] + cost(snapshot, later, SETTLE_AFTER_RUN))
    time.sleep(IDLE_SECONDS)
    rows.append(["waiting, after a run"] + cost(later, app.tasks(), IDLE_SECONDS))
    app.close()

    def summary(name, values):
        """Lateness at chosen ticks, its median and maximum, and a straight line through all
        of it: the slope is the drift, the line at the run's last second the prediction. The
        line is the median of the slopes between every two ticks (Theil-Sen), so that one slow
        tick at either end does not tilt it."""
        known = [(t, v) for t, v in enumerate(values, 1) if v is not None]
        slope = statistics.median((v2 - v1) / (t2 - t1) for i, (t1, v1) in enumerate(known)
                                  for t2, v2 in known[i + 1:])
        intercept = statistics.median(v - slope * t for t, v in known)
        late = [v for _, v in known]
        cell = lambda v: "-" if v is None else f"{v:.1f}"
        return ([name] + [cell(values[t - 1]) for t in pick] +
                [f"{statistics.median(late):.1f}", f"{max(late):.1f}",
                 f"{slope * 1000:+.1f} us", f"{intercept + slope * RUN_END:.1f}"])

    pick = sorted({1, 5, 6, 30, 60, 90, 120, RUN_TICKS} & set(range(1, RUN_TICKS + 1)))
    rows_timing = []
    if timer:
        rows_timing.append(summary("program wakes for the tick", timer))
    rows_timing.append(summary("tick shows on screen", lateness))
    table(f"{program}: timing at real speed: ms after the click + N s, for step 0 and the whole "
          f"of step 1 "
          f"(goals: the program awake at most 2 ms after, and under 10 ms on screen at the end of "
          f"the run, no growth). The program's wake-ups count "
          f"from its first wake-up after the click (- where a playing prompt hides the tick); "
          f"the screen from the click as sent, and it includes drawing and the X server. The "
          f"click itself shows {(clicked - sent) * 1000:.1f} ms after it is sent",
          ["tick N"] + [str(t) for t in pick] + ["median", "max", "drift per tick",
                                                 f"predicted at {RUN_END} s"], rows_timing)
    table(f"{program}: cost of the process (goals: no wake-ups of its own while waiting; while running, well "
          "under 1% of a core and about 2 wake-ups a second between prompts)",
          ["state", "seconds", "CPU ms", "% of a core", "wake-ups", "per second",
           "per second, by thread"], rows)


def start_under_wine(screen, exe, title, env, close):
    """As start_once, for a Windows program under Wine. `wine` execs into the process that
    runs the program, so its id is the one to read the peak from. Without a window manager,
    Wine waits two seconds for one at every close: once measured, the program is killed
    unless close is asked for."""
    screen.drain()
    started = now()
    process = subprocess.Popen(["wine", exe], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        window, mapped = screen.wait_map(started + 30)
        name = screen.name_of(window)
        if not name or not name.startswith(title):
            raise RuntimeError(f"{exe} mapped the window {name!r} first")
        painted = screen.wait_drawn(window, started + 30, title)
    except RuntimeError as error:
        raise RuntimeError(f"{os.path.basename(exe)}, {now() - started:.1f} s after its start, "
                           f"exit status {process.poll()}: {error}") from error
    time.sleep(SETTLE)
    with open(f"/proc/{process.pid}/cmdline", "rb") as f:
        if os.path.basename(exe).encode() not in f.read():
            raise RuntimeError(f"process {process.pid} does not run {exe}")
    with open(f"/proc/{process.pid}/status") as f:
        peak = next(int(line.split()[1]) for line in f if line.startswith("VmHWM:"))
    if close:
        screen.close(window)
    else:
        process.kill()
    _, status, _ = os.wait4(process.pid, 0)
    process.returncode = status
    return mapped - started, painted - started, peak / 1024


def bench_windows(screen):
    """palmora.exe, the bare window and a plain Win32 window under Wine, in one prefix made
    for the bench, on the bench's X server."""
    home = WineHome("bench-windows")
    PulseServer(home)
    env = home.env(screen.xserver.display_name)
    # Kept running from here on: no round pays for starting it, or Wine's services.
    subprocess.run(["wineserver", "-p"], env=env, check=True)
    at_exit(lambda: subprocess.run(["wineserver", "-k"], env=env))
    programs = [("plain Win32 window: Wine's floor", "win32_window.exe", "Win32 window"),
                ("bare Qt Widgets window", "bare_window.exe", "Bare window"),
                ("palmora.exe", "palmora.exe", "Palmora")]
    results = {name: [] for name, _, _ in programs}
    # Closed as a user closes them: palmora.exe starts from its settings file from then on.
    for _ in range(2):
        for name, exe, title in programs:
            start_under_wine(screen, os.path.join(WINDOWS, exe), title, env, close=True)
    for _ in range(WINE_ROUNDS):
        for name, exe, title in programs:
            results[name].append(
                start_under_wine(screen, os.path.join(WINDOWS, exe), title, env, close=False))
    floor = statistics.median(r[1] for r in results[programs[0][0]])
    base = results[programs[1][0]]
    base_paint = statistics.median(r[1] for r in base)
    base_rss = statistics.median(r[2] for r in base)
    base_size = os.path.getsize(os.path.join(WINDOWS, programs[1][1]))
    rows = []
    for name, exe, _ in programs:
        mapped, paint, rss, middle, interval = starts_summary(results[name], base)
        size = os.path.getsize(os.path.join(WINDOWS, exe))
        rows.append([name, f"{mapped:.1f}", f"{paint * 1000:.1f}", middle,
                     f"{(paint - floor) * 1000:+.1f}", f"{paint / base_paint:.2f}x",
                     interval, f"{rss:.1f}", f"{rss - base_rss:+.1f}",
                     f"{rss / base_rss:.2f}x", f"{size / 1e6:.2f}",
                     f"{(size - base_size) / 1e6:+.2f}"])
    version = subprocess.run(["wine", "--version"], env=env, capture_output=True,
                             text=True).stdout.strip()
    table(f"Start-up of the Windows programs under {version} on the same Xvfb, medians of "
          f"{WINE_ROUNDS} interleaved runs; one prefix made for the bench, its wineserver kept "
          f"running, so that no run pays for starting Wine's server and services (goal: "
          f"palmora.exe at most 1.3x the bare exe's time to paint, its file at most 2 MB "
          f"bigger)",
          ["program", "mapped ms", "painted ms", "painted, 10-90% ms", "above the floor ms",
           "time ratio", "ratio, 90% interval", "peak RSS MB", "RSS vs bare MB", "RSS ratio",
           "file MB", "file vs bare MB"], rows)


def main():
    wanted = () if WINDOWS_ONLY else ((PALMORA,) + (() if TIMING_ONLY else (BARE,)) +
                                      ((COMPARE,) if COMPARE else ()))
    if WINDOWS:
        wanted += tuple(os.path.join(WINDOWS, exe)
                        for exe in ("palmora.exe", "bare_window.exe", "win32_window.exe"))
    elif WINDOWS_ONLY:
        sys.exit("--windows-only without a Windows build: nothing to measure")
    for path in wanted:
        if not os.path.isfile(path):
            sys.exit(f"{path} is missing: run bench/run")
    print(f"Palmora bench{' (quick)' if QUICK else ''}: {os.cpu_count()} CPUs, "
          f"{os.uname().release}; Xvfb 1920x1080x24")
    home = Home("bench")
    silent = Home("bench-silent")
    try:
        screen = Screen(home)
        PulseServer(home)
        env_sound = dict(screen.xserver.env)
        env_silent = silent.env(screen.xserver.display_name)
        if not WINDOWS_ONLY:
            if not TIMING_ONLY:
                bench_startup(screen, env_sound, env_silent,
                              SessionBus(home).env(env_sound))
            if not STARTUP_ONLY:
                bench_run(screen, env_sound, home.root)
                if COMPARE:
                    bench_run(screen, env_sound, home.root, COMPARE)
        if WINDOWS:
            bench_windows(screen)
    finally:
        run_cleanups()


if __name__ == "__main__":
    main()
