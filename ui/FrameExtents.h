#pragma once

#include <QMargins>

#include <optional>

class QWidget;

// The frame the window system will put around a top-level window that is not on the screen yet,
// in device-independent pixels, where it can tell before the window is shown; nothing where it
// can't (no window manager, or one that does not answer at once). Each system has its own
// implementation file; CMake picks one.
std::optional<QMargins> AskFrameMargins(QWidget *Wnd);

// Whether the window system gives a window that nobody placed its position as the window is
// made (Windows), rather than when it is first shown (a window manager maps it) or never.
bool WindowSystemPlacesAtCreation();
