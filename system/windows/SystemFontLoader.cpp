#include "system/SystemFontLoader.h"

// DirectWrite asks the system's font cache service: there is nothing to read beforehand.
TSystemFontLoader::TSystemFontLoader() = default;

TSystemFontLoader::~TSystemFontLoader() = default;

void TSystemFontLoader::Wait() {}
