#pragma once

#include <QString>

// The faces Palmora carries in its resources: a cut of Noto Sans CJK JP holding every
// character it shows, so that no system needs a Japanese font of its own.
inline const QString CarriedFontFamily = QStringLiteral("Palmora Sans");

// Registers the carried faces with the font database, once; true when both are there. Needs
// the application object.
bool LoadCarriedFonts();
