#pragma once

#include <QObject>

#include <functional>

class QWindow;

// Runs Action on Context's thread once Window has been painted for the first time, on the event
// loop's next pass: for work the first sight of the window need not wait for. Nothing runs if
// Context is gone by then.
void RunAfterFirstPaint(QWindow *Window, QObject *Context, std::function<void()> Action);
