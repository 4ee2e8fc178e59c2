#include "system/WindowPlatform.h"

void PreferPlacingWindowPlatform(int, char *[])
{
    // One window system, which places windows.
}
