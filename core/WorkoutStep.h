#pragma once

#include <QString>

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
