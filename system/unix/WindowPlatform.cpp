/*
 * Passes the preferred platform list to Qt through the process's environment.
 */
#include "system/WindowPlatform.h"

#include <QtGlobal>

void PreferPlacingWindowPlatform(int argc, char *argv[])
{
    QByteArrayList Arguments;
    for (int I = 0; I < argc; ++I)
        Arguments.append(QByteArray(argv[I]));
    // Unset variables read as empty: no platform chosen, no X server.
    if (const std::optional<QByteArray> Platform =
            PreferredWindowPlatform(qgetenv("QT_QPA_PLATFORM"), qgetenv("DISPLAY"), Arguments))
        qputenv("QT_QPA_PLATFORM", *Platform);
}
