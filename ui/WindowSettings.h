#pragma once

#include "ui/OrvelWindow.h"

#include <QString>

class QWidget;

// "Palmora.ini": where the window was left, how large, and whether it was maximised.

inline const QString SettingsFileName = QStringLiteral("Palmora.ini");
inline const QString WindowSection = QStringLiteral("Window");

// Values are screen pixels, whatever the scale of the monitor the window is on.

// Applies the stored position, outer size and maximised state to Form, which is not shown yet,
// and brings it back into view if it would be off every monitor. A missing or unreadable value
// leaves that part of the window as it is; a missing file leaves the window where and as large
// as the window system makes it. Where the window's position can't be known (PositionKnown
// false), only the size and the maximised state are applied. Throws TFileError when the file
// exists but can't be read.
void RestoreWindowSettings(QWidget *Form, const QString &Path,
                           bool PositionKnown = IsWindowPositionKnown());

// Writes Form's outer bounds (only while it is neither minimised nor maximised) and whether it
// is maximised, keeping everything else in the file. Where the window's position can't be known,
// Top and Left stay as they are in the file: what Qt reports there is no place. Throws TFileError
// when the file can't be read or written; the old file is then left whole. A file too large to be
// read is left alone and nothing is saved, with a warning on stderr: it must not keep the window
// open.
void SaveWindowSettings(const QWidget *Form, const QString &Path,
                        bool PositionKnown = IsWindowPositionKnown());
