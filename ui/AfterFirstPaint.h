#pragma once

#include <QObject>

#include <functional>

class QWindow;

// Runs Action on Context's thread Delay milliseconds after Window has been painted for the
// first time: for work the first sight of the window need not wait for. Nothing runs if Context
// is gone by then.
void RunAfterFirstPaint(QWindow *Window, int Delay, QObject *Context, std::function<void()> Action);
