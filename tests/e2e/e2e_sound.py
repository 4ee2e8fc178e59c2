#!/usr/bin/python3
"""The prompts, heard for real: a PulseAudio server with a null sink in a throw-away home,
its monitor recorded while the real program starts a run. Prompt 0 must sound at the click
and the step-1 prompt five seconds later, with nothing in between.

usage: e2e_sound.py PALMORA_BINARY
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "helpers"))
from palmora_e2e import Home, Palmora, XServer, hear_first_two_prompts, main  # noqa: E402

BINARY = sys.argv[1]


def prompts_at_click_and_step_one():
    home = Home("sound")
    xserver = XServer(home)
    hear_first_two_prompts(home, xserver, lambda: Palmora(BINARY, home, xserver))


if __name__ == "__main__":
    sys.exit(main([prompts_at_click_and_step_one]))
