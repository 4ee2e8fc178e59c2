#include "sound/windows/WindowsSoundService.h"

#include <windows.h>

#include <mmsystem.h>

void TWindowsSoundService::PlayResource(const QString &Name)
{
    // No default sound in place of a missing clip: a prompt that can't be found stays silent.
    PlaySoundW(reinterpret_cast<LPCWSTR>(Name.utf16()), GetModuleHandleW(nullptr),
               SND_RESOURCE | SND_ASYNC | SND_NODEFAULT);
}
