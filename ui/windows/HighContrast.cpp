/*
 * Asks Windows for the contrast setting at each call; failure reads as off.
 */
#include "ui/HighContrast.h"

#include <windows.h>

bool IsHighContrastOn()
{
    HIGHCONTRASTW Contrast = {};
    // The query fails without this size.
    Contrast.cbSize = sizeof(Contrast);
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(Contrast), &Contrast, 0) &&
           (Contrast.dwFlags & HCF_HIGHCONTRASTON);
}
