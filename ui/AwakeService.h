#pragma once

// What the form tells the system while a run goes on: keep the display on and the computer
// awake, and then that it may rest again. The program's is TSystemAwake; tests put in their own.
class TAwakeService
{
public:
    virtual ~TAwakeService() = default;

    // A run has started: its user is away from the keyboard, following the countdown.
    virtual void HoldAwake() = 0;
    // The run is over: the screen saver, the lock and sleep come back as the user set them.
    virtual void ReleaseAwake() = 0;
};
