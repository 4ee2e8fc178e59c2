#include "platform/SystemFontLoader.h"

#include <fontconfig/fontconfig.h>

// FcInit is safe beside other threads: Qt's own first call either finds the configuration read
// or reads one of its own, and one of the two is kept.
TSystemFontLoader::TSystemFontLoader() : MThread([] { FcInit(); }) {}

TSystemFontLoader::~TSystemFontLoader()
{
    Wait();
}

void TSystemFontLoader::Wait()
{
    if (MThread.joinable())
        MThread.join();
}
