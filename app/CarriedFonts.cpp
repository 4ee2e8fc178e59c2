/*
 * Registers the two font faces with Qt on the first call; later calls repeat that result.
 */
#include "app/CarriedFonts.h"

#include <QFontDatabase>

bool LoadCarriedFonts()
{
    static const bool Loaded = [] {
        bool All = true;
        // The call stands before "&& All", so one failure doesn't skip the next face.
        for (const char *Face : {":/fonts/PalmoraSans-Regular.otf", ":/fonts/PalmoraSans-Bold.otf"})
            All = QFontDatabase::addApplicationFont(QString::fromLatin1(Face)) >= 0 && All;
        return All;
    }();
    return Loaded;
}
