#include "ui/HighContrast.h"

// No desktop here has such a switch of its own: a high-contrast theme is a palette like any
// other, and the contrast rule reads it as it is.
bool IsHighContrastOn()
{
    return false;
}
