#!/usr/bin/python3
"""Every text readable in every look: the real program under Xvfb in the default look, GNOME's
Adwaita dark and KDE's Breeze Dark, idle and running (step 1), each text's contrast computed
from the screenshot's pixels at 4.5:1 or better; in the default look the cream, the sky blue
and the black text as they always were.

usage: e2e_looks.py PALMORA
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
from palmora_e2e import (  # noqa: E402
    CREAM, LOOKS, SKY_BLUE, Home, Palmora, XServer, check, check_readable, log, look_env, main,
    measure_texts, text_left_edge, utf16_history, wait_for)

BINARY = os.path.abspath(sys.argv[1])
HISTORY = ["2024/03/06 00:01", "2024/03/05 22:07", "2024/03/04 07:30"]


def check_look(look):
    home = Home(f"look-{look}")
    home.write("DayTime.log", utf16_history(HISTORY))
    xserver = XServer(home)
    app = Palmora(BINARY, home, xserver, env=look_env(home, look))
    app.wait_window()
    announcement = wait_for("the step text drawn", lambda: text_left_edge(app), 30)
    idle = app.grab()
    home.keep("idle.png", idle.png())
    app.click_button()
    # Step 1 leans right, its text well right of the announcement's.
    wait_for("step 1", lambda: (text_left_edge(app) or 0) > announcement + 50, 30)
    time.sleep(0.3)
    running = app.grab()
    home.keep("running.png", running.png())
    for moment, image in (("idle", idle), ("running", running)):
        texts = measure_texts(image)
        for line in check_readable(texts, f"{look}, {moment}"):
            log(line)
        if look == "light":
            for name, background in (("step text", CREAM), ("time", SKY_BLUE)):
                text, seen, _ = texts[name]
                check(seen == background, f"{moment}: the {name} is on {seen}, not {background}")
                check(text == (0, 0, 0), f"{moment}: the {name} is in {text}, not black")
    app.close()
    app.expect_clean_exit()


def make_check(look):
    def one():
        check_look(look)
    one.__name__ = f"readable_in_{look.replace('-', '_')}"
    return one


if __name__ == "__main__":
    sys.exit(main([make_check(look) for look in LOOKS]))
