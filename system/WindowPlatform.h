#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <optional>

// A Wayland client can neither place its window nor learn where it is, and where the window
// was left is one of the things Palmora keeps. So where the session offers X11 too (XWayland),
// Palmora goes through X11, with Wayland only as the fallback when there is no X server.

// The platform list to ask Qt for, from the values of QT_QPA_PLATFORM and DISPLAY and the
// command line (program name first): nothing when the user chose a platform or there is no X
// server to prefer.
std::optional<QByteArray> PreferredWindowPlatform(const QByteArray &ChosenPlatform,
                                                  const QByteArray &Display,
                                                  const QByteArrayList &Arguments);

// Makes Qt use the preferred platform; call it before the application object exists. Each
// system has its own implementation file; CMake picks one. Does nothing where there is only
// one window system.
void PreferPlacingWindowPlatform(int argc, char *argv[]);
