#include "system/SystemFontLoader.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

// FcInit is safe beside other threads: Qt's own first call either finds the configuration read
// or reads one of its own, and one of the two is kept.
TSystemFontLoader::TSystemFontLoader()
{
    try {
        MThread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to spare: Qt reads the configuration itself when it first needs it.
    }
}

TSystemFontLoader::~TSystemFontLoader()
{
    Wait();
}

void TSystemFontLoader::Wait()
{
    if (MThread.joinable())
        MThread.join();
}
