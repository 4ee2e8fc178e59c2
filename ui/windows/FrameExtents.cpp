#include "ui/FrameExtents.h"

// Windows gives a window its frame as it makes it: Qt knows it from then on.
std::optional<QMargins> AskFrameMargins(QWidget *)
{
    return std::nullopt;
}

bool WindowSystemPlacesAtCreation()
{
    // CreateWindowEx gives the window its place and its frame.
    return true;
}
