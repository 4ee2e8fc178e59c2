#pragma once

#include <QString>

#include <chrono>

// Where the step text leans: towards the side being worked.
enum TStepAlignment
{
    saLeft,
    saRight,
    saCenter
};

struct TWorkoutStep
{
    int Prompt;           // own prompt played after the change cue; -1 for none
    const char16_t *Text; // nullptr: the text stays as the last reset left it
    TStepAlignment Alignment;
    int Length;       // seconds
    bool ClearTime;   // the closing steps show no time
    bool AddsHistory; // the run counts as completed when this step begins
};

constexpr int FirstStep = 0;
constexpr int LastStep = 15;
constexpr int StartPrompt = 0;

// The step numbered Mode, or nullptr outside 0 to 15.
const TWorkoutStep *FindWorkoutStep(int Mode);

// "mm:ss", at least two digits on each side.
QString FormatTimeText(int Count);

// The time from now to tick TicksDone + 1 of a run that began Elapsed ago: every tick is
// aimed at the run's own second boundaries, so that the time each one took to arrive never
// adds up. Never below 0.
std::chrono::nanoseconds TimeToNextTick(std::chrono::nanoseconds Elapsed, int TicksDone);

// A tick this much later than its second is not a busy moment but a stall: the program was
// stopped or starved, or the machine slept. Under it, a tick still shows its second to the
// nearest half; the busiest machine measured delays one by tens of milliseconds.
constexpr std::chrono::milliseconds LateTickBound(500);

// How far a run's seconds move on when tick TicksDone comes Elapsed after the run began: its
// lateness, when that is beyond LateTickBound, so that the tick counts as one and the next
// are aimed at whole seconds from it; else nothing. No second a stall took is ever made up.
std::chrono::nanoseconds LateTickShift(std::chrono::nanoseconds Elapsed, int TicksDone);
