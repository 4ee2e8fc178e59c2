#include "system/WindowPlatform.h"

std::optional<QByteArray> PreferredWindowPlatform(const QByteArray &ChosenPlatform,
                                                  const QByteArray &Display,
                                                  const QByteArrayList &Arguments)
{
    // Qt ignores an empty QT_QPA_PLATFORM, and a -platform with nothing after it.
    if (!ChosenPlatform.isEmpty() || Display.isEmpty())
        return std::nullopt;
    for (qsizetype I = 1; I + 1 < Arguments.size(); ++I)
        if (Arguments.at(I) == "-platform" || Arguments.at(I) == "--platform")
            return std::nullopt;
    // Qt tries each in turn: a DISPLAY that leads nowhere still opens the window on Wayland.
    return QByteArray("xcb;wayland");
}
